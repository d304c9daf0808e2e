/*
 * Turns one tagged page of text into a stack of labels and clickable answer lines on a scroll
 * window, with an optional talker face on the left. Clicks and keys never end the page directly:
 * PostLocalAnswer hands the answer to the local player on turn as a conversation choice action,
 * and only SetAnswer, called with an offered answer, sets the modal result and closes. Tick closes
 * the page unanswered once no player on turn is reported. Draw adds the face, its frame and the
 * talker's name over the base window, clipped between the rollers.
 */
#include "ui/game/TalkDialog.h"

#include "engine/graphics/GfxFont.h"
#include "engine/graphics/SpriteDrawing.h"
#include "game/world/data/GlobalData.h"
#include "game/world/objects/CentredText.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "platform/classlib/Exception.h"
#include "platform/win32/VirtualKeys.h"
#include "ui/widgets/VRNLabel.h"
#include "ui/widgets/WidgetArt.h"

#include <algorithm>
#include <string_view>

namespace Main {

namespace {

using ClassLib::AnsiString;

constexpr uint32_t DialogOptions = DXWin::woModal | DXWin::woCentered;
constexpr int32_t MarginWithData = 40;
constexpr int TextFont = 3;
constexpr int NameFont = 2;
constexpr int FaceFrameSprite = 1086;
// The face column: the text starts this far right of a face; the page is at least as
// tall as the face with the name under it.
constexpr int FaceColumn = 100;
constexpr int FaceAndNameHeight = 95;
constexpr int NameCentreX = 40;
constexpr int NameY = 85;

constexpr std::string_view ChoiceTag = "<CHOICE>";
constexpr std::string_view EndChoiceTag = "<ENDCHOICE>";

// Talkers' faces are portraits of the creature library.
Gfx::TSpriteList* FaceLibrary() {
    // Null while there is no global data, so face acquisition and release are both skipped then.
    return Data2::GlobalData ? &Data2::GlobalData->CreatureLibrary : nullptr;
}

// One run of the page at (x, y), the text wrapped to the width; y moves below it.
template <typename TTextControl>
TTextControl* AddRun(TTalkDialog& dialog, TTextControl* control, const AnsiString& text, int x,
                     int& y, int width) {
    const Gfx::TFont* font = InterfaceFont(TextFont);
    // Without a font the text stays unwrapped and the run's height is 0, so following runs start
    // at the same y.
    const AnsiString wrapped = font ? font->WrapText(width, text) : text;
    const int height = font ? font->WrappedTextHeight(wrapped, width) : 0;
    control->SetText(wrapped);
    control->SetFont(InterfaceFont(TextFont));
    control->SetPosition(x, y);
    control->SetSize(width, height);
    // The clip rectangle is taken from the dialog each time it is asked, not fixed when the page
    // is set.
    control->SetOnGetClipRect([&dialog](Win32::RECT& rect) { rect = dialog.GetVisibleRect(); });
    y += height;
    return control;
}

} // namespace

TTalkDialog::TTalkDialog(DXWin::TDXWindowSystem* windowSystem)
    : TVertScrollWindow(windowSystem, DialogOptions) {
    // Any click on the dialog body is a continue; ContinueClick ignores it when the page has
    // answers.
    OnClick = [this](DXWin::TDXControl* sender) { ContinueClick(sender); };
}

TTalkDialog::~TTalkDialog() {
    ReleaseFace();
}

void TTalkDialog::ReleaseFace() {
    // Once the global data is gone, so are its libraries and their sprites.
    if (Gfx::TSpriteList* library = FaceLibrary(); library && Face)
        library->ReleaseSpriteByPointer(Face);
    // Cleared even when no library remains, so Face never points into freed global data.
    Face = nullptr;
}

void TTalkDialog::SetPage(const Gfx::TSprite* talker1, const AnsiString& name1,
                          const AnsiString& pageText, const AnsiString& name2,
                          const Gfx::TSprite* talker2) {
    const int width = FullWidth();
    const int maxHeight = FullHeight();
    const int capHeight = RollerHeight();
    // Without global data the margins keep their previous values, 50 on a new dialog.
    if (Data2::GlobalData)
        TopMargin = SideMargin = MarginWithData;

    // The first three characters pick the speaker, e.g. "<2>Hello" gives talker2 and name2; a
    // shorter text yields a shorter tag that matches none and throws.
    const std::string_view tag = std::string_view(pageText).substr(0, 3);
    const Gfx::TSprite* talker = nullptr;
    // The previous page's face and name go before the tag is checked, so a page that throws leaves
    // neither.
    ReleaseFace();
    TalkerName.clear();
    FaceOffset = 0;
    if (tag == "<1>" || tag == "<2>") {
        const bool first = tag == "<1>";
        talker = first ? talker1 : talker2;
        TalkerName = first ? name1 : name2;
        FaceOffset = SideMargin;
    } else if (tag != "<0>") {
        throw ClassLib::Exception("TTalkDialog: talker missing!");
    }
    if (talker)
        if (Gfx::TSpriteList* library = FaceLibrary())
            Face = library->AcquireSpriteByID(talker->ID);
    AnsiString text = pageText.substr(3);

    // Example: width 600, SideMargin 40 and a face give x 140 and textWidth 600 - 80 - 100 = 420.
    const int x = SideMargin + (Face ? FaceColumn : 0);
    const int textWidth = width - 2 * SideMargin - (FaceOffset != 0 ? FaceColumn : 0);
    int y = TopMargin;
    ChoiceCount = 0;
    while (!text.empty()) {
        // The next run reaches the next "<CHOICE>" or, when there is none, the rest of the text.
        const size_t run = std::min(text.find(ChoiceTag), text.size());
        // A page or remainder that starts with "<CHOICE>" adds no empty label.
        if (run > 0)
            AddRun(*this, new TVRNLabel(this, this), text.substr(0, run), x, y, textWidth);
        // Removes the run and its tag; with no tag the min clamps to the text's size and empties
        // it, ending the loop.
        text.erase(0, std::min(text.size(), run + ChoiceTag.size()));
        if (text.empty())
            break;
        const size_t answer = text.find(EndChoiceTag);
        if (answer == AnsiString::npos)
            throw ClassLib::Exception("TTalkDialog: <EndChoice> not found!");
        TVRNChoice* choice =
            AddRun(*this, new TVRNChoice(this, this), text.substr(0, answer), x, y, textWidth);
        // Answers are numbered in text order: the third gives FirstAnswer + 2.
        choice->Answer = FirstAnswer + int32_t(ChoiceCount);
        choice->OnClick = [this](DXWin::TDXControl* sender) { ChoiceClick(sender); };
        ++ChoiceCount;
        // Text after "<ENDCHOICE>" goes round the loop again, so narration may follow an answer.
        text.erase(0, answer + EndChoiceTag.size());
    }

    // Example: TopMargin 40, content bottom 200 and a face give max(200, 135) + 40 = 240.
    int height = std::max(y, Face ? TopMargin + FaceAndNameHeight : 0) + TopMargin;
    height = std::min(height, maxHeight);
    // Applied after the cap, so two rollers' height wins over FullHeight.
    height = std::max(height, 2 * capHeight);
    SetSize(width, height);
}

bool TTalkDialog::Offers(int32_t result) const {
    // Once a modal result is set nothing more is offered, so a second answer is refused; which
    // results are valid is left to GameSession::OffersAnswer with the choice count.
    return ModalResult() == 0 && GameSession::OffersAnswer(int32_t(ChoiceCount), result);
}

bool TTalkDialog::SetAnswer(int32_t result) {
    if (!Offers(result))
        return false;
    SetModalResult(result);
    Close();
    return true;
}

GameData::TPlayer* TTalkDialog::AnsweringPlayer() const {
    // Once closed, the page no longer asks its game, which may be gone.
    return !Done() && PlayerOnTurn ? PlayerOnTurn() : nullptr;
}

void TTalkDialog::PostLocalAnswer(int32_t result) {
    // A hidden page belongs to another player's turn and takes no input.
    if (Hidden || ModalResult() != 0)
        return;
    GameData::TPlayer* player = AnsweringPlayer();
    // The main thread never waits for a slot it empties itself.
    if (!player || player->Type != GameData::ptLocal || player->HasPendingAction())
        return;
    // The dialog stays open here; the answer comes back through SetAnswer when the action is
    // executed.
    player->PostAction(true, GameData::TConversationChoiceAction{uint32_t(result)}.Encode());
}

void TTalkDialog::ContinueClick(DXWin::TDXControl*) {
    // A page with answers is ended only by its answer lines.
    if (ChoiceCount < 1)
        PostLocalAnswer(ContinueResult);
}

void TTalkDialog::ChoiceClick(DXWin::TDXControl* sender) {
    // Only the answer lines are bound to this.
    PostLocalAnswer(static_cast<const TVRNChoice*>(sender)->Answer);
}

void TTalkDialog::KeyDown(Win32::WPARAM& key, DXWin::TShiftState shift) {
    // Only an unmodified Escape or Space continues; every key still reaches the base window.
    if ((shift & (DXWin::ssShift | DXWin::ssCtrl | DXWin::ssAlt)) == 0 &&
        (key == Win32::VK_ESCAPE || key == Win32::VK_SPACE))
        ContinueClick(this);
    TVertScrollWindow::KeyDown(key, shift);
}

void TTalkDialog::Tick() {
    // A missing PlayerOnTurn or one that gives null closes the page with modal result 0.
    if (!Done() && !AnsweringPlayer())
        Close();
    TVertScrollWindow::Tick();
}

void TTalkDialog::Draw(Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) {
    if (Hidden)
        return;
    TVertScrollWindow::Draw(target, bounds);
    if (!Face)
        return;
    // Drawn after the rollers: kept between them, so that they still cover it while
    // the scroll unrolls.
    Win32::RECT unrolled = GetVisibleRect();
    // Half a roller is trimmed from each end so the face stays under the rollers.
    unrolled.top += RollerHeight() / 2;
    unrolled.bottom -= RollerHeight() / 2;
    const int x = bounds.left + FaceOffset;
    const int y = bounds.top + TopMargin;
    Gfx::DrawSprite(Face, target, 0, x, y, &unrolled);
    if (Gfx::TSprite* frame = CommonSprite(FaceFrameSprite))
        Gfx::DrawSprite(frame, target, 0, x - frame->HotSpotX, y - frame->HotSpotY, &unrolled);
    if (const Gfx::TFont* font = InterfaceFont(NameFont))
        GameData::DrawTextCentred(font, target, x + NameCentreX, unrolled,
                                  bounds.top + NameY + TopMargin, TalkerName, 0);
}

} // namespace Main
