// The main menu on a game over the tiny world, headless: clicks and keys through the
// scripted queue, the save folder and "vrn.ini" in a temporary folder, saving and loading
// through stand-ins that write and read slot files as the game would.
#include "ui/frontend/MainMenu.h"

#include "engine/core/Base.h"
#include "engine/core/CryptoStream.h"
#include "engine/widgets/DXListBox.h"
#include "game/world/data/DataArchives.h"
#include "game/world/scenario/GameSettings.h"
#include "platform/classlib/Streams.h"
#include "tests/support/TempDir.h"
#include "tests/ui/game/GameFixture.h"
#include "ui/game/GameSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using namespace FrontEnd;
namespace fs = std::filesystem;

class MainMenuTest : public GameTest {
protected:
    MainMenuTest() {
        FOldProgramPath = Base::ProgramPath;
        FOldSavePath = Data2::SavePath;
        Base::ProgramPath = Dir.Path();
        fs::create_directories(Dir.File("Save"));
        Data2::SavePath = Dir.File("Save") + "/";
        Data.Global().LevelCount = 3;
        Menu = new TMainMenu(&Windows); // the window system's, taken back at the end
        Menu->SetGame(Game.get());
        Game->Screens.MainMenu = [this](Main::TMenuPage page) { Menu->Run(page); };
        Menu->ReportError = [this](const ClassLib::AnsiString& text) { Errors.push_back(text); };
        Menu->SaveToFile = [this](const ClassLib::AnsiString& name) {
            Saved.push_back(name);
            WriteSave(name, 2, "Saved Here", 0, 1'000'000);
            return true;
        };
        Menu->LoadFromFile = [this](const ClassLib::AnsiString& name, ClassLib::AnsiString& error) {
            Loaded.push_back(name);
            if (!LoadSucceeds)
                error = "Cannot load \"" + name + "\": a stand-in.";
            return LoadSucceeds;
        };
    }
    ~MainMenuTest() override {
        Windows.Remove(Menu);
        delete Menu;
        Base::ProgramPath = FOldProgramPath;
        Data2::SavePath = FOldSavePath;
        GameData::GameSettings = FOldSettings;
    }

    // A slot file as the game writes it, last written at the given time: its header alone,
    // announcing a checksum when checksummed.
    void WriteSave(const std::string& name, int level, const char* levelName, uint8_t levelStart,
                   int64_t time, int turn = 4, int gold = 250, bool checksummed = false) {
        auto header = std::make_unique<Main::TSaveHeader>();
        std::memset(header.get(), 0, sizeof *header);
        std::memcpy(header->Signature, "SAVE", 4);
        header->Level = level;
        Main::SetLevelName(*header, levelName);
        header->Turn = turn;
        header->Gold = gold;
        header->LevelStart = levelStart;
        header->Thumbnail[0] = 0x5A;
        header->Checksummed = checksummed ? 1 : 0;
        {
            Data::TCryptoStream stream(Data2::SavePath + name, ClassLib::fmCreate);
            stream.WriteBuffer(header.get(), sizeof *header);
        }
        SetTime(name, time);
    }
    void SetTime(const std::string& name, int64_t time) {
        fs::last_write_time(Data2::SavePath + name, fs::file_time_type::clock::now() -
                                                        std::chrono::seconds(2'000'000 - time));
    }

    // The menu over a running game, as Escape opens it.
    void OpenOverGame(Main::TMenuPage page = Main::mpMain) {
        TakeWorld();
        Game->StartGame(CampaignParams());
        ASSERT_TRUE(Game->Active);
        Game->OpenMainMenu(page);
        Windows.ProcessRequests();
    }
    void Click(DXWin::TDXControl* control) {
        const Win32::RECT rect = control->GetScreenRect();
        ClickAt(rect.left + 5, rect.top + 5);
        Windows.ProcessRequests();
    }
    void Tick() { Menu->DoTick(); }
    std::vector<std::string> ListedNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < Menu->Saves().Count(); ++i)
            names.push_back(Menu->Saves()[i].FileName);
        return names;
    }

    TestSupport::TempDir Dir;
    TMainMenu* Menu = nullptr;
    std::vector<ClassLib::AnsiString> Errors, Saved, Loaded;
    bool LoadSucceeds = true;

private:
    ClassLib::AnsiString FOldProgramPath, FOldSavePath;
    GameData::TGameSettings FOldSettings = GameData::GameSettings;
};

TEST_F(MainMenuTest, MainPageWithoutAGameOffersOnlyWhatCanBeDone) {
    Menu->Run(Main::mpMain);
    Windows.ProcessRequests();
    Tick();
    EXPECT_TRUE(Menu->Visible());
    EXPECT_EQ(Menu->Page(), Main::mpMain);
    const std::pair<TMainButton, bool> expected[] = {
        {mbNew, true},   {mbResume, false}, {mbMultiplayer, true}, {mbLoad, true},
        {mbSave, false}, {mbOptions, true}, {mbCredits, false},    {mbExit, true},
    };
    for (const auto& [button, enabled] : expected)
        EXPECT_EQ(Menu->MainButton(button)->Enabled(), enabled) << button;
    EXPECT_EQ(Menu->MainButton(mbNew)->Hint(), "Start a new game");
    EXPECT_EQ(Menu->MainButton(mbExit)->Text(), "Exit");
    // Escape has nothing to resume.
    Key(Win32::VK_ESCAPE);
    EXPECT_TRUE(Menu->Visible());

    // The credits once their window is there: shown, then the menu again.
    int credits = 0;
    Game->Screens.Credits = [&] { ++credits; };
    Tick();
    Click(Menu->MainButton(mbCredits));
    EXPECT_EQ(credits, 1);
    EXPECT_TRUE(Menu->Visible());

    Click(Menu->MainButton(mbExit));
    EXPECT_TRUE(App.Quit);
}

TEST_F(MainMenuTest, EscapeAndResumeGoBackToTheRunningGame) {
    OpenOverGame();
    EXPECT_TRUE(Menu->Visible());
    EXPECT_FALSE(Game->Active);
    Tick();
    EXPECT_TRUE(Menu->MainButton(mbResume)->Enabled());
    EXPECT_TRUE(Menu->MainButton(mbSave)->Enabled());
    Key(Win32::VK_ESCAPE);
    EXPECT_FALSE(Menu->Visible());
    EXPECT_TRUE(Game->Active);

    Game->OpenMainMenu(Main::mpMain);
    Windows.ProcessRequests();
    Click(Menu->MainButton(mbResume));
    EXPECT_FALSE(Menu->Visible());
    EXPECT_TRUE(Game->Active);
}

TEST_F(MainMenuTest, EscapeOnTheSaveAndLoadPagesActsAsTheirCancel) {
    WriteSave("02.sav", 2, "Ford of Ash", 0, 600);
    OpenOverGame();
    Menu->ResumeGame();
    Windows.ProcessRequests();
    for (const Main::TMenuPage page : {Main::mpSave, Main::mpLoad}) {
        SCOPED_TRACE(page == Main::mpSave ? "save page" : "load page");
        // Opened from the map (F6, F7): Escape goes back to the game.
        Game->OpenMainMenu(page);
        Windows.ProcessRequests();
        ASSERT_EQ(Menu->Page(), page);
        Tick();
        Key(Win32::VK_ESCAPE);
        EXPECT_FALSE(Menu->Visible());
        EXPECT_TRUE(Game->Active);
        // Opened from the main page: Escape goes back to it, and a second Escape to the game.
        Game->OpenMainMenu(Main::mpMain);
        Windows.ProcessRequests();
        Tick();
        Click(Menu->MainButton(page == Main::mpSave ? mbSave : mbLoad));
        ASSERT_EQ(Menu->Page(), page);
        Tick();
        Key(Win32::VK_ESCAPE);
        EXPECT_TRUE(Menu->Visible());
        EXPECT_EQ(Menu->Page(), Main::mpMain);
        Tick();
        Key(Win32::VK_ESCAPE);
        EXPECT_FALSE(Menu->Visible());
        EXPECT_TRUE(Game->Active);
    }
    EXPECT_TRUE(Saved.empty());
    EXPECT_TRUE(Loaded.empty());
}

TEST_F(MainMenuTest, SlotsAreListedNewestFirstWithTheEmptySlotAndTheAutosaves) {
    WriteSave("autosave.sav", 1, "The Quiet Vale", 0, 500);
    WriteSave("auto02.sav", 2, "Ford of Ash", 1, 900);
    WriteSave("03.sav", 1, "The Quiet Vale", 0, 700, 12, 1234);
    WriteSave("09.sav", 7, "A Level Long Gone", 0, 100);
    // Not slots, or not saved games.
    WriteSave("7.sav", 1, "x", 0, 800);
    WriteSave("007.sav", 1, "x", 0, 800);
    WriteSave("game.sav", 1, "x", 0, 800);
    std::ofstream(Data2::SavePath + "04.sav") << "not a saved game";
    OpenOverGame(Main::mpSave);

    ASSERT_EQ(Menu->Page(), Main::mpSave);
    EXPECT_EQ(ListedNames(),
              (std::vector<std::string>{"auto02.sav", "03.sav", "autosave.sav", "09.sav"}));
    // Slots 0 (autosave), 2 and 3 are taken; 1 is the first free one.
    EXPECT_EQ(Menu->Saves().FirstFreeSlot(), 1);
    DXWin::TDXListBox& list = *Menu->SlotList(Main::mpSave);
    EXPECT_EQ(list.ItemCount(), 5);
    EXPECT_EQ(Menu->RecordOfRow(0), -1);
    EXPECT_EQ(Menu->SlotRowText(-1)[0], "Empty slot");
    EXPECT_EQ(Menu->SlotRowText(0)[1], "[autosave]  Gold: 250");
    // The autosave of each turn's start is labelled so, with its turn.
    EXPECT_EQ(Menu->SlotRowText(2)[0], "Level: 1. The Quiet Vale");
    EXPECT_EQ(Menu->SlotRowText(2)[1], "[autosave] Turn: 4  Gold: 250");
    EXPECT_EQ(Menu->SlotRowText(1)[0], "Level: 1. The Quiet Vale");
    EXPECT_EQ(Menu->SlotRowText(1)[1], "Turn: 12  Gold: 1234");
    EXPECT_EQ(Menu->SlotRowText(3)[1], "Unreadable: the campaign has no level 7");

    // The empty row: saving yes, deleting no. A level's start save: neither.
    Tick();
    EXPECT_TRUE(Menu->OkButton(Main::mpSave)->Enabled());
    EXPECT_FALSE(Menu->DeleteButton(Main::mpSave)->Enabled());
    list.SetSelection(1);
    Tick();
    EXPECT_FALSE(Menu->OkButton(Main::mpSave)->Enabled());
    EXPECT_FALSE(Menu->DeleteButton(Main::mpSave)->Enabled());
    list.SetSelection(2);
    Tick();
    EXPECT_TRUE(Menu->OkButton(Main::mpSave)->Enabled());
    EXPECT_TRUE(Menu->DeleteButton(Main::mpSave)->Enabled());

    // On the load page the save of a level the campaign lacks cannot be loaded.
    Click(Menu->CancelButton(Main::mpSave)); // opened on the save page: back to the game
    EXPECT_TRUE(Game->Active);
    Game->OpenMainMenu(Main::mpLoad);
    Windows.ProcessRequests();
    Menu->SlotList(Main::mpLoad)->SetSelection(3);
    Tick();
    EXPECT_FALSE(Menu->OkButton(Main::mpLoad)->Enabled());
    Menu->OkButton(Main::mpLoad)->Click();
    EXPECT_TRUE(Loaded.empty());
}

TEST_F(MainMenuTest, SavingWritesTheChosenSlotAndGoesBackToTheGame) {
    WriteSave("autosave.sav", 1, "The Quiet Vale", 0, 500);
    WriteSave("05.sav", 1, "The Quiet Vale", 0, 600);
    OpenOverGame();
    Click(Menu->MainButton(mbSave));
    ASSERT_EQ(Menu->Page(), Main::mpSave);
    EXPECT_FALSE(Menu->MainButton(mbNew)->Enabled()); // the main page waits
    Tick();
    Click(Menu->OkButton(Main::mpSave)); // the empty row: the first free slot
    EXPECT_EQ(Saved, std::vector<ClassLib::AnsiString>{"01.sav"});
    EXPECT_FALSE(Menu->Visible());
    EXPECT_TRUE(Game->Active);

    // Saving over a slot keeps its name; the new save comes first.
    Game->OpenMainMenu(Main::mpSave);
    Windows.ProcessRequests();
    EXPECT_EQ(ListedNames().front(), "01.sav");
    Menu->SlotList(Main::mpSave)->SetSelection(2); // after the empty row and 01
    Tick();
    Click(Menu->OkButton(Main::mpSave));
    EXPECT_EQ(Saved.back(), "05.sav");

    // A save that fails leaves the player on the page, told so.
    Menu->SaveToFile = [](const ClassLib::AnsiString&) { return false; };
    Game->OpenMainMenu(Main::mpSave);
    Windows.ProcessRequests();
    Tick();
    Click(Menu->OkButton(Main::mpSave));
    EXPECT_EQ(Errors, std::vector<ClassLib::AnsiString>{"The game could not be saved."});
    EXPECT_TRUE(Menu->Visible());
    EXPECT_EQ(Menu->Page(), Main::mpSave);

    // A save folder that cannot be made (a read-only data folder): the page lists
    // nothing and the box says why no save is written.
    fs::remove_all(Dir.File("Save"));
    std::ofstream(Dir.File("Save")) << "x";
    Game->OpenMainMenu(Main::mpSave);
    Windows.ProcessRequests();
    Tick();
    EXPECT_TRUE(ListedNames().empty());
    Click(Menu->OkButton(Main::mpSave));
    EXPECT_EQ(Errors.back(), "The game could not be saved: Cannot create the folder of saved "
                             "games \"" +
                                 Data2::SavePath + "\".");
}

TEST_F(MainMenuTest, LoadingAndDeletingWorkOnTheSelectedSlot) {
    WriteSave("02.sav", 2, "Ford of Ash", 0, 600);
    WriteSave("auto02.sav", 2, "Ford of Ash", 1, 500);
    WriteSave("06.sav", 1, "The Quiet Vale", 0, 700);
    OpenOverGame(Main::mpLoad);
    Tick();
    // Deleting the newest: its file and its row go.
    Click(Menu->DeleteButton(Main::mpLoad));
    EXPECT_FALSE(fs::exists(Data2::SavePath + "06.sav"));
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"02.sav", "auto02.sav"}));
    EXPECT_EQ(Menu->SlotList(Main::mpLoad)->ItemCount(), 2);
    // A level's start save is never deleted.
    Menu->SlotList(Main::mpLoad)->SetSelection(1);
    Tick();
    EXPECT_FALSE(Menu->DeleteButton(Main::mpLoad)->Enabled());
    Menu->DeleteSelected();
    EXPECT_TRUE(fs::exists(Data2::SavePath + "auto02.sav"));

    Menu->SlotList(Main::mpLoad)->SetSelection(0);
    Tick();
    Click(Menu->OkButton(Main::mpLoad));
    EXPECT_EQ(Loaded, std::vector<ClassLib::AnsiString>{"02.sav"});
    EXPECT_FALSE(Menu->Visible());
    EXPECT_TRUE(Game->Active);
}

TEST_F(MainMenuTest, AFailedLoadSaysSoAndLeavesThePlayerWhereTheyWere) {
    WriteSave("02.sav", 2, "Ford of Ash", 0, 600);
    OpenOverGame();
    const GameData::TScenario* running = Game->Scenario.get();
    LoadSucceeds = false;
    Click(Menu->MainButton(mbLoad));
    Tick();
    Click(Menu->OkButton(Main::mpLoad));
    EXPECT_EQ(Loaded, std::vector<ClassLib::AnsiString>{"02.sav"});
    EXPECT_EQ(Errors, std::vector<ClassLib::AnsiString>{
                          "Error loading game!\nCannot load \"02.sav\": a stand-in."});
    EXPECT_TRUE(Menu->Visible());
    EXPECT_EQ(Menu->Page(), Main::mpLoad);
    EXPECT_EQ(Game->Scenario.get(), running);
    // Cancel goes back to the main page the player came from, and the game resumes.
    Click(Menu->CancelButton(Main::mpLoad));
    EXPECT_EQ(Menu->Page(), Main::mpMain);
    Key(Win32::VK_ESCAPE);
    EXPECT_TRUE(Game->Active);
}

TEST_F(MainMenuTest, ADamagedSaveIsNamedInTheErrorTheLoadPageShows) {
    // Listed, since its header is whole, but it lacks the checksum the header announces.
    WriteSave("02.sav", 2, "Ford of Ash", 0, 600, 4, 250, true);
    OpenOverGame();
    const GameData::TScenario* running = Game->Scenario.get();
    Menu->SetGame(Game.get()); // the game's own loading
    Click(Menu->MainButton(mbLoad));
    Tick();
    Click(Menu->OkButton(Main::mpLoad));
    EXPECT_EQ(Errors, std::vector<ClassLib::AnsiString>{
                          "Error loading game!\nCannot load \"" + Data2::SavePath +
                          "02.sav\": the save is damaged (its checksum is missing)."});
    EXPECT_EQ(Menu->Page(), Main::mpLoad);
    EXPECT_EQ(Game->Scenario.get(), running);
}

struct TBadNewGame {
    const char* What;
    int LevelCount;
    const char* Reason;
};
const TBadNewGame BadNewGames[] = {
    {"no levels", 0, "The campaign has no level 1."},
    {"a level file that cannot be read", 1,
     "Cannot load scenario 'missing.scn': the scenario archive is not open."},
};

class BadNewGame : public MainMenuTest, public ::testing::WithParamInterface<TBadNewGame> {};

TEST_P(BadNewGame, SaysWhyAndStaysInTheMenuWithTheGameBefore) {
    Data.Global().LevelCount = GetParam().LevelCount;
    std::strcpy(Data.Global().LevelFiles[0], "missing.scn");
    OpenOverGame();
    Game->Level = 2;
    const GameData::TScenario* running = Game->Scenario.get();
    Click(Menu->MainButton(mbNew));
    EXPECT_EQ(Errors, std::vector<ClassLib::AnsiString>{std::string("Error creating game!\n") +
                                                        GetParam().Reason});
    EXPECT_TRUE(Menu->Visible());
    EXPECT_EQ(Menu->Page(), Main::mpMain);
    EXPECT_EQ(Game->Scenario.get(), running);
    EXPECT_EQ(Game->Level, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadNewGame, ::testing::ValuesIn(BadNewGames));

TEST_F(MainMenuTest, OptionsOkWritesTheSettingsAndCancelPutsThemBack) {
    GameData::GameSettings = {};
    GameData::GameSettings.SFXVolume = 40;
    Menu->Run(Main::mpMain);
    Windows.ProcessRequests();
    Click(Menu->MainButton(mbOptions));
    ASSERT_EQ(Menu->Page(), Main::mpOptions);
    // No sound here: the volume bars are disabled at 0.
    EXPECT_FALSE(Menu->OptionBar(obMusic)->Enabled());
    EXPECT_EQ(Menu->OptionBar(obEffects)->Position(), 0);
    EXPECT_EQ(Menu->OptionBar(obSpeed)->Position(), 2);
    EXPECT_EQ(Menu->OptionBar(obDifficulty)->Position(), 1);
    // The bar's far end is the fastest speed, and is written as one the settings take.
    Menu->OptionBar(obSpeed)->SetPositionValue(Menu->OptionBar(obSpeed)->Maximum());
    Menu->OptionBar(obDifficulty)->SetPositionValue(2);
    Click(Menu->ConfirmEndTurnBox());
    EXPECT_FALSE(Menu->ConfirmEndTurnBox()->Checked());
    Click(Menu->OkButton(Main::mpOptions));
    EXPECT_EQ(Menu->Page(), Main::mpMain);

    const Main::TSettingsRead written = Main::ReadSettingsFile(Dir.File("vrn.ini"));
    EXPECT_TRUE(written.Problems.empty());
    EXPECT_EQ(written.Settings.MovementSpeed, 3);
    EXPECT_EQ(written.Settings.Difficulty, 2);
    EXPECT_FALSE(written.Settings.ConfirmEndTurn);
    EXPECT_TRUE(written.Settings.CastInAutoCombat);
    EXPECT_EQ(written.Settings.SFXVolume, 40); // kept: the bars had nothing to say
    EXPECT_EQ(GameData::GameSettings, written.Settings);

    const GameData::TGameSettings before = GameData::GameSettings;
    Click(Menu->MainButton(mbOptions));
    Menu->OptionBar(obSpeed)->SetPositionValue(0);
    Click(Menu->CastInAutoCombatBox());
    GameData::GameSettings.MusicVolume = 10; // as a moving bar sets it
    Click(Menu->CancelButton(Main::mpOptions));
    EXPECT_EQ(GameData::GameSettings, before);
    EXPECT_EQ(Main::ReadSettingsFile(Dir.File("vrn.ini")).Settings, before);
}

TEST(SaveSlotNames, OnlyTwoDigitsAndTheAutosavesAreSlots) {
    const std::pair<const char*, int> cases[] = {
        {"07.sav", 7},     {"99.SAV", 99},     {"auto03.sav", 3},   {"AUTO12.sav", 12},
        {"autoxy.sav", 0}, {"auto-1.sav", -1}, {"autosave.sav", 0}, {"7.sav", -1},
        {"007.sav", -1},   {"game.sav", -1},   {"07.txt", -1},
    };
    for (const auto& [name, slot] : cases)
        EXPECT_EQ(SlotOfFileName(name), slot) << name;
    EXPECT_EQ(SlotFileName(7), "07.sav");
}

} // namespace
