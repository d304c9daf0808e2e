// What the screens do when the session tells them of a selection, a town
// entered or a report run.
#include "game/world/cities/City.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "ui/game/Game.h"
#include "ui/game/MapWindow.h"
#include "ui/game/ScreenPlaceholders.h"

namespace Main {

bool TGame::ShowSelection(GameData::TPlayer& player, const GameData::TMapObject& object) {
    if (!FMapWindow || !Scenario)
        return false;
    const GameData::TPlayer* viewer = Scenario->ViewingPlayer();
    if (&player == viewer && player.Type == GameData::ptLocal &&
        FMapWindow->IsOnScreen(object.X, object.Y))
        return false;
    if (!viewer || !viewer->IsObjectVisible(object))
        return false;
    // The map window answers the poster once the view has arrived.
    FMapWindow->CenterOn(object.X, object.Y, true, 0);
    return true;
}

void TGame::TownEntered(GameData::TCity&) {
    if (FMapWindow)
        FMapWindow->HideMarker();
}

void TGame::ReportDone(GameData::TPlayer&, bool scenarioEnds) {
    // A script may have changed which buildings the town has.
    if (TownWindow && TownWindow->Town())
        TownWindow->ArrangeBuildingButtons();
    if (!scenarioEnds && AutosavePending) {
        Autosave();
        AutosavePending = false;
    }
}

} // namespace Main
