// The yes/no dialog answers 6 to Enter or "Yes" and 7 to Escape or "No", and is as
// wide as its question within limits; the info dialog answers 1 to any click on it.
#include "tests/ui/widgets/GameWidgetFixture.h"
#include "ui/widgets/ScrollDialogs.h"
#include "ui/widgets/TextControls.h"
#include "ui/widgets/VRNLabel.h"
#include "ui/widgets/WidgetArt.h"

#include <string>

namespace {

using namespace Main;

// Fonts 1 and 0 are built at 14 and 12 pixels; SecondFont returns slot 1 from the global data, the
// font the expected widths and wrapping are measured with.
class ScrollDialog : public GameWidgetTest {
protected:
    ScrollDialog() {
        UseFont(0, 12);
        UseFont(1, 14);
    }
    // Each dialog is made with new and the test deletes it. ProcessRequests lets the show request
    // take effect, so the dialog can be the active window before any answer is given.
    template <class TDialog>
    TDialog* ShowDialog(const AnsiString& text) {
        auto* dialog = new TDialog(&Windows);
        dialog->SetText(text);
        dialog->Show();
        Windows.ProcessRequests();
        return dialog;
    }
    const Gfx::TFont& SecondFont() const { return *Data2::GlobalData->UIFonts[1]; }
};

TEST_F(ScrollDialog, YesNoAnswersByKeyAndByButton) {
    // Char(13) and Char(27) send Enter and Escape. The button answers click 2 pixels inside the
    // button's top-left screen corner so the click lands on the button.
    const struct {
        const char* Name;
        std::function<void(THorizYesNoDialog*)> Answer;
        int Result;
    } answers[] = {
        {"Enter", [this](THorizYesNoDialog*) { Char(13); }, mrYes},
        {"Escape", [this](THorizYesNoDialog*) { Char(27); }, mrNo},
        {"Yes",
         [this](THorizYesNoDialog* d) {
             const Win32::RECT r = d->YesButton()->GetScreenRect();
             ClickAt(r.left + 2, r.top + 2);
         },
         mrYes},
        {"No",
         [this](THorizYesNoDialog* d) {
             const Win32::RECT r = d->NoButton()->GetScreenRect();
             ClickAt(r.left + 2, r.top + 2);
         },
         mrNo},
    };
    // A fresh dialog for every answer, deleted at the end of the round, so an answered dialog
    // never receives the next round's input.
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.Name);
        auto* dialog = ShowDialog<THorizYesNoDialog>("Leave the game?");
        // A key answer only proves something if the dialog is the active window when the key is
        // sent.
        ASSERT_EQ(Windows.ActiveWindow(), dialog);
        answer.Answer(dialog);
        EXPECT_EQ(dialog->ModalResult(), answer.Result);
        EXPECT_TRUE(dialog->Done());
        // It rolls up before it hides.
        EXPECT_EQ(dialog->AnimationState(), asClosing);
        delete dialog;
    }
}

// The empty question gives 100. "Leave?" gives its width in font 1 plus 100. The 200 'w' question
// is capped at 572. 70-wide rollers make the empty dialog 140, twice the roller width.
TEST_F(ScrollDialog, YesNoIsAsWideAsItsQuestionWithinLimits) {
    const std::string longQuestion(200, 'w');
    const struct {
        const char* Name;
        std::string Question;
        int RollerWidth; // 0: no roller sprite, 20 wide by default
        int Width;
    } cases[] = {
        {"empty", "", 0, 100},
        {"short", "Leave?", 0, SecondFont().TextWidth("Leave?") + 100},
        {"too long", longQuestion, 0, 572},
        {"empty, wide rollers", "", 70, 140},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Only the last case loads roller pictures. UsePictures leaves them in the library, so
        // that case has to stay last.
        if (c.RollerWidth)
            UsePictures({{pgHorizRoller, c.RollerWidth, 120}});
        // This dialog lives on the stack with no window system. Only its layout after SetText is
        // checked; it is never shown.
        THorizYesNoDialog dialog(nullptr);
        dialog.SetText(c.Question);
        EXPECT_EQ(dialog.Width(), c.Width);
        EXPECT_EQ(dialog.Height(), 100);
        const DXWin::TDXControl& yes = *dialog.YesButton();
        const DXWin::TDXControl& no = *dialog.NoButton();
        // The buttons sit symmetrically about the middle. For width 100: Width / 6 is 16, so No
        // starts at 66, and Yes ends at 34 with its left edge at 34 minus its own width.
        EXPECT_EQ(yes.X(), c.Width / 2 - yes.Width() - c.Width / 6);
        EXPECT_EQ(no.X(), c.Width / 2 + c.Width / 6);
        // The bottom of the Yes button sits 30 pixels above the bottom of the 100-high dialog.
        EXPECT_EQ(yes.Y(), 100 - yes.Height() - 30);
    }
}

TEST_F(ScrollDialog, InfoClosesWithOneOnAnyClick) {
    const std::string message =
        "The bridge at Varnholt has fallen into the river, and the road north is closed "
        "until the thaw.";
    // One click lands 5 pixels inside the label. The other lands 5 pixels inside the dialog's
    // bottom-left corner, off the text.
    for (const bool onTheText : {true, false}) {
        SCOPED_TRACE(onTheText ? "on the text" : "beside the text");
        auto* dialog = ShowDialog<THorizInfoDialog>(message);
        const Win32::RECT bounds = dialog->GetScreenRect();
        const Win32::RECT text = dialog->Label()->GetScreenRect();
        if (onTheText)
            ClickAt(text.left + 5, text.top + 5);
        else
            ClickAt(bounds.left + 5, bounds.bottom - 5);
        EXPECT_EQ(dialog->ModalResult(), mrInfoClosed);
        EXPECT_TRUE(dialog->Done());
        delete dialog;
    }
}

TEST_F(ScrollDialog, InfoWrapsItsMessageInsideTheParchmentAndCentresIt) {
    // The test parchment is 400 wide: a message as wide as that used to be cut back to
    // the parchment on the next tick, its text off centre and cut off.
    for (const std::string& message :
         {std::string("The bridge at Varnholt has fallen into the river, and the road north is "
                      "closed until the thaw."),
          std::string("Lost.")}) {
        auto* dialog = ShowDialog<THorizInfoDialog>(message);
        // One tick runs before the checks, so the layout is tested after the tick that could cut
        // it back.
        dialog->Tick();
        // The text wraps at 200 pixels. The dialog is the widest wrapped line plus 200 and must
        // fit the 400-wide parchment. The label is centred: X = (width − label width) / 2 and Y =
        // (100 − label height) / 2.
        const AnsiString wrapped = SecondFont().WrapText(200, message);
        const DXWin::TDXControl& label = *dialog->Label();
        EXPECT_EQ(dialog->Label()->Text(), wrapped) << message;
        EXPECT_EQ(dialog->Width(), SecondFont().MaxLineWidth(wrapped) + 200) << message;
        EXPECT_LE(dialog->Width(), 400) << message;
        EXPECT_EQ(label.Width(), SecondFont().MaxLineWidth(wrapped)) << message;
        EXPECT_EQ(label.Height(), SecondFont().TextHeight(wrapped)) << message;
        EXPECT_EQ(label.X(), (dialog->Width() - label.Width()) / 2) << message;
        EXPECT_EQ(label.Y(), (100 - label.Height()) / 2) << message;
        delete dialog;
    }
}

} // namespace
