// The diary writes the player's tasks with their marked pieces coloured by the quests'
// variables, groups quests by hero, still opens over a faulty mark, turns its sections
// two pages at a time and reads the game's keys.
#include "ui/game/DiaryDialog.h"
#include "engine/graphics/GfxPixels.h"
#include "game/script/QuestObjective.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TinyWorld.h"
#include "tests/ui/widgets/GameWidgetFixture.h"
#include "ui/game/Game.h"
#include "ui/game/SpellBookTab.h"
#include "ui/widgets/WidgetArt.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Main;
using GameData::TQuestObjective;

// Fixture for drawing the diary over the tiny world with player 0 on turn. Tasks made here get
// rising IDs and are stored in the scenario's quest list, which owns them.
class Diary : public GameWidgetDrawingTest {
protected:
    // Registers the diary's text font at size 12, the book picture at 568 by 400 with BookStages
    // stages, and four 34 by 44 sprites in slots 1098 to 1101. It then makes player 0 the player
    // on turn, because the diary writes only that player's tasks.
    Diary() {
        UseFont(TDiaryDialog::TextFont, 12);
        UsePictures({{pgBook, 568, 400, BookStages}});
        for (int slot = 1098; slot <= 1101; ++slot)
            UseSprite(slot, 34, 44);
        Scenario.CurrentPlayerIndex = 0;
        Scenario.CurrentPlayer = Scenario.PlayerAt(0);
    }

    // Binds the task to the scenario before it is added, and returns a reference to the stored
    // object. By default the task is active, has no hero, has order 0 and belongs to player 0. The
    // reference goes stale once Scenario.Quests is cleared.
    TQuestObjective& AddTask(int32_t type, const std::string& text,
                             int32_t state = GameData::qsActive, const std::string& hero = "",
                             int32_t order = 0, int32_t player = 0) {
        auto task = std::make_unique<TQuestObjective>();
        task->ID = ++FLastID;
        task->SetScenario(&Scenario);
        task->Type = type;
        task->Text = text;
        task->State = state;
        task->HeroName = hero;
        task->GivenOrder = order;
        task->Player = player;
        return *static_cast<TQuestObjective*>(Scenario.Quests.Add(std::move(task)));
    }
    // Shorthand for a task of type qtQuest, always owned by player 0.
    TQuestObjective& AddQuest(const std::string& text, int32_t state = GameData::qsActive,
                              const std::string& hero = "", int32_t order = 0) {
        return AddTask(GameData::qtQuest, text, state, hero, order);
    }

    // Written and shown, open at the centre of the screen.
    TDiaryDialog* OpenDiary() {
        // The caller owns the returned diary and must delete it. ProcessRequests lets the window
        // list act on the show request, and the 300 tick runs the book's opening animation. The
        // expectation proves the animation reached its last stage before any input is sent.
        auto* diary = new TDiaryDialog(&Windows);
        diary->SetScenario(&Scenario);
        diary->Show();
        Windows.ProcessRequests();
        TickAt(Clock.Now(), 300);
        EXPECT_EQ(diary->Stage(), BookStages - 1);
        return diary;
    }

    // The section's words in order with their colours as written (0x00RRGGBB).
    using TWords = std::vector<std::pair<std::string, uint32_t>>;
    // Flattens a written section into word and colour pairs, so a whole section compares in one
    // EXPECT_EQ and a mismatch prints every word.
    static TWords Words(const Gfx::TColorText& text) {
        TWords words;
        for (int i = 0; i < text.Count(); ++i)
            words.emplace_back(text[i].Text, text[i].Colour);
        return words;
    }
    // Colours are stored packed as 565, so expected colours must go through the same packing to
    // compare equal.
    static uint32_t Colour(uint32_t rgb) { return Gfx::PackColor565(rgb); }
    static TWords Plain(const std::vector<std::string>& texts, uint32_t rgb) {
        TWords words;
        for (const std::string& text : texts)
            words.emplace_back(text, Colour(rgb));
        return words;
    }
    // Takes a by value, so each join copies the left list and leaves the caller's lists unchanged.
    static TWords Joined(TWords a, const TWords& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // World owns the scenario, and Scenario is a reference into it. It must be declared after
    // World so that World is built first.
    TestSupport::TTinyWorld World;
    GameData::TScenario& Scenario = *World.Scenario;

private:
    // Starts at 0, so the first task gets ID 1. Quests.Clear never resets it, so IDs keep rising
    // across the cases of one test.
    uint32_t FLastID = 0;
};

// In each case, the task's piece between the two <3> marks takes its colour from local 3 of the
// task's check, and Rest is the colour of every other word. An active task colours the piece by
// sign: 0 gives plain, 5 gives positive, -1 gives negative. A completed or failed task colours the
// whole entry by its state whatever the variable, so completed with -1 is still all positive.
TEST_F(Diary, MarkedPiecesTakeTheColourOfTheirVariableAndFinishedTasksOneColour) {
    const struct {
        int32_t State, Variable;
        uint32_t Piece, Rest;
    } cases[] = {
        {GameData::qsActive, 0, DiaryPlainColour, DiaryPlainColour},
        {GameData::qsActive, 5, DiaryPositiveColour, DiaryPlainColour},
        {GameData::qsActive, -1, DiaryNegativeColour, DiaryPlainColour},
        {GameData::qsCompleted, -1, DiaryPositiveColour, DiaryPositiveColour},
        {GameData::qsFailed, 5, DiaryNegativeColour, DiaryNegativeColour},
    };
    const uint32_t heading = Colour(TGame::PlayerColor(0));
    for (const auto& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.State) + ", variable " +
                     std::to_string(c.Variable));
        // Clears the list so each case writes exactly one task.
        Scenario.Quests.Clear();
        TQuestObjective& quest =
            AddTask(GameData::qtObjective, "Bring <3>the red stone<3> home", c.State);
        quest.Check.Locals[3] = c.Variable;
        // A fresh diary writes its sections on SetScenario; Section can be read without showing
        // the window.
        TDiaryDialog diary(&Windows);
        diary.SetScenario(&Scenario);
        // An entry is written with a leading '-' and split into words. So the case active/5 gives
        // "-Bring" plain, "the red stone" positive, and "home" plain, all after the heading in the
        // player's colour.
        const TWords expected = Joined(Joined({{"Objectives", heading}, {"-Bring", Colour(c.Rest)}},
                                              Plain({"the", "red", "stone"}, c.Piece)),
                                       Plain({"home"}, c.Rest));
        EXPECT_EQ(Words(diary.Section(dsObjectives)), expected);
    }
}

TEST_F(Diary, AFaultyMarkIsLoggedOnceAndItsEntryShownWithoutMarksInBlack) {
    const struct {
        const char* Text;
        const char* Error;
        std::vector<std::string> Shown;
    } cases[] = {
        {"a <32>b<32> c", "TDiaryDialog: Index out of range!", {"-a", "b", "c"}},
        {"a <x>b<x> c", "TDiaryDialog: Index out of range!", {"-a", "b", "c"}},
        {"a <3>b<4> c", "TDiaryDialog: Variables don't match!", {"-a", "b", "c"}},
        {"a <3 b", "TDiaryDialog: Could not find '>'!", {"-a"}},
        {"a <3>b<3 c", "TDiaryDialog: Could not find '>'!", {"-a", "b"}},
        {"a <3>b c", "TDiaryDialog: Could not find '<'!", {"-a", "b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        Scenario.Quests.Clear();
        TQuestObjective& quest = AddQuest(c.Text, GameData::qsActive, "Aldo");
        quest.Check.Locals[3] = 5;
        // A well-formed quest with order 1 follows the faulty one under the same hero. This shows
        // that a fault does not spoil the entries written after it.
        AddQuest("fine <3>one<3>", GameData::qsActive, "Aldo", 1).Check.Locals[3] = 5;

        // NextPiece reads the entry as the diary writes it, with the leading '-'. The loop takes
        // pieces until one throws, and ErrorOf returns that exception's message.
        const std::string entry = "-" + quest.Text;
        std::string_view text = entry;
        EXPECT_EQ(TestSupport::ErrorOf([&] {
                      while (!text.empty())
                          NextPiece(quest, text);
                  }),
                  c.Error);

        // Captures stderr while the sections are written. find equal to rfind means the error text
        // appears at most once. Both are also npos when it is missing, so the EXPECT_NE is needed
        // to prove it appears at all.
        testing::internal::CaptureStderr();
        TDiaryDialog diary(&Windows);
        EXPECT_NO_THROW(diary.SetScenario(&Scenario));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find(c.Error), log.rfind(c.Error));
        EXPECT_NE(log.find(c.Error), std::string::npos) << log;

        const uint32_t heading = Colour(TGame::PlayerColor(0));
        // The faulty entry is shown in plain colour with its marks stripped. For "a <3 b" the
        // unclosed mark drops the rest, leaving only "-a". The quest after it still colours "one"
        // positive, since its local 3 is 5.
        const TWords expected = Joined(
            Joined({{"Quests", heading}, {"Aldo", heading}}, Plain(c.Shown, DiaryPlainColour)),
            Joined(Plain({"-fine"}, DiaryPlainColour), Plain({"one"}, DiaryPositiveColour)));
        EXPECT_EQ(Words(diary.Section(dsQuests)), expected);
    }
    // StripMarks removes each span from '<' to the next '>' and everything after an unclosed '<'.
    // Traced: "x", then "<1>" is dropped, "y", "<<2>" is dropped leaving ">", "z", and "<open" is
    // dropped, giving "xy>z".
    EXPECT_EQ(StripMarks("x<1>y<<2>>z<open"), "xy>z");
}

TEST_F(Diary, TasksAreTheShownOnesOfThePlayerOnTurnInQuestOrderWithQuestsGroupedByHero) {
    // The quests are added out of order. Aldo's come out first although a Bera quest was added
    // first and has the lowest order. Within Bera, b1 (active, order 7) precedes b2 (failed, order
    // 1), so order alone does not decide.
    AddQuest("b2", GameData::qsFailed, "Bera", 1);
    AddQuest("a3", GameData::qsCompleted, "Aldo", 9);
    AddQuest("b1", GameData::qsActive, "Bera", 7);
    AddQuest("a1", GameData::qsActive, "Aldo", 5);
    AddQuest("a2", GameData::qsActive, "Aldo", 6);
    // The hidden, not-given and other player's quests must all be left out of player 0's list.
    AddQuest("hidden", GameData::qsActive, "Aldo").Hidden = 1;
    AddQuest("not given", GameData::qsNotGiven, "Aldo");
    AddTask(GameData::qtQuest, "another player's", GameData::qsActive, "Aldo", 0, 1);
    // Objectives ignore the hero's name.
    AddTask(GameData::qtObjective, "o3", GameData::qsCompleted, "A", 1);
    AddTask(GameData::qtObjective, "o2", GameData::qsActive, "A", 8);
    AddTask(GameData::qtObjective, "o1", GameData::qsActive, "Z", 2);

    const auto names = [](const std::vector<const TQuestObjective*>& tasks) {
        std::vector<std::string> texts;
        for (const TQuestObjective* task : tasks)
            texts.push_back(task->Text);
        return texts;
    };
    EXPECT_EQ(names(DiaryTasks(Scenario, GameData::qtQuest, 0)),
              (std::vector<std::string>{"a1", "a2", "a3", "b1", "b2"}));
    EXPECT_EQ(names(DiaryTasks(Scenario, GameData::qtObjective, 0)),
              (std::vector<std::string>{"o1", "o2", "o3"}));
    // Player 1 sees only its own quest, whatever the hero.
    EXPECT_EQ(names(DiaryTasks(Scenario, GameData::qtQuest, 1)),
              (std::vector<std::string>{"another player's"}));

    TDiaryDialog diary(&Windows);
    diary.SetScenario(&Scenario);
    std::vector<std::string> written;
    for (const auto& word : Words(diary.Section(dsQuests)))
        written.push_back(word.first);
    // Each hero's name is written once as a subheading, with that hero's entries after it.
    EXPECT_EQ(written, (std::vector<std::string>{"Quests", "Aldo", "-a1", "-a2", "-a3", "Bera",
                                                 "-b1", "-b2"}));
    // The player on turn decides.
    Scenario.CurrentPlayerIndex = 1;
    diary.SetScenario(&Scenario);
    // The four words are "Quests", "Aldo", "-another" and "player's".
    EXPECT_EQ(Words(diary.Section(dsQuests)).size(), 4u);
}

TEST_F(Diary, NotesAndConversationsOpenOnTheirNewestPagesAndTurnByKeysAndEdges) {
    // 60 lines each of notes and conversation make both sections span several openings.
    for (int i = 0; i < 60; ++i) {
        World.Player(0).Texts1.Add("note " + std::to_string(i));
        World.Player(0).Texts2.Add("said " + std::to_string(i));
    }
    TDiaryDialog* diary = OpenDiary();
    // These points lie 10 pixels inside the book's left and right edges, where a click turns the
    // page back or forward.
    const int left = diary->X() + 10, right = diary->X() + diary->Width() - 10;
    const int middleY = diary->Y() + 200;

    // The objectives are shorter than a page: nothing turns.
    EXPECT_EQ(diary->CurrentTab(), dsObjectives);
    // PageCount is the index of the last page, so a section within one page has 0. Every turn, by
    // click or key, must then leave the page at 0 and show no hint.
    EXPECT_EQ(diary->PageCount(), 0);
    ClickAt(right, middleY);
    Key(Win32::VK_NEXT);
    Key(Win32::VK_END);
    EXPECT_EQ(diary->Page(), 0);
    MoveTo(right, middleY);
    EXPECT_EQ(std::string(diary->Hint()), "");

    Key(Win32::VK_F3);
    ASSERT_EQ(diary->CurrentTab(), dsNotes);
    // Page is the index of a two-page opening, so the newest opening is PageCount / 2. For
    // example, 3 pages give PageCount 2 and openings 0 and 1.
    const int last = diary->PageCount() / 2;
    ASSERT_GE(last, 1);
    EXPECT_EQ(diary->Page(), last);
    EXPECT_TRUE(diary->Tab(dsNotes)->Selected());
    EXPECT_FALSE(diary->Tab(dsObjectives)->Selected());
    MoveTo(right, middleY);
    EXPECT_EQ(std::string(diary->Hint()), "");
    // Turning past the newest opening is ignored, and no forward hint is shown there.
    diary->NextPage();
    EXPECT_EQ(diary->Page(), last);
    MoveTo(left, middleY);
    EXPECT_EQ(std::string(diary->Hint()), "Previous page [PgUp]");
    ClickAt(left, middleY);
    EXPECT_EQ(diary->Page(), last - 1);
    ClickAt(right, middleY);
    EXPECT_EQ(diary->Page(), last);
    Key(Win32::VK_HOME);
    EXPECT_EQ(diary->Page(), 0);
    MoveTo(left, middleY);
    EXPECT_EQ(std::string(diary->Hint()), "");
    MoveTo(right, middleY);
    EXPECT_EQ(std::string(diary->Hint()), "Next page [PgDown]");
    Key(Win32::VK_PRIOR);
    EXPECT_EQ(diary->Page(), 0);
    Key(Win32::VK_NEXT);
    EXPECT_EQ(diary->Page(), 1);
    Key(Win32::VK_END);
    EXPECT_EQ(diary->Page(), last);
    // With Alt the key is not the diary's.
    Send(Win32::WM_KEYDOWN, Win32::VK_HOME, Win32::LParamFromBits(0x20000001));
    EXPECT_EQ(diary->Page(), last);

    // Selecting the tab shown keeps the page.
    Key(Win32::VK_HOME);
    Key(Win32::VK_F3);
    EXPECT_EQ(diary->Page(), 0);
    Key(Win32::VK_F2);
    EXPECT_EQ(diary->CurrentTab(), dsQuests);
    EXPECT_EQ(diary->Page(), 0);
    Key(Win32::VK_F4);
    EXPECT_EQ(diary->CurrentTab(), dsConversations);
    // Conversations, like notes, open on their newest opening.
    EXPECT_EQ(diary->Page(), diary->PageCount() / 2);
    EXPECT_GE(diary->Page(), 1);
    Key(Win32::VK_F1);
    EXPECT_EQ(diary->CurrentTab(), dsObjectives);
    // A click on a tab selects it.
    ClickAt(diary->X() + 375 + 17, diary->Y() + 392);
    EXPECT_EQ(diary->CurrentTab(), dsQuests);
    // Neither tab keys nor clicks close the diary.
    EXPECT_FALSE(diary->Done());
    delete diary;
}

TEST_F(Diary, ASectionThatFillsItsLastPageExactlyHasNoEmptyPageAfterIt) {
    TDiaryDialog diary(&Windows);
    // The number of lines on one page is the page height divided by the cell height of UI font 3.
    const int lines = diary.PageHeight() / Data2::GlobalData->UIFonts[3]->CellHeight();
    // The heading and one line per note.
    const struct {
        int Lines, PageCount;
    } cases[] = {{1, 0}, {lines, 0}, {lines + 1, 1}, {2 * lines, 1}, {2 * lines + 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Lines) + " lines");
        ClassLib::TStringList& notes = World.Player(0).Texts1;
        notes.Clear();
        // Starts at 1 because the heading takes the first line.
        for (int i = 1; i < c.Lines; ++i)
            notes.Add("note " + std::to_string(i));
        diary.SetScenario(&Scenario);
        diary.SelectTab(dsNotes);
        // Guards the line count itself, so a wrong line height fails here rather than showing up
        // as a wrong page count.
        ASSERT_EQ(diary.Section(dsNotes).GetHeight(), c.Lines * diary.PageHeight() / lines);
        EXPECT_EQ(diary.PageCount(), c.PageCount);
        // The diary opens on its newest opening, PageCount / 2.
        EXPECT_EQ(diary.Page(), c.PageCount / 2);
    }
}

TEST_F(Diary, EscEnterAndARightClickClose) {
    const struct {
        const char* Name;
        std::function<void(const TDiaryDialog&)> Close;
    } closers[] = {
        {"Esc", [this](const TDiaryDialog&) { Key(Win32::VK_ESCAPE); }},
        {"Enter", [this](const TDiaryDialog&) { Key(Win32::VK_RETURN); }},
        {"right click",
         [this](const TDiaryDialog& d) {
             // The right click lands inside the book, away from the page edges and the tabs.
             Mouse(Win32::WM_RBUTTONDOWN, d.X() + 200, d.Y() + 200, Win32::MK_RBUTTON);
         }},
    };
    for (const auto& c : closers) {
        SCOPED_TRACE(c.Name);
        TDiaryDialog* diary = OpenDiary();
        c.Close(*diary);
        EXPECT_TRUE(diary->Done());
        // Each closer ends the dialog with modal result 1.
        EXPECT_EQ(diary->ModalResult(), 1);
        delete diary;
    }
}

TEST_F(Diary, TheSectionIsDrawnOnTwoClippedPagesAndTheConversationLogNumbersThem) {
    ClassLib::TStringList& said = World.Player(0).Texts2;
    // One note gives the notes section text for the last check.
    World.Player(0).Texts1.Add("The well is dry.");
    TDiaryDialog* diary = OpenDiary();
    // An odd number of pages, so that the last opening has no right page.
    for (int i = 0; diary->PageCount() < 2 || diary->PageCount() % 2 != 0; ++i) {
        said.Add("Page " + std::to_string(i) + " of what was said at the well");
        diary->SetScenario(&Scenario);
        diary->SelectTab(dsConversations);
    }
    const int x = diary->X(), y = diary->Y(), height = diary->PageHeight();
    // Builds a screen rectangle PageWidth wide at a page's origin, spanning from top to bottom
    // relative to the diary's position.
    const auto at = [&](Win32::POINT origin, int top, int bottom) {
        return Win32::RECT{x + origin.x, y + top, x + origin.x + TDiaryDialog::PageWidth,
                           y + bottom};
    };
    const Win32::POINT leftPage = TDiaryDialog::LeftPageOrigin;
    const Win32::POINT rightPage = TDiaryDialog::RightPageOrigin;
    const Win32::RECT leftText = at(leftPage, leftPage.y, leftPage.y + height);
    const Win32::RECT rightText = at(rightPage, rightPage.y, rightPage.y + height);
    const Win32::RECT leftNumber = at(leftPage, 68, leftPage.y);
    const Win32::RECT rightNumber = at(rightPage, 63, rightPage.y);
    // Counts the black pixels inside r. blackOutside subtracts the four areas from the whole 800
    // by 600 screen, so a nonzero result means text was drawn outside the pages or their numbers.
    const auto black = [&](const Win32::RECT& r) { return CountInsideOutside(0, r).first; };
    const auto blackOutside = [&] {
        return CountInsideOutside(0, {0, 0, 800, 600}).first - black(leftText) - black(rightText) -
               black(leftNumber) - black(rightNumber);
    };

    // The first opening has text and a number on both pages.
    Key(Win32::VK_HOME);
    DrawFrame();
    EXPECT_GT(black(leftText), 0);
    EXPECT_GT(black(rightText), 0);
    EXPECT_GT(black(leftNumber), 0);
    EXPECT_GT(black(rightNumber), 0);
    EXPECT_EQ(blackOutside(), 0);

    // The last opening has only a left page, so the right text and number areas stay empty.
    Key(Win32::VK_END);
    DrawFrame();
    SaveFrame("diary-conversations");
    EXPECT_GT(black(leftText), 0);
    EXPECT_EQ(black(rightText), 0);
    EXPECT_GT(black(leftNumber), 0);
    EXPECT_EQ(black(rightNumber), 0);
    EXPECT_EQ(blackOutside(), 0);

    // Other sections carry no page numbers.
    Key(Win32::VK_F3);
    DrawFrame();
    SaveFrame("diary-notes");
    EXPECT_GT(black(leftText), 0);
    EXPECT_EQ(black(leftNumber), 0);
    delete diary;
}

} // namespace
