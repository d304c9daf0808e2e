// The options page of the main menu: three volumes heard as they move, the walking speed,
// the difficulty and two switches. OK writes them to the settings file; CANCEL puts back
// what was in force when the page opened.
#include "engine/graphics/GfxFont.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteDrawing.h"
#include "engine/sound/SoundStartup.h"
#include "game/world/data/GlobalData.h"
#include "game/world/orders/MovementSpeed.h"
#include "game/world/scenario/GameSettings.h"
#include "game/world/sound/SoundTracks.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuArt.h"

namespace FrontEnd {

using Data2::GlobalData;
using GameData::GameSettings;

namespace {

// Runs the options page. BuildOptionsPage creates five horizontal bars, two check boxes and the OK
// and CANCEL buttons. ShowOptionsPage saves GameSettings to FOptionsBackup and loads the controls
// from it. Moving a volume bar writes that setting at once through ChangeVolume and plays a sample
// at the new volume. ApplyOptions copies every control into GameSettings and writes the settings
// file, while CancelOptions restores the backup, and both stop the previews.
constexpr int BarX = 130, BarWidth = 300, BarHeight = 15, BarArrowLength = 15, BarThumbLength = 20;
constexpr int BarYs[OptionBarCount] = {134, 184, 234, 299, 349};
// The speed bar ends at the fastest speed there is: a further step would change nothing
// and be written as a value the settings reject.
constexpr int BarMaxima[OptionBarCount] = {100, 100, 100, GameData::MovementSpeedCount - 1,
                                           GameData::TGameSettings::MaxDifficulty};
constexpr int BoxX = 134, ConfirmEndTurnY = 389, CastInAutoCombatY = 426;
constexpr int OkX = 136, CancelX = 336, ButtonY = 532;
constexpr int FrameX = 70, FrameY = 39, LabelX = 135;
// Indexed by the difficulty bar's position.
constexpr const char* DifficultyNames[] = {"Easy", "Normal", "Hard"};

struct TLabel {
    const char* Text;
    int Y;
};
constexpr TLabel Labels[] = {{"Music volume:", 102},
                             {"Sound effects volume:", 152},
                             {"Speech volume:", 202},
                             {"Movement speed:", 267}};
constexpr int DifficultyLabelY = 317;

// ChangeVolume indexes this by obMusic, obEffects and obSpeech, while ShowOptionsPage and
// ApplyOptions use 0 to 2 for the same bars. Those three bars must therefore come first, in this
// order.
int32_t GameData::TGameSettings::*const VolumeOf[3] = {&GameData::TGameSettings::MusicVolume,
                                                       &GameData::TGameSettings::SFXVolume,
                                                       &GameData::TGameSettings::SpeechVolume};

} // namespace

void TMainMenu::BuildOptionsPage() {
    DXWin::TDXGroup* group = FPages[Main::mpOptions];
    // Each bar ranges from 0 to its maximum, which is 0..100 for the volumes.
    for (int i = 0; i < OptionBarCount; ++i) {
        auto* bar =
            new Main::TSpriteScrollBar(group, DXWin::sbHorizontal, BarArrowLength, BarThumbLength);
        bar->SetPosition(BarX, BarYs[i]);
        bar->SetSize(BarWidth, BarHeight);
        bar->SetRange(0, BarMaxima[i]);
        FOptionBars[size_t(i)] = bar;
    }
    // Only the volume bars react while they move. Speed and difficulty are read only when OK is
    // pressed.
    for (const TOptionBar volume : {obMusic, obEffects, obSpeech})
        FOptionBars[volume]->OnChange = [this, volume](DXWin::TDXControl*) {
            ChangeVolume(volume);
        };
    FConfirmEndTurn = new Main::TMenuCheckBox(group, this);
    FConfirmEndTurn->SetPosition(BoxX, ConfirmEndTurnY);
    FConfirmEndTurn->SetText("Confirm end turn");
    FCastInAutoCombat = new Main::TMenuCheckBox(group, this);
    FCastInAutoCombat->SetPosition(BoxX, CastInAutoCombatY);
    FCastInAutoCombat->SetText("Allow casting in auto combat");
    for (Main::TMenuCheckBox* box : {FConfirmEndTurn, FCastInAutoCombat})
        box->SetSize(250, 20);
    FOptionsOk = MakeButton(group, OkX, ButtonY, "OK", "Confirm changes");
    FOptionsCancel = MakeButton(group, CancelX, ButtonY, "CANCEL", "Cancel changes");
    FOptionsOk->OnClick = [this](DXWin::TDXControl*) {
        ApplyOptions();
        LeaveSubPage();
    };
    FOptionsCancel->OnClick = [this](DXWin::TDXControl*) {
        CancelOptions();
        LeaveSubPage();
    };
    group->OnDraw = [this](Win32::IDirectDrawSurface7* target, const Win32::RECT&) {
        DrawOptionsPage(target);
    };
}

void TMainMenu::ShowOptionsPage() {
    ShowSubPage(Main::mpOptions, mbOptions);
    // The backup is taken before any bar moves, since ChangeVolume writes GameSettings directly.
    FOptionsBackup = GameSettings;
    DSFrame::TDSFramework* sound = Main::DSFramework.get();
    for (int i = 0; i < 3; ++i) {
        Main::TSpriteScrollBar& bar = *FOptionBars[size_t(i)];
        // Without sound, the volume bars are disabled and show 0 rather than the stored volume.
        bar.SetEnabled(sound != nullptr);
        bar.SetPositionValue(sound ? GameSettings.*VolumeOf[i] : 0);
        bar.UpdatePosition(false);
    }
    FOptionBars[obSpeed]->SetPositionValue(GameSettings.MovementSpeed);
    FOptionBars[obSpeed]->UpdatePosition(false);
    FOptionBars[obDifficulty]->SetPositionValue(GameSettings.Difficulty);
    FOptionBars[obDifficulty]->UpdatePosition(false);
    FConfirmEndTurn->SetChecked(GameSettings.ConfirmEndTurn);
    FCastInAutoCombat->SetChecked(GameSettings.CastInAutoCombat);
    // The music plays, so that raising its volume from nothing is heard.
    if (sound && GlobalData && GlobalData->MusicList &&
        !sound->IsTrackPlaying(GameData::MusicTrack))
        sound->PlayListStream(GameData::MusicTrack, GlobalData->MusicList,
                              GlobalData->MusicIDs[MenuMusic], GameSettings.MusicVolume, 0, false,
                              true);
}

// Writes the bar's value into the matching volume setting before anything else, so the setting
// changes even without sound.
void TMainMenu::ChangeVolume(TOptionBar bar) {
    const int volume = FOptionBars[bar]->Position();
    GameSettings.*VolumeOf[bar] = volume;
    DSFrame::TDSFramework* sound = Main::DSFramework.get();
    if (!sound)
        return;
    switch (bar) {
    case obMusic:
        sound->SetVolume(GameData::MusicTrack, volume);
        sound->SetVolumeDeferred(GameData::MusicTrack, volume);
        break;
    case obEffects:
        // An effect that is already playing takes the new volume. Otherwise a sample effect is
        // started, but never at volume 0.
        if (sound->IsTrackPlaying(GameData::InterfaceTrack))
            sound->SetVolume(GameData::InterfaceTrack, volume);
        else if (volume > 0 && GlobalData)
            sound->PlayStream(GameData::InterfaceTrack, GlobalData->InterfaceSounds[PreviewSound],
                              volume, 0, false, false);
        break;
    case obSpeech:
        // Speech is previewed with the first entry of the speech list, and only when the list has
        // any entries.
        if (sound->IsTrackPlaying(GameData::SpeechTrack))
            sound->SetVolume(GameData::SpeechTrack, volume);
        else if (volume > 0 && GlobalData && GlobalData->SpeechList &&
                 GlobalData->SpeechList->Directory().Count() > 0)
            sound->PlayListStream(GameData::SpeechTrack, GlobalData->SpeechList,
                                  int(GlobalData->SpeechList->Directory()[0].ID), volume, 0, false,
                                  false);
        break;
    default:
        break;
    }
}

// Stops the effect and speech previews. The menu music stops only when asked to and when its
// volume is 0.
void TMainMenu::StopPreviews(bool stopMusicWhenSilent) {
    DSFrame::TDSFramework* sound = Main::DSFramework.get();
    if (!sound)
        return;
    if (stopMusicWhenSilent && GameSettings.MusicVolume == 0)
        sound->StopTrack(GameData::MusicTrack);
    sound->StopTrack(GameData::InterfaceTrack);
    sound->StopTrack(GameData::SpeechTrack);
}

void TMainMenu::ApplyOptions() {
    // Without sound the bars show nothing: the stored volumes stay.
    if (Main::DSFramework)
        for (int i = 0; i < 3; ++i)
            GameSettings.*VolumeOf[i] = FOptionBars[size_t(i)]->Position();
    // Speed and difficulty are taken from their bars only here.
    GameSettings.MovementSpeed = FOptionBars[obSpeed]->Position();
    GameSettings.Difficulty = FOptionBars[obDifficulty]->Position();
    GameSettings.ConfirmEndTurn = FConfirmEndTurn->Checked();
    GameSettings.CastInAutoCombat = FCastInAutoCombat->Checked();
    // Settings reach the file only when a game object exists.
    if (FGame)
        FGame->WriteSettings();
    StopPreviews(true);
}

void TMainMenu::CancelOptions() {
    // Restores every setting, then sets the music back to the restored volume, since ChangeVolume
    // may have changed it while the music played. The previews are stopped, so their volumes need
    // no reset.
    GameSettings = FOptionsBackup;
    if (Main::DSFramework)
        Main::DSFramework->SetVolume(GameData::MusicTrack, GameSettings.MusicVolume);
    StopPreviews(true);
}

void TMainMenu::DrawOptionsPage(Win32::IDirectDrawSurface7* target) {
    if (Gfx::TSprite* frame = FSprites[7]; frame && frame->DrawableFrameCount() > 0)
        Gfx::DrawSprite(frame, target, 0, FrameX, FrameY, nullptr);
    if (!FLabelFont)
        return;
    for (const TLabel& label : Labels)
        FLabelFont->DrawString(target, LabelX, label.Y, nullptr, 0, label.Text);
    const int difficulty = FOptionBars[obDifficulty]->Position();
    // A difficulty outside 0..2 shows an empty name.
    const AnsiString name = difficulty >= 0 && difficulty <= 2 ? DifficultyNames[difficulty] : "";
    FLabelFont->DrawString(target, LabelX, DifficultyLabelY, nullptr, 0,
                           ClassLib::Format("%s: %s", "Difficulty", name));
}

} // namespace FrontEnd
