// The menu window, its main page, opening and leaving it, and starting a new game.
#include "ui/frontend/MainMenu.h"

#include "engine/app/DXApplication.h"
#include "engine/graphics/GfxFont.h"
#include "engine/graphics/GfxPixels.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteDrawing.h"
#include "engine/sound/SoundStartup.h"
#include "engine/widgets/DXListBox.h"
#include "engine/widgets/DXWindowSystem.h"
#include "game/session/GameParams.h"
#include "game/world/data/GlobalData.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/GameSettings.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/sound/SoundEffects.h"
#include "game/world/sound/SoundTracks.h"
#include "platform/classlib/Exception.h"
#include "platform/win32/VirtualKeys.h"
#include "ui/frontend/MenuArt.h"
#include "ui/game/SavedGames.h"
#include "ui/widgets/ScrollDialogs.h"
#include "ui/widgets/WidgetArt.h"

#include <cstdlib>

namespace FrontEnd {

using Data2::GlobalData;

namespace {

// The main buttons sit in one column at x 590, and button i is placed at y 130 + 50 * i. For
// example, mbExit, which is index 7, lands at y 480.
constexpr int MainButtonX = 590, FirstMainButtonY = 130, MainButtonStep = 50;
// Which main button the mouse is over is looked for in this order.
constexpr TMainButton HoverOrder[] = {mbNew,     mbResume,  mbLoad, mbSave,
                                      mbOptions, mbCredits, mbExit, mbMultiplayer};
// These are fixed screen positions for the hover ornament and for the start of the beam. BeamMode
// is passed unchanged to DrawSpriteBeam.
constexpr int HoverOrnamentX = 254, HoverOrnamentY = 18;
constexpr int BeamX = 300, BeamY = 45, BeamMode = 2;
// The hover marker is drawn with its right edge at this x.
constexpr int MarkerRight = 308;
constexpr int VersionX = 30, VersionY = 530;
// This colour is packed to the surface's 16-bit format by PackColor16 at draw time.
constexpr uint32_t VersionColour = 0xA0A0A0;

struct TMainButtonText {
    const char* Caption;
    const char* Hint;
};
// This table is indexed by TMainButton, so its rows must follow the enum's order (New, Resume,
// Multiplayer, Load, ...).
constexpr TMainButtonText MainButtonTexts[MainButtonCount] = {
    {"New", "Start a new game"},
    {"Resume", "Continue in started game"},
    {"Multiplayer", "Start multiplayer game"},
    {"Load", "Load saved game"},
    {"Save", "Save started game"},
    {"Options", "Change options"},
    {"Credits", "Show credits"},
    {"Exit", "Leave Varnholt"},
};

// The frame of a sprite for an animation at that tick; -1 when it has none.
int AnimationFrame(const Gfx::TSprite* sprite, int32_t ticks) {
    // A null sprite or one with no drawable frames gives -1, which also avoids a modulo by zero.
    if (!sprite || sprite->DrawableFrameCount() <= 0)
        return -1;
    // The tick wraps through the frames. For example, with 4 frames, tick 10 gives frame 2.
    return int(ticks % sprite->DrawableFrameCount());
}

} // namespace

TMainMenu::TMainMenu(DXWin::TDXWindowSystem* windowSystem) : TDXWindow(windowSystem, 0, 0) {
    SetPosition(0, 0);
    SetSize(800, 600);
    // One hidden full-screen group is made per page before any builder runs, so every FPages entry
    // exists when pages are shown or hidden.
    for (int page = 0; page < PageCount; ++page) {
        auto* group = new DXWin::TDXGroup(this, this, DXWin::csEnabled);
        group->SetPosition(0, 0);
        group->SetSize(800, 600);
        group->Hide();
        FPages[size_t(page)] = group;
    }
    BuildMainPage();
    BuildSlotPage(Main::mpSave);
    BuildSlotPage(Main::mpLoad);
    BuildOptionsPage();
    BuildNetworkPages();
    // Escape acts as CANCEL on the save and load pages. On the main page it resumes, but only when
    // Resume is usable. Other pages leave the key alone.
    OnKeyDown = [this](Win32::WPARAM& key, DXWin::TShiftState) {
        if (key != Win32::VK_ESCAPE)
            return;
        // On the save and load pages Escape is their CANCEL.
        if (FPage == Main::mpSave || FPage == Main::mpLoad) {
            LeaveSubPage();
            // Setting the key to zero marks it as handled.
            key = 0;
            return;
        }
        if (FPage != Main::mpMain)
            return;
        if (FMainButtons[mbResume]->Enabled() && FMainButtons[mbResume]->Visible())
            ResumeGame();
        // On the main page the key is consumed even when there is no game to resume.
        key = 0;
    };
    // The default reporter shows a modal info dialog. It can be replaced through the public
    // member.
    ReportError = [this](const AnsiString& message) {
        Main::THorizInfoDialog dialog(GetWindowSystem());
        dialog.SetText(message);
        dialog.ShowModal(true);
    };
}

TMainMenu::~TMainMenu() {
    // The network is closed first, then the sprites and fonts go back to the global data. The
    // thumbnail surface is dropped before the child controls are deleted.
    CloseNetwork();
    ReleaseSprites();
    FThumbnailSurface.Reset();
    DeleteChildren();
}

void TMainMenu::SetGame(Main::TGame* game) {
    FGame = game;
    // Both callbacks read FGame when they are called, so they return false while no game is set.
    SaveToFile = [this](const AnsiString& name) {
        return FGame && FGame->SaveGame(name, false, false);
    };
    LoadFromFile = [this](const AnsiString& name, AnsiString& error) {
        try {
            return FGame && FGame->LoadGame(name, &error);
        } catch (const std::exception& failure) {
            error = Main::CannotLoadSaveMessage(Main::SaveFolder() + name,
                                                ClassLib::ExceptionMessage(failure));
            return false;
        }
    };
    if (FGame)
        FGame->Screens.CaptureThumbnail = [this] { CaptureThumbnail(); };
}

Main::TMenuButton* TMainMenu::MakeButton(DXWin::TDXGroup* parent, int x, int y, const char* caption,
                                         const char* hint) {
    auto* button = new Main::TMenuButton(parent, this);
    button->SetPosition(x, y);
    button->SetText(caption);
    button->SetHint(hint);
    // The button is sized here for its caption; its sprites and fonts come later from
    // StyleControls.
    button->AutoSize();
    return button;
}

void TMainMenu::BuildMainPage() {
    for (int i = 0; i < MainButtonCount; ++i)
        FMainButtons[size_t(i)] =
            MakeButton(this, MainButtonX, FirstMainButtonY + MainButtonStep * i,
                       MainButtonTexts[i].Caption, MainButtonTexts[i].Hint);
    FMainButtons[mbNew]->OnClick = [this](DXWin::TDXControl*) { NewGame(); };
    FMainButtons[mbResume]->OnClick = [this](DXWin::TDXControl*) { ResumeGame(); };
    FMainButtons[mbLoad]->OnClick = [this](DXWin::TDXControl*) { ShowLoadPage(); };
    FMainButtons[mbSave]->OnClick = [this](DXWin::TDXControl*) { ShowSavePage(); };
    FMainButtons[mbOptions]->OnClick = [this](DXWin::TDXControl*) { ShowOptionsPage(); };
    // Multiplayer toggles. With no network framework it opens the connection page. With one, it
    // closes the network and the game and restores the button's caption and hint.
    FMainButtons[mbMultiplayer]->OnClick = [this](DXWin::TDXControl*) {
        if (!DPFrame::DPFramework) {
            ShowConnectionPage();
            return;
        }
        CloseNetwork();
        if (FGame)
            FGame->CloseGame();
        FMainButtons[mbMultiplayer]->SetText("Multiplayer");
        FMainButtons[mbMultiplayer]->SetHint("Start multiplayer game");
        UpdateMainButtons();
    };
    FMainButtons[mbCredits]->OnClick = [this](DXWin::TDXControl*) {
        if (!FGame || !FGame->Screens.Credits)
            return;
        // Hide releases the sprites while the credits run. Run then reopens the main page,
        // reloading the sprites and restarting the menu music.
        Hide();
        FGame->Screens.Credits();
        Run(Main::mpMain);
    };
    FMainButtons[mbExit]->OnClick = [](DXWin::TDXControl*) {
        if (DXApp::Application)
            DXApp::Application->Terminate();
    };
}

// Run clears any forced cursor and closes a network that has no networked game behind it.
void TMainMenu::Run(Main::TMenuPage page) {
    if (DXWin::TDXWindowSystem* windows = GetWindowSystem())
        windows->SetForcedCursor(nullptr);
    const bool network = FGame && FGame->Scenario && FGame->Scenario->IsNetworked();
    // A network left open with no network game running goes.
    if (!network && DPFrame::DPFramework)
        CloseNetwork();
    FMainButtons[mbMultiplayer]->SetText(network ? "Disconnect" : "Multiplayer");
    // The sprites and fonts are loaded before ShowMainPage, because its StyleControls hands them
    // to the controls.
    LoadSprites();
    // FOpenedOn lets LeaveSubPage return straight to the game when the menu was opened on a
    // sub-page.
    FOpenedOn = page;
    // The main page is always set up first, so its hints and enabled states are reset before any
    // sub-page covers it.
    ShowMainPage();
    switch (page) {
    case Main::mpSave:
        ShowSavePage();
        break;
    case Main::mpLoad:
        ShowLoadPage();
        break;
    case Main::mpOptions:
        ShowOptionsPage();
        break;
    // The main page and any other page value both just refresh the main buttons.
    default:
        UpdateMainButtons();
        break;
    }
    Show();
    RequestActivate();
    // Music is played only when the global data is loaded.
    if (GlobalData)
        GameData::PlayMusic(uint32_t(GlobalData->MusicIDs[MenuMusic]),
                            GameData::GameSettings.MusicVolume, true, 0);
}

void TMainMenu::Hide() {
    // Sprites and fonts are held only while the menu is shown; Run loads them again.
    TDXControl::Hide();
    ReleaseSprites();
}

void TMainMenu::ResumeGame() {
    // The main page comes back first. Without a running scenario the menu simply stays open there.
    ShowMainPage();
    if (!FGame || !FGame->Scenario)
        return;
    Hide();
    FGame->Activate();
}

void TMainMenu::ShowMainPage() {
    FPage = Main::mpMain;
    // This undoes ShowSubPage by re-enabling every button and restoring the hints it blanked.
    // UpdateMainButtons then disables what does not apply.
    for (int i = 0; i < MainButtonCount; ++i) {
        FMainButtons[size_t(i)]->Enable();
        FMainButtons[size_t(i)]->SetHint(MainButtonTexts[i].Hint);
    }
    if (FGame && FGame->Scenario && FGame->Scenario->IsNetworked())
        FMainButtons[mbMultiplayer]->SetHint("Close network connection");
    for (int page = 0; page < PageCount; ++page)
        FPages[size_t(page)]->SetVisible(page == Main::mpMain);
    // FPage must already be mpMain here, because StyleControls reads it to decide which button
    // stays lit (none on the main page).
    StyleControls();
    UpdateMainButtons();
}

void TMainMenu::ShowSubPage(int page, TMainButton caller) {
    // All groups are hidden before the chosen one is shown, so at most one page is visible.
    for (int i = 0; i < PageCount; ++i)
        FPages[size_t(i)]->Hide();
    FPage = page;
    for (Main::TMenuButton* button : FMainButtons) {
        // Disabled buttons take no clicks and are skipped by DrawHover's mouse test.
        button->Disable();
        button->SetHint("");
    }
    StyleControls();
    // The page's own main button stays lit while the page is up.
    FMainButtons[caller]->SetFont(FButtonFonts[1]);
    FPages[size_t(page)]->Show();
}

void TMainMenu::LeaveSubPage() {
    // For example, after Run(mpSave) over a running game, cancelling goes straight back to the
    // game instead of to the main page.
    if (FOpenedOn != Main::mpMain && FGame && FGame->Scenario)
        ResumeGame();
    else
        ShowMainPage();
}

void TMainMenu::UpdateMainButtons() {
    // In a networked game, New, Load and Save are disabled while Resume stays enabled. Save also
    // needs a running scenario.
    const bool running = FGame && FGame->Scenario;
    const bool network = FGame && FGame->Scenario && FGame->Scenario->IsNetworked();
    FMainButtons[mbResume]->SetEnabled(running);
    FMainButtons[mbNew]->SetEnabled(!network);
    FMainButtons[mbLoad]->SetEnabled(!network);
    FMainButtons[mbSave]->SetEnabled(!network && running);
    FMainButtons[mbMultiplayer]->Enable();
    // The credits need their window.
    FMainButtons[mbCredits]->SetEnabled(FGame && FGame->Screens.Credits);
    FMainButtons[mbOptions]->Enable();
    FMainButtons[mbExit]->Enable();
}

void TMainMenu::Tick() {
    // The main page re-checks its buttons every tick, so they follow changes in the game while the
    // menu is open.
    if (FPage == Main::mpMain)
        UpdateMainButtons();
    else if (FPage == Main::mpSave || FPage == Main::mpLoad)
        UpdateSlotButtons();
    else if (FPage == Main::mpSessions)
        SessionsTick();
    else if (FPage == Main::mpLobby)
        LobbyTick();
    else if (FPage == Main::mpScenarios)
        ScenariosTick();
    TDXWindow::Tick();
    // The counter drives the animations: the background and the ornament advance every 10 ticks,
    // the beam every 4.
    ++FTickCounter;
}

int TMainMenu::LevelCount() const {
    // This is 0 when no global data is loaded.
    return GlobalData ? GlobalData->LevelCount : 0;
}

void TMainMenu::NewGame() {
    if (!FGame)
        return;
    // The menu is hidden before loading. On failure, Run reopens it before the error dialog so the
    // dialog appears over the menu.
    Hide();
    try {
        StartNewGame();
    } catch (const std::exception& error) {
        // The player stays in the menu with whatever game they had.
        Run(Main::mpMain);
        ReportError("Error creating game!\n" + ClassLib::ExceptionMessage(error));
    }
}

void TMainMenu::StartNewGame() {
    Main::TGame& game = *FGame;
    const int32_t level = game.Level;
    // Level is zeroed so that the next level loaded is the campaign's first, as the error below
    // states. The old value is restored on every failure path that throws.
    game.Level = 0;
    try {
        // When a loading task is set, the load runs inside it; the game is captured by reference.
        if (game.Screens.LoadingTask)
            game.Screens.LoadingTask([&game] { game.LoadNextLevel(); });
        else
            game.LoadNextLevel();
    } catch (...) {
        game.Level = level;
        throw;
    }
    // If the application quit during loading, this stops without starting a game or restoring the
    // level.
    if (DXApp::Application && DXApp::Application->Quit)
        return;
    if (!game.TakeNextLevel()) {
        game.Level = level;
        throw ClassLib::Exception("Campaign level 1 was not loaded.");
    }
    // The level-start autosave is written before the game starts.
    game.SaveLevelAutosave();
    GameSession::TGameParams params;
    params.Reset();
    // The players keep the names the level gives them.
    const GameData::TScenario& scenario = *game.Scenario;
    // Names are copied up to the smaller of the two counts. For example, a scenario with 3 players
    // fills slots 0 to 2 and leaves the rest as Reset set them.
    for (int i = 0; i < scenario.PlayerCount() && size_t(i) < params.Players.size(); ++i)
        params.Players[size_t(i)].Name = scenario.Players[i]->Name;
    game.StartGame(params);
}

void TMainMenu::Draw(Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) {
    Gfx::TSprite* background = FSprites[0];
    // The background changes frame every 10 ticks and is drawn under the child controls.
    const int frame = AnimationFrame(background, FTickCounter / 10);
    if (frame >= 0)
        Gfx::DrawSprite(background, target, frame, bounds.left, bounds.top, &bounds);
    TDXWindow::Draw(target, bounds);
    if (FPage == Main::mpMain)
        DrawHover(target);
    else
        FLastAnchorY = -1000;
    if (const Gfx::TFont* small = Main::InterfaceFont(0))
        small->DrawString(target, VersionX, VersionY, &bounds, Gfx::PackColor16(VersionColour),
                          ClassLib::Format("V %d.%d (%s)", 1, 0, "Feb  5 2005"));
}

void TMainMenu::DrawHover(Win32::IDirectDrawSurface7* target) {
    const DXWin::TDXWindowSystem* windows = GetWindowSystem();
    // Without a window system the mouse is taken to be at -1, -1.
    const int mouseX = windows ? windows->MouseX() : -1, mouseY = windows ? windows->MouseY() : -1;
    const Main::TMenuButton* hovered = nullptr;
    // The first visible, enabled button under the mouse in HoverOrder wins.
    for (const TMainButton button : HoverOrder) {
        const Main::TMenuButton* candidate = FMainButtons[button];
        const Win32::RECT rect = candidate->GetScreenRect();
        if (candidate->Visible() && candidate->Enabled() && mouseX >= rect.left &&
            mouseX < rect.right && mouseY >= rect.top && mouseY < rect.bottom) {
            hovered = candidate;
            break;
        }
    }
    if (!hovered) {
        FLastAnchorY = -1000;
        return;
    }
    const Win32::RECT rect = hovered->GetScreenRect();
    // The beam ends 40 pixels right of and 30 pixels below the hovered button's top-left corner.
    const int anchorX = rect.left + 40, anchorY = rect.top + 30;
    // The sound plays only when the anchor moves to a new y. Each button is 50 pixels apart, so
    // each one sounds once on entry.
    if (anchorY != FLastAnchorY && GlobalData)
        GameData::PlayEffect(GlobalData->InterfaceSounds[HoverSound], GameData::GetEffectVolume());
    FLastAnchorY = anchorY;
    if (Gfx::TSprite* ornament = FSprites[2]; AnimationFrame(ornament, FTickCounter / 10) >= 0)
        Gfx::DrawSprite(ornament, target, AnimationFrame(ornament, FTickCounter / 10),
                        HoverOrnamentX, HoverOrnamentY, nullptr);
    if (Gfx::TSprite* beam = FSprites[1];
        beam && beam->HasSurfaces() && AnimationFrame(beam, FTickCounter / 4) >= 0)
        Gfx::DrawSpriteBeam(beam, AnimationFrame(beam, FTickCounter / 4), BeamX, BeamY, anchorX,
                            anchorY, BeamMode);
    if (Gfx::TSprite* marker = FSprites[3]; marker && marker->DrawableFrameCount() > 0) {
        // The marker's bottom follows the anchor by integer division. With the window at 0,0,
        // New's anchor 160 gives 60 + 20/28 = 60, and Exit's anchor 510 gives 60 + 370/28 = 73.
        const int bottom = 60 + (anchorY - 140) / 28;
        Gfx::DrawSprite(marker, target, 0, MarkerRight - marker->Width, bottom - marker->Height,
                        nullptr);
    }
}

} // namespace FrontEnd
