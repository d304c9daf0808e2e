/*
 * Runs the scrolling credits screen. The constructor reads the background sprite IDs and text
 * lines from "credits.txt", takes the two fonts and hooks click, Escape, tick and draw handlers.
 * Run plays the music, resets the scroll and blocks in ShowModal. Each tick advances the scroll,
 * picks the background and decides whether the credits are over. Each draw paints the visible
 * lines at positions derived from that same scroll value.
 */
#include "ui/frontend/CreditsWindow.h"

#include "engine/app/DXApplication.h"
#include "engine/graphics/SpriteDrawing.h"
#include "engine/widgets/DXWindowSystem.h"
#include "game/world/data/DataArchives.h"
#include "game/world/data/DataFiles.h"
#include "game/world/data/GlobalData.h"
#include "game/world/data/MainData.h"
#include "game/world/objects/CentredText.h"
#include "game/world/scenario/GameSettings.h"
#include "game/world/sound/SoundTracks.h"
#include "platform/win32/VirtualKeys.h"

#include <cstring>
#include <exception>

namespace FrontEnd {

namespace {

constexpr uint32_t WindowOptions = 0x110000;
constexpr int Font1ID = 28, Font2ID = 29;
constexpr int CreditsMusic = 2;
constexpr int TicksPerPixel = 5;
constexpr int TextCentreX = 200;
constexpr Win32::RECT TextClip{0, 38, 800, 567};
constexpr int LastLineLimit = 14;

// Returns null when there is no global data or no description for the ID; DrawCredits then skips
// every line that would use that font.
Gfx::TFont* AcquireFont(int id) {
    if (!Data2::GlobalData || Data2::GlobalData->FindFontDescription(id) < 0)
        return nullptr;
    return Data2::GlobalData->GetFont(id);
}

void ReleaseFont(Gfx::TFont*& font) {
    if (font && Data2::GlobalData)
        Data2::GlobalData->ReleaseFont(font);
    font = nullptr;
}

// Only text is folded to lower case, so word must already be lower case, as "<end>" is.
bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i])
            return false;
    return true;
}

} // namespace

TCreditsWindow::TCreditsWindow(DXWin::TDXWindowSystem* windowSystem)
    : TVRNWindow(windowSystem, WindowOptions, 0) {
    SetSize(800, 600);
    OnClick = [this](DXWin::TDXControl*) { Finish(); };
    OnKeyDown = [this](Win32::WPARAM& key, DXWin::TShiftState) {
        if (key == Win32::VK_ESCAPE)
            Finish();
    };
    OnTick = [this](DXWin::TDXControl*) { TickCredits(); };
    OnDraw = [this](Win32::IDirectDrawSurface7* target, const Win32::RECT&) {
        DrawCredits(target);
    };
    Read();
    FFont1 = AcquireFont(Font1ID);
    FFont2 = AcquireFont(Font2ID);
    if (!FBackgrounds.empty())
        FCurrentBackground = FBackgrounds.front().second;
}

TCreditsWindow::~TCreditsWindow() {
    ReleaseFont(FFont1);
    ReleaseFont(FFont2);
    // Backgrounds whose ID was 0 or could not be acquired hold null and are skipped here.
    for (auto& [id, sprite] : FBackgrounds)
        if (sprite && Data2::GlobalData)
            Data2::GlobalData->CommonLibrary.ReleaseSpriteByPointer(sprite);
}

void TCreditsWindow::Read() {
    // What was read before a fault is shown: credits are never worth ending the game for.
    try {
        Data2::ReadDataFile(Data2::GlobalsArchive, "globals", "credits.txt",
                            [this](Data::TTextReader& text) {
                                const int count = Data2::ReadRecordCount(text, 1);
                                // A count above the limit abandons the whole file, so neither
                                // pictures nor lines are read.
                                if (count > MaxBackgrounds)
                                    return;
                                for (int i = 0; i < count; ++i) {
                                    // An ID of 0 or a failed lookup keeps its slot with a null
                                    // sprite, so the rotation still spends its 240 pixels there on
                                    // black, and BackgroundID still reports the ID.
                                    const auto id = uint32_t(Data::ReadTokenInt(text));
                                    Gfx::TSprite* sprite =
                                        id != 0 && Data2::GlobalData
                                            ? Data2::GlobalData->CommonLibrary.TryAcquireSprite(id)
                                            : nullptr;
                                    FBackgrounds.emplace_back(id, sprite);
                                }
                                // Stops at 1024 lines or at an "<end>" token in any letter case.
                                while (int(FLines.size()) < MaxLines) {
                                    const std::string_view token = text.ReadTokenView(0);
                                    if (EqualsIgnoringCase(token, "<end>"))
                                        break;
                                    // The array starts zeroed and at most 127 bytes are copied, so
                                    // a longer token is cut short and every line stays terminated.
                                    std::array<char, LineSize> line{};
                                    std::memcpy(line.data(), token.data(),
                                                std::min(token.size(), size_t(LineSize - 1)));
                                    FLines.push_back(line);
                                }
                            });
    } catch (const std::exception&) {
    }
}

void TCreditsWindow::Run() {
    if (Data2::GlobalData)
        GameData::PlayMusic(uint32_t(Data2::GlobalData->MusicIDs[CreditsMusic]),
                            GameData::GameSettings.MusicVolume, true, 0);
    DXWin::TDXWindowSystem* windows = GetWindowSystem();
    if (windows && Data2::MainData)
        windows->SetForcedCursor(Data2::MainData->Sprites[Data2::msPointerCursor]);
    FScroll = 0;
    FFinished = FLines.empty(); // nothing to show: over at once
    if (!FBackgrounds.empty())
        FCurrentBackground = FBackgrounds.front().second;
    ShowModal(false);
    if (windows)
        windows->SetForcedCursor(nullptr);
    GameData::StopMusic();
}

void TCreditsWindow::TickCredits() {
    // One pixel of scroll per 5 ticks, counted on the application's tick count when there is one,
    // else on this window's own counter.
    const uint32_t tick = DXApp::Application ? DXApp::Application->TickCount : ++FOwnTicks;
    if (tick % TicksPerPixel == 0)
        ++FScroll;
    if (!FBackgrounds.empty())
        FCurrentBackground =
            FBackgrounds[size_t(FScroll / PixelsPerBackground) % FBackgrounds.size()].second;
    // Decided here rather than while drawing, so that the credits end without a display.
    if (600 - FScroll + LineSpacing * int(FLines.size()) < LastLineLimit)
        FFinished = true;
    if (FFinished)
        Finish();
}

void TCreditsWindow::DrawCredits(Win32::IDirectDrawSurface7* target) {
    if (!target)
        return;
    Win32::DDBLTFX fx;
    fx.dwSize = sizeof fx;
    fx.dwFillColor = 0;
    // Clears the whole surface to colour 0 before the picture and text go on it.
    target->Blt(nullptr, nullptr, nullptr, Win32::DDBLT_COLORFILL, &fx);
    if (FCurrentBackground && FCurrentBackground->DrawableFrameCount() > 0)
        Gfx::DrawSprite(FCurrentBackground, target, 0, 0, 0, nullptr);
    const int top = 600 - FScroll;
    for (int i = 0; i < int(FLines.size()); ++i) {
        const int y = top + LineSpacing * i;
        // Skips lines starting at or below the clip bottom (567) or whose top plus two line
        // spacings is still above the clip top (38).
        if (y >= TextClip.bottom || y + LineSpacing * 2 < TextClip.top)
            continue;
        const std::string_view line(FLines[size_t(i)].data());
        // A lone "-" is an empty line that still takes its 31 pixels.
        if (line == "-")
            continue;
        const Gfx::TFont* font = FFont1;
        std::string_view text = line;
        // "<1>" and "<2>" choose the first or second font and are not drawn; any other line is
        // drawn whole in the first font.
        if (line.size() >= 3 && line.substr(0, 3) == "<1>") {
            text = line.substr(3);
        } else if (line.substr(0, 3) == "<2>") {
            font = FFont2;
            text = line.substr(3);
        }
        if (font)
            GameData::DrawTextCentred(font, target, TextCentreX, TextClip, y,
                                      ClassLib::AnsiString(text), 0);
    }
}

void TCreditsWindow::Finish() {
    // TickCredits keeps calling this every tick once finished, so later calls must do nothing
    // after the window is closed.
    if (!Visible())
        return;
    SetModalResult(1);
    Close();
}

} // namespace FrontEnd
