/*
 * Thin glue: the deleter and factory keep TMapViewState's construction and destruction in this
 * file, and the scenario's map-view calls pass straight to the state's own members.
 */
#include "game/world/rendering/MapViewState.h"

#include "game/world/scenario/Scenario.h"

namespace GameData {

void TMapViewStateDeleter::operator()(TMapViewState* state) const {
    std::default_delete<TMapViewState>()(state);
}

TMapViewStatePtr MakeMapViewState() {
    return TMapViewStatePtr(std::make_unique<TMapViewState>().release());
}

TWeatherSurface& WeatherSurfaceOf(TMapViewState& state) {
    return state.WeatherSurface;
}

const std::vector<RECT>& TScenario::LastDirtyRects() const {
    return MapView.DirtyRects;
}

void TScenario::InvalidateMapView() {
    MapView.Invalidate();
}

void TScenario::ForgetDrawnObject(const TMapObject* object) {
    MapView.ForgetObject(object);
}

void TScenario::ForgetMapView() {
    MapView.Forget();
}

} // namespace GameData
