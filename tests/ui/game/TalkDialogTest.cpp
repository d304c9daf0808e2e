// The talk dialog lays a page out as a face column, runs of text and answer lines, and
// answers only through the action path: a local player's click or key is posted to the
// player on turn its game names as acConversationChoice, and only an answer the page
// offers ends the dialog.
#include "ui/game/TalkDialog.h"
#include "engine/core/Random.h"
#include "engine/graphics/GfxPixels.h"
#include "game/world/players/Player.h"
#include "platform/classlib/Exception.h"
#include "tests/support/RawAction.h"
#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"
#include "tests/ui/game/UnitWindowFixture.h"
#include "ui/game/Game.h"
#include "ui/widgets/GameView.h"
#include "ui/widgets/VRNLabel.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace GameData;
using namespace Main;

// The creature library opens a picture under each of these IDs, and each sprite the fixture hands
// to SetPage carries one, so a test can tell which face the dialog picked.
constexpr uint32_t SpeakerFace = 31, HeroFace = 32;
// The parchment fills common sprite 1084, the roller 1085, the frame 1086 and the faces the
// library; the drawing test compares screen pixels against the frame and face colours.
constexpr uint32_t ParchmentColour = 0xFFE8D8A8, RollerColour = 0xFF604020,
                   FrameColour = 0xFFC09020, FaceColour = 0xFF3060A0;

class TalkDialogTest : public UnitWindowTest {
protected:
    // The dialog's height never goes above MaxHeight or below 2 * Cap, the two roller sprites
    // together; the height test checks both bounds.
    static constexpr int Width = 360, MaxHeight = 420, Cap = 60;
    static constexpr int Red = 0, Blue = 1; // at this machine; a computer player

    // The fixture sets up fonts, sprites and faces, then a game that takes the tiny world's
    // scenario, with red on turn.
    TalkDialogTest() {
        UseFont(2, 11);
        // Text is the font the dialog wraps its runs in; TextHeight uses it to predict every
        // child's height.
        Text = &UseFont(3, 14);
        Data2::GlobalData->CommonSprites[1084] = MakeSprite(Width, MaxHeight, 1, ParchmentColour);
        Data2::GlobalData->CommonSprites[1085] = MakeSprite(Width + 20, Cap, 1, RollerColour);
        UseFrame(1086, 88, 88, FrameColour);
        OpenLibrary(Data2::GlobalData->CreatureLibrary, {SpeakerFace, HeroFace}, 80, 80,
                    FaceColour);
        // Speaker and Hero are 8 x 8 sprites that only carry an ID; the dialog looks the face up
        // in the creature library by that ID.
        Speaker = MakeSprite(8, 8);
        Speaker->ID = SpeakerFace;
        Hero = MakeSprite(8, 8);
        Hero->ID = HeroFace;
        World = std::make_unique<TestSupport::TTinyWorld>();
        Main::Game = std::make_unique<TGame>(&Windows);
        Main::Game->Scenario = std::move(World->Scenario);
        // With red on turn by default, Open's PlayerOnTurn returns the local player unless a test
        // calls OnTurn(Blue).
        OnTurn(Red);
    }
    // The dialogs are deleted first, while the game and the library whose faces they hold still
    // exist; the global font and sprite pointers are then cleared so no later test sees this
    // fixture's objects.
    ~TalkDialogTest() override {
        for (TTalkDialog* dialog : Dialogs)
            delete dialog;
        Main::GameView = nullptr;
        Main::Game.reset();
        for (Gfx::TFont*& font : Data2::GlobalData->UIFonts)
            font = nullptr;
        for (Gfx::TSprite*& sprite : Data2::GlobalData->CommonSprites)
            sprite = nullptr;
    }

    TPlayer& Player(int index) const { return *Main::Game->Scenario->Players[index]; }
    // The player pointer and the index are always set together, as the tests switch turns only
    // through here.
    void OnTurn(int index) const {
        Main::Game->Scenario->CurrentPlayer = &Player(index);
        Main::Game->Scenario->CurrentPlayerIndex = int16_t(index);
    }

    // Built and shown; the fixture deletes it.
    TTalkDialog* Open(const std::string& page) {
        // emplace_back returns the stored pointer, so the dialog is owned by Dialogs from the
        // moment it is built.
        TTalkDialog* dialog = Dialogs.emplace_back(new TTalkDialog(&Windows));
        dialog->SetPage(Speaker, "Mira", page, "Aldo", Hero);
        // The lambda reads the game at each call, so it gives nullptr once the scenario is reset;
        // the closing test depends on this.
        dialog->PlayerOnTurn = [] {
            return Main::Game->Scenario ? Main::Game->Scenario->CurrentPlayer : nullptr;
        };
        // ProcessRequests makes the dialog lay out and show before any click or key reaches it.
        dialog->Show();
        Windows.ProcessRequests();
        return dialog;
    }
    void ClickOn(const DXWin::TDXControl& control) {
        const Win32::RECT r = control.GetScreenRect();
        ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The pending action of the player, taken; code 0 when there was none.
    static TPlayerAction Take(TPlayer& player) { return player.TakeAction(); }
    // A chosen answer is expected as acConversationChoice carrying the answer's value, 2000 and
    // up, or 1 to continue a page without answers.
    static TPlayerAction Answer(uint32_t value) { return RawAction(acConversationChoice, value); }
    // Only the code and the first parameter are compared, as these are all the dialog sets.
    static void ExpectAction(const TPlayerAction& action, const TPlayerAction& expected) {
        EXPECT_EQ(action.Code, expected.Code);
        EXPECT_EQ(action.P[0], expected.P[0]);
    }
    // Wraps the text at the given width with the dialog's font and returns the wrapped height;
    // every child is expected to be exactly this tall.
    int TextHeight(const std::string& text, int width) const {
        return Text->WrappedTextHeight(Text->WrapText(width, text), width);
    }

    TestSupport::TTestGameData Data;
    std::unique_ptr<TestSupport::TTinyWorld> World;
    const Gfx::TFont* Text = nullptr;
    Gfx::TSprite* Speaker = nullptr;
    Gfx::TSprite* Hero = nullptr;
    std::vector<TTalkDialog*> Dialogs;
};

// One child the page should produce, in order.
struct TRun {
    int Answer; // 0 for a label
    std::string Text;
};

struct TLayoutCase {
    const char* Page;
    uint32_t Face; // 0 for none
    const char* Name;
    std::vector<TRun> Runs;
};

// The digit in the opening tag picks the face: 0 none, 1 the speaker named Mira, 2 the hero named
// Aldo. Answers are numbered from 2000 in page order, and text after an answer becomes a new
// label.
const TLayoutCase LayoutCases[] = {
    {"<0>The wind turns.", 0, "", {{0, "The wind turns."}}},
    {"<1>Will you help?<CHOICE>Yes<ENDCHOICE><CHOICE>No<ENDCHOICE>",
     SpeakerFace,
     "Mira",
     {{0, "Will you help?"}, {2000, "Yes"}, {2001, "No"}}},
    {"<2><CHOICE>Onward<ENDCHOICE>", HeroFace, "Aldo", {{2000, "Onward"}}},
    {"<0>Choose.<CHOICE>North<ENDCHOICE>Then rest.",
     0,
     "",
     {{0, "Choose."}, {2000, "North"}, {0, "Then rest."}}},
};

TEST_F(TalkDialogTest, APageBecomesLabelsAndAnswerLinesBesideTheFace) {
    for (const TLayoutCase& c : LayoutCases) {
        SCOPED_TRACE(c.Page);
        TTalkDialog* dialog = Open(c.Page);
        EXPECT_EQ(dialog->TopMargin, 40);
        EXPECT_EQ(dialog->SideMargin, 40);
        EXPECT_EQ(dialog->Face ? dialog->Face->ID : 0u, c.Face);
        EXPECT_EQ(dialog->TalkerName, c.Name);
        EXPECT_EQ(dialog->FaceOffset, c.Face ? 40 : 0);
        // With a face the column starts at 140 and is Width - 180 = 180 wide; without one it
        // starts at the 40 margin and is 280 wide.
        const int x = c.Face ? 140 : 40;
        const int width = c.Face ? Width - 180 : Width - 80;
        ASSERT_EQ(dialog->ChildCount(), int(c.Runs.size()));
        // Children are stacked downward from the top margin with no gap, each starting where the
        // one above ends.
        int y = 40;
        uint32_t answers = 0;
        for (int i = 0; i < dialog->ChildCount(); ++i) {
            SCOPED_TRACE(i);
            const TRun& run = c.Runs[size_t(i)];
            const DXWin::TDXControl* child = dialog->Child(i);
            EXPECT_EQ(child->X(), x);
            EXPECT_EQ(child->Y(), y);
            EXPECT_EQ(child->Width(), width);
            EXPECT_EQ(child->Height(), TextHeight(run.Text, width));
            y += child->Height();
            if (run.Answer == 0) {
                const auto* label = dynamic_cast<const TVRNLabel*>(child);
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->Text(), run.Text);
            } else {
                const auto* choice = dynamic_cast<const TVRNChoice*>(child);
                ASSERT_NE(choice, nullptr);
                EXPECT_EQ(choice->Text(), run.Text);
                EXPECT_EQ(choice->Answer, run.Answer);
                ++answers;
            }
        }
        // ChoiceCount counts the answer lines only, not the labels.
        EXPECT_EQ(dialog->ChoiceCount, answers);
    }
}

TEST_F(TalkDialogTest, TheHeightFitsTheTextTheFaceAndTheScroll) {
    const std::string longText(3000, 'w');
    // The height of one wrapped line in the face column, from which the expected heights are
    // built.
    const int line = TextHeight("x", Width - 180);
    const struct {
        std::string Page;
        int Height;
    } cases[] = {
        // Two lines of text: the face with its name is taller.
        {"<1>Hail.", 40 + 95 + 40},
        {"<1>Hail.<CHOICE>Hail<ENDCHOICE><CHOICE>Go<ENDCHOICE><CHOICE>Wait<ENDCHOICE>"
         "<CHOICE>Fight<ENDCHOICE><CHOICE>Flee<ENDCHOICE><CHOICE>Pray<ENDCHOICE>",
         std::max(40 + 7 * line, 40 + 95) + 40},
        // Shorter than both rolls together.
        {"<0>.", 2 * Cap},
        {"<0>" + longText, MaxHeight},
    };
    // Guards the one-character case: text plus both margins must stay below the two rolls, so that
    // 2 * Cap is the result of the lower bound and not of the text.
    ASSERT_LT(40 + line + 40, 2 * Cap);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Page.substr(0, 40));
        EXPECT_EQ(Open(c.Page)->Height(), c.Height);
    }
}

TEST_F(TalkDialogTest, APageWithoutSpeakerOrWithAnOpenAnswerIsRefused) {
    const struct {
        const char* Page;
        const char* Message;
    } cases[] = {
        {"Hello", "TTalkDialog: talker missing!"},
        {"", "TTalkDialog: talker missing!"},
        {"<3>Hello", "TTalkDialog: talker missing!"},
        {"<0>Pick<CHOICE>one", "TTalkDialog: <EndChoice> not found!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Page);
        // A dialog on the stack: SetPage is expected to throw before anything is shown.
        TTalkDialog dialog(&Windows);
        try {
            dialog.SetPage(Speaker, "Mira", c.Page, "Aldo", Hero);
            // Reached only if SetPage accepted the page.
            ADD_FAILURE() << "no exception";
        } catch (const ClassLib::Exception& e) {
            EXPECT_EQ(e.Message, c.Message);
        }
    }
}

TEST_F(TalkDialogTest, TheFaceIsHeldWhileTheDialogLives) {
    const auto references = [] {
        const Gfx::TSpriteList& library = Data2::GlobalData->CreatureLibrary;
        // The reference count of the speaker's face entry in the creature library.
        return library.Directory()[size_t(library.IndexOf(SpeakerFace))].References;
    };
    auto* dialog = new TTalkDialog(&Windows);
    // A page with face 1 needs only the speaker; the hero's name and sprite may be empty.
    dialog->SetPage(Speaker, "Mira", "<1>Hail.", "", nullptr);
    EXPECT_EQ(references(), 1);
    // The dialog holds the library's sprite, not the one passed in, and that raises the entry's
    // count to 1.
    EXPECT_NE(dialog->Face, Speaker);
    delete dialog;
    EXPECT_EQ(references(), 0);
}

TEST_F(TalkDialogTest, AClickOnAnAnswerPostsItForTheLocalPlayerOnTurnOnly) {
    TTalkDialog* dialog = Open("<1>Will you help?<CHOICE>Yes<ENDCHOICE><CHOICE>No<ENDCHOICE>");
    // Child 2 is the second answer, "No", which is numbered 2001.
    const DXWin::TDXControl& second = *dialog->Child(2);
    ClickOn(second);
    ExpectAction(Take(Player(Red)), Answer(2001));
    // Posting never waits: a busy slot keeps its action.
    Player(Red).PostAction(false, RawAction(acReport, 5));
    ClickOn(second);
    ExpectAction(Take(Player(Red)), RawAction(acReport, 5));

    // A hidden dialog ignores clicks.
    dialog->Hidden = true;
    ClickOn(second);
    EXPECT_FALSE(Player(Red).HasPendingAction());
    dialog->Hidden = false;
    // With a computer on turn a click posts nothing, neither for blue nor for the local red
    // player.
    OnTurn(Blue);
    ClickOn(second);
    EXPECT_FALSE(Player(Blue).HasPendingAction());
    EXPECT_FALSE(Player(Red).HasPendingAction());
    // A click beside the answers continues nothing on a page that asks.
    OnTurn(Red);
    // Child 0 is the question label; on a page that has answers, neither a click there nor Escape
    // or Space posts anything.
    ClickOn(*dialog->Child(0));
    for (const Win32::UINT key : {27u, 32u})
        Key(key);
    EXPECT_FALSE(Player(Red).HasPendingAction());
}

TEST_F(TalkDialogTest, AClickOrEscapeOrSpaceContinuesAPageWithoutAnswers) {
    TTalkDialog* dialog = Open("<1>The bridge is out.");
    ClickOn(*dialog->Child(0));
    // A page without answers continues with the value 1.
    ExpectAction(Take(Player(Red)), Answer(1));
    // A click beside the page is no click on it.
    const Win32::RECT page = dialog->GetScreenRect();
    // Makes sure (2, 2) lies outside the dialog before clicking there.
    ASSERT_GT(page.left, 2);
    ClickAt(2, 2);
    EXPECT_FALSE(Player(Red).HasPendingAction());
    for (const Win32::UINT key : {27u, 32u}) {
        SCOPED_TRACE(key);
        Key(key);
        ExpectAction(Take(Player(Red)), Answer(1));
    }
    // Any key other than Escape or Space is ignored.
    Key('A');
    EXPECT_FALSE(Player(Red).HasPendingAction());
    dialog->Hidden = true;
    Key(32);
    EXPECT_FALSE(Player(Red).HasPendingAction());
    // Answered, it takes nothing more.
    dialog->Hidden = false;
    // Once the answer is set, keys post nothing more.
    ASSERT_TRUE(dialog->SetAnswer(1));
    Key(32);
    EXPECT_FALSE(Player(Red).HasPendingAction());
}

TEST_F(TalkDialogTest, OnlyAnAnswerThePageOffersEndsTheDialog) {
    TTalkDialog* asking = Open("<0>Which?<CHOICE>A<ENDCHOICE><CHOICE>B<ENDCHOICE>");
    // On a page offering 2000 and 2001, the continue value 1 and all other values are refused, and
    // ModalResult stays 0.
    for (const int32_t refused : {0, 1, 1999, 2002, -1})
        EXPECT_FALSE(asking->SetAnswer(refused)) << refused;
    EXPECT_EQ(asking->ModalResult(), 0);
    EXPECT_TRUE(asking->Offers(2001));
    EXPECT_TRUE(asking->SetAnswer(2001));
    EXPECT_EQ(asking->ModalResult(), 2001);
    EXPECT_TRUE(asking->Done());
    // One answer per page.
    EXPECT_FALSE(asking->Offers(2000));
    EXPECT_FALSE(asking->SetAnswer(2000));
    EXPECT_EQ(asking->ModalResult(), 2001);

    TTalkDialog* telling = Open("<0>Night falls.");
    // A page without answers refuses 2000 and accepts only 1.
    EXPECT_FALSE(telling->SetAnswer(2000));
    EXPECT_TRUE(telling->SetAnswer(1));
    EXPECT_EQ(telling->ModalResult(), 1);
}

TEST_F(TalkDialogTest, AComputerPlayersPageWaitsForTheGamesAnswerAndDrawsNothing) {
    OnTurn(Blue);
    // The seed is recorded so the test can show that the dialog left the computer players' random
    // numbers untouched.
    const Base::TRandomSeed seed{0x12345678, 0x9ABC};
    Base::AIRandomSeed = seed;
    TTalkDialog* dialog = Open("<1>Yield?<CHOICE>A<ENDCHOICE><CHOICE>B<ENDCHOICE>");
    // Five ticks pass, and the dialog neither posts for blue nor ends by itself.
    for (int i = 0; i < 5; ++i)
        Windows.Tick();
    EXPECT_FALSE(Player(Blue).HasPendingAction());
    EXPECT_EQ(Base::AIRandomSeed.Low, seed.Low);
    EXPECT_EQ(Base::AIRandomSeed.High, seed.High);
    EXPECT_FALSE(dialog->Done());
    // An answer set from outside, as the game would, is still accepted.
    EXPECT_TRUE(dialog->SetAnswer(2001));
}

TEST_F(TalkDialogTest, WithoutAScenarioOrAGameTheDialogCloses) {
    TTalkDialog* dialog = Open("<0>The end.");
    // After the scenario is gone, the next tick ends the dialog with result 0.
    Main::Game->Scenario.reset();
    Windows.Tick();
    EXPECT_TRUE(dialog->Done());
    EXPECT_EQ(dialog->ModalResult(), 0);

    TTalkDialog* orphan = Open("<0>Nobody reads this.");
    // With no PlayerOnTurn at all, the dialog also ends at the next tick.
    orphan->PlayerOnTurn = nullptr;
    Windows.Tick();
    EXPECT_TRUE(orphan->Done());
}

TEST_F(TalkDialogTest, TheFaceItsFrameAndTheNameAreDrawnOnTheUnrolledScroll) {
    Main::GameView = Main::Game.get();
    TTalkDialog* dialog = Open("<1>The ford is held by the river folk. Will you pay their toll "
                               "or fight your way across?<CHOICE>Pay the toll.<ENDCHOICE>"
                               "<CHOICE>Fight.<ENDCHOICE>");
    // Fully unrolled after twice its height in milliseconds.
    TickAt(2000, 0);
    TickAt(2000, uint32_t(2 * dialog->Height() + 10));
    // Pixels are checked only once the unroll animation is idle, so they show the final scroll.
    ASSERT_EQ(dialog->AnimationState(), Main::asIdle);
    DrawFrame();
    SaveFrame("talk-dialog");
    const Win32::RECT bounds = dialog->GetScreenRect();
    const int faceX = bounds.left + dialog->FaceOffset, faceY = bounds.top + dialog->TopMargin;
    // The library's sprites are told apart by their colour.
    const uint16_t face = Gfx::PackColor565((FaceColour + 8 * SpeakerFace) & 0xFFFFFF);
    EXPECT_NE(At(faceX + 40, faceY + 40), Paper);
    // No pixel of the face colour falls outside the 80 x 80 box, and more than 6000 of its 6400
    // pixels have that colour.
    EXPECT_EQ(CountInsideOutside(face, {faceX, faceY, faceX + 80, faceY + 80}).second, 0);
    EXPECT_GT(CountInsideOutside(face, {faceX, faceY, faceX + 80, faceY + 80}).first, 6000);
    // Two pixels left of the face lies the frame.
    EXPECT_EQ(At(faceX - 2, faceY + 40), Gfx::PackColor565(FrameColour & 0xFFFFFF));
    // The name in black under the face, centred on its middle.
    int nameInk = 0;
    // Counts black pixels in the band 85 to 99 pixels below the face's top.
    for (int y = faceY + 85; y < faceY + 100; ++y)
        for (int x = faceX; x < faceX + 80; ++x)
            nameInk += At(x, y) == 0 ? 1 : 0;
    EXPECT_GT(nameInk, 10);
    // The answers stand right of the face.
    const Win32::RECT answer = dialog->Child(1)->GetScreenRect();
    // The text column starts 100 pixels right of the face: FaceOffset 40 plus 100 gives the 140 of
    // the layout test.
    EXPECT_EQ(answer.left, faceX + 100);

    // A hidden dialog draws nothing, so the whole 800 x 600 screen stays paper.
    dialog->Hidden = true;
    DrawFrame();
    EXPECT_EQ(CountInsideOutside(Paper, {0, 0, 800, 600}).first, 800 * 600);
}

} // namespace
