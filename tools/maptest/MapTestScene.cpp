/*
 * Opens and closes the game data and loads campaign levels from the scenario archive, with the
 * game's services installed. The scene loads one level and selects the person's first group. It
 * places the view near that group and explores the land around it. It then creates two offscreen
 * surfaces of the view's size. Each frame shifts and clamps the view, then draws it through
 * DrawMapFrame.
 */
#include "tools/maptest/MapTestScene.h"

#include "engine/app/D3DFramework.h"
#include "engine/core/Archive.h"
#include "engine/core/Base.h"
#include "game/world/cities/City.h"
#include "game/world/data/DataArchives.h"
#include "game/world/data/GlobalData.h"
#include "game/world/data/MainData.h"
#include "game/world/fog/Fog.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/sound/SoundLibraries.h"
#include "tools/levels/LevelServices.h"

#include <algorithm>
#include <stdexcept>

namespace Tools {

using namespace GameData;

void OpenGameData(const std::string& folder) {
    // data.ini is looked for in the given folder, so the folder becomes the program path first.
    Base::ProgramPath = (folder + "/").c_str();
    Data::ReadDataPath();
    Data2::OpenDataArchives();
    // Archives, then main data, then global data; CloseGameData frees them in the reverse order.
    Data2::CreateMainData();
    Data2::CreateGlobalData(&GameData::EngineSoundLibraries());
    Data2::GlobalData->PrepareSurfaces();
}

void CloseGameData() {
    Data2::FreeGlobalData();
    Data2::FreeMainData();
    Data2::CloseDataArchives();
}

std::unique_ptr<TScenario> LoadCampaignLevel(int level) {
    // The index counts from 0 while the message counts from 1, so a missing index 5 is reported as
    // level 6.
    if (level < 0 || Data2::GlobalData->LevelCount <= level)
        throw std::runtime_error("the campaign has no level " + std::to_string(level + 1));
    const auto stream = Data2::ScenarioArchive->OpenFile(Data2::GlobalData->LevelFiles[level]);
    // LoadLevel supplies the game's services while the stream is read.
    return LoadLevel(*stream);
}

void ExploreAround(TScenario& scenario, int centreX, int centreY, int radius) {
    TPlayer& player = *scenario.Players[PersonsSide];
    TFog& fog = *player.Fog;
    for (int y = 0; y < fog.Height; ++y)
        for (int x = 0; x < fog.Width; ++x) {
            const int dx = x - centreX;
            const int dy = y - centreY;
            uint8_t& cell = fog.Cells[size_t(y * fog.Width + x)];
            // Only cells strictly closer than radius are explored; with radius 13, a cell 13 cells
            // straight away is left as it was. The max never lowers a cell's fog state.
            if (dx * dx + dy * dy < radius * radius)
                cell = std::max<uint8_t>(cell, fsExplored);
        }
    // The player's visibility is updated once, after every cell has been set.
    scenario.UpdatePlayerVisibility(&player);
}

void ClampMapView(const TScenario& scenario, int& viewX, int& viewY) {
    // Cells are 40 pixels wide. For example, a 30-cell map lets viewX run from 0 to 1200 - 800 =
    // 400. A map narrower than the view pins it at 0.
    viewX = std::clamp(viewX, 0, std::max(0, scenario.Width * 40 - MapViewWidth));
    viewY = std::clamp(viewY, 0, std::max(0, scenario.Height * 40 - MapViewHeight));
}

void DrawMapFrame(TScenario& scenario, Win32::IDirectDrawSurface7* retained,
                  Win32::IDirectDrawSurface7* fogged, Win32::IDirectDrawSurface7* screen, int viewX,
                  int viewY, bool force) {
    const RECT clip{0, 0, MapViewWidth, MapViewHeight};
    // The held pictures stay alive until the function returns, across every drawing call below.
    const auto pictures = scenario.HoldPicturesForFrame();
    scenario.RedrawMapView(retained, viewX, force, TScenario::roBackground | TScenario::roObjects,
                           clip, viewY);
    // When the fogged image is kept, it already carries the fog and is copied to the screen.
    // Otherwise the retained image is copied and the fog is drawn straight onto the screen.
    const bool kept = scenario.RedrawFoggedView(fogged, retained, viewX, clip, viewY);
    RECT whole = clip;
    screen->Blt(&whole, kept ? fogged : retained, &whole, Win32::DDBLT_WAIT, nullptr);
    if (!kept)
        scenario.DrawFog(screen, viewX, clip, viewY);
    // Overlays come last, so they lie over the fog.
    scenario.DrawObjectOverlays(screen, viewX, clip, viewY);
}

TMapTestScene::TMapTestScene() {
    constexpr int CampaignLevel = 2; // level 3
    Scenario = LoadCampaignLevel(CampaignLevel);
    Scenario->CreateSurfaces();
    // The turn begins before the search, so the person's side is the one in play when its group is
    // selected.
    Scenario->BeginTurnOf(PersonsSide);
    TPlayer& player = *Scenario->Players[PersonsSide];
    for (int i = 0; i < Scenario->Objects.Count(); ++i) {
        TMapObject* object = Scenario->Objects[i];
        if (object->Kind == okGroup && static_cast<TGroup*>(object)->GetOwner() == &player) {
            player.SelectObject(object);
            // This puts the group 150 pixels left of and 120 pixels above the view's centre. With
            // no group of the player's, the view stays at (0, 0).
            ViewX = object->X - MapViewWidth / 2 + 150;
            ViewY = object->Y - MapViewHeight / 2 + 120;
            break;
        }
    }
    // The view is clamped before exploring, so the explored circle centres on the view actually
    // shown: pixel centre / 40 gives the cell.
    ClampMapView(*Scenario, ViewX, ViewY);
    ExploreAround(*Scenario, (ViewX + MapViewWidth / 2) / 40, (ViewY + MapViewHeight / 2) / 40, 13);
    Win32::DDSURFACEDESC2 desc;
    D3DFrame::InitSurfaceDesc(desc, Win32::DDSD_CAPS | Win32::DDSD_WIDTH | Win32::DDSD_HEIGHT,
                              Win32::DDSCAPS_OFFSCREENPLAIN);
    desc.dwWidth = MapViewWidth;
    desc.dwHeight = MapViewHeight;
    Retained = D3DFrame::D3DFramework->CreateSurface(desc);
    // The fog's edges are blended through the device, which renders into it meanwhile.
    desc.ddsCaps.dwCaps |= Win32::DDSCAPS_3DDEVICE;
    Fogged = D3DFrame::D3DFramework->CreateSurface(desc);
}

TMapTestScene::~TMapTestScene() {
    Retained = nullptr;
    Fogged = nullptr;
    Scenario.reset();
}

void TMapTestScene::Frame(int dx, int dy, bool force) {
    // The offsets are added before clamping, so a move past the map's edge is dropped rather than
    // saved for later.
    ViewX += dx;
    ViewY += dy;
    ClampMapView(*Scenario, ViewX, ViewY);
    DrawMapFrame(*Scenario, Retained.Get(), Fogged.Get(), D3DFrame::D3DFramework->BackBuffer(),
                 ViewX, ViewY, force);
}

} // namespace Tools
