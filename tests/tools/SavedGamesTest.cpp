// Saved games of the campaign's levels: a game saved and loaded is the game that was
// saved and plays on alike; level-start saves carry the units of the transfer from
// the third level on; a load takes the texts of the level file; a save that cannot be
// written keeps the old file, and a file that is not a whole save, or whose checksum does
// not match, leaves the game and is named with what is wrong.
#include "ui/game/SavedGames.h"
#include "engine/core/Archive.h"
#include "engine/core/CryptoStream.h"
#include "engine/core/Fnv1a.h"
#include "engine/core/Random.h"
#include "engine/widgets/DXWindowSystem.h"
#include "game/script/Conversation.h"
#include "game/script/QuestObjective.h"
#include "game/world/cities/City.h"
#include "game/world/data/DataArchives.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/ScenarioHeader.h"
#include "platform/win32/Desktop.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RawAction.h"
#include "tests/support/StateDigest.h"
#include "tests/tools/LevelFixture.h"
#include "tests/tools/LockstepHarness.h"
#include "tools/ArchiveWriter.h"
#include "ui/frontend/SaveSlots.h"
#include "ui/game/Game.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <thread>

namespace LevelTests {
namespace {

using namespace GameData;
using ClassLib::AnsiString;
using TestSupport::SavedBytes;
using TestSupport::StateDigest;

// Index of the player that Level puts on turn; the transfer, the gold in the header and the call
// that finishes a level all name this player.
constexpr int CampaignPlayer = 1;

// With an empty name this is the save folder itself, which the fixture removes whole and which
// tests list, block or make read-only.
std::string SavePath(const std::string& name) {
    return std::string(Main::SaveFolder()) + name;
}

// A file that cannot be opened yields an empty vector rather than an error, since the iterator
// range over an unopened stream is empty at once.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The save's content as the game wrote it, unscrambled, and back.
std::vector<uint8_t> PlainSave(const std::string& name) {
    std::vector<uint8_t> bytes = FileBytes(SavePath(name));
    // The key comes from the file's name, so bytes decoded here are those the game encoded for
    // this name, and a re-encoded save must be written under the name it will be loaded by.
    const AnsiString key = Data::CryptKey(name);
    Data::Decode(bytes.data(), int64_t(bytes.size()), Data::HashKey(key.c_str()), key, 0);
    return bytes;
}
// The inverse of PlainSave: the plain bytes are encoded in place with the name's key and overwrite
// the slot. The vector is taken by value so that the caller's plain copy stays unencoded for the
// next case.
void WritePlainSave(const std::string& name, std::vector<uint8_t> bytes) {
    const AnsiString key = Data::CryptKey(name);
    Data::Encode(bytes.data(), int64_t(bytes.size()), Data::HashKey(key.c_str()), key, 0);
    // Truncating matters when a case shortened the save: no tail of an older, longer file may stay
    // behind. The temporary stream is closed at the end of the statement, before any load reads
    // the file.
    std::ofstream(SavePath(name), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The blocks that end a save: the random states, then the checksum.
constexpr size_t StatesSize = 4 + 3 * 8;
// The "CSUM" tag and the 64-bit sum that follows it; with StatesSize the tail is laid out
// backwards from the end. For a save of N bytes, the checksum tag sits at N-12 and the "RNDS" tag
// at N-40.
constexpr size_t ChecksumSize = 4 + 8;
// Offset within the save header of the byte that announces a trailing checksum: 1 in every save
// written now, 0 in one that WithoutChecksum made.
constexpr size_t ChecksummedFlag = 26146;

// The save as the game wrote it before saves carried a checksum.
std::vector<uint8_t> WithoutChecksum(std::vector<uint8_t> plain) {
    // What is left is header, scenario and random states, the older layout a loader accepts.
    // Clearing the flag while keeping the checksum bytes gives instead the "checksum flag cleared"
    // case, which reports invalid data where the states begin.
    plain.resize(plain.size() - ChecksumSize);
    plain[ChecksummedFlag] = 0;
    return plain;
}

// The whole text a failed load hands back, full path quoted, e.g. Cannot load "<save
// folder>missing.sav": the file does not exist.
std::string CannotLoad(const std::string& name, const std::string& problem) {
    return "Cannot load \"" + SavePath(name) + "\": " + problem + ".";
}

// Serialized to memory so that two transfers can be compared byte for byte and the transfer block
// found inside a save.
std::vector<uint8_t> TransferBytes(const TTransfer& transfer) {
    ClassLib::TMemoryStream stream;
    transfer.SaveToStream(&stream);
    return stream.Bytes();
}

class SavedGamesTest : public ::testing::Test {
protected:
    // Each level's file is fetched from the level set before its name goes into the global table,
    // so that Level can later load it by that name. The save folder starts empty for every test,
    // and the scenario book and main menu screens are replaced so that finishing a level or
    // failing a load opens no screen.
    SavedGamesTest() {
        TLevelSet& levels = TLevelSet::Get();
        Data2::TGlobalData& global = *Data2::GlobalData;
        global.LevelCount = TLevelSet::LevelCount;
        for (int level = 1; level <= TLevelSet::LevelCount; ++level) {
            levels.ScenarioFile(level);
            SetLevelFile(level, levels.Description(level).Stem + ".scn");
        }
        // Without this, a save left by an earlier test would change the counts of listed files and
        // slots.
        std::filesystem::remove_all(SavePath(""));
        Game.Init();
        Game.Screens.ScenarioBook = nullptr;
        Game.Screens.MainMenu = [](Main::TMenuPage) {};
    }
    // The game is closed before its folder goes. A test that makes the folder read-only restores
    // its permissions first so that this removal can succeed.
    ~SavedGamesTest() override {
        Game.CloseGame();
        std::filesystem::remove_all(SavePath(""));
    }

    // At most FileNameSize-1 characters are copied, so a longer name is cut off.
    static void SetLevelFile(int level, const std::string& name) {
        std::strncpy(Data2::GlobalData->LevelFiles[level - 1], name.c_str(),
                     Data2::FileNameSize - 1);
    }
    // The level as read from its file, player 1 on turn, the game not started.
    TScenario& Level(int level) {
        // Levels count from 1 while the table is indexed from 0.
        Game.LoadScenario(Data2::GlobalData->LevelFiles[level - 1], level);
        TScenario& scenario = *Game.Scenario;
        // The index and the pointer are set together; code reads one or the other.
        scenario.CurrentPlayerIndex = CampaignPlayer;
        scenario.CurrentPlayer = scenario.PlayerAt(CampaignPlayer);
        // As loading a scenario leaves its player on turn.
        scenario.UpdatePlayerVisibility(scenario.CurrentPlayer);
        return scenario;
    }
    Main::TSaveHeader Header(const std::string& name) {
        // The header holds the whole thumbnail, so it is built on the heap and returned as a copy.
        // A header that cannot be read records a test failure with the reason and still returns,
        // so the caller's field checks run.
        auto header = std::make_unique<Main::TSaveHeader>();
        AnsiString error;
        EXPECT_TRUE(Main::ReadSaveHeader(name, *header, &error)) << name << ": " << error;
        return *header;
    }
    int CountMessages(const AnsiString& text) const {
        // Only exact matches count, so "Game saved." is not counted inside a longer message.
        const auto& messages = Game.Messages();
        return int(std::count(messages.begin(), messages.end(), text));
    }
    // What the player is told of a save that does not load.
    std::string LoadError(const std::string& name) {
        AnsiString error;
        // The load is expected to fail; the reason it set is returned for an exact comparison with
        // CannotLoad.
        EXPECT_FALSE(Game.LoadGame(name, &error)) << name;
        return error;
    }

    Win32::TDesktop Desktop;
    Win32::TScopedDesktop ScopedDesktop{Desktop};
    DXWin::TDXWindowSystem Windows;
    // Members are built in declaration order, so the window system exists before the game takes
    // its address, and the scoped desktop is in place before either.
    Main::TGame Game{&Windows};
};

TEST_F(SavedGamesTest, AThirdLevelStartWithItsTransferLoadsBackAsItWasSaved) {
    // Player 1's units of the second level wait for the third.
    TScenario& second = Level(2);
    // Player 1's units of level two go to the available list; one is moved to the transferred list
    // and marked required, so the save must keep both lists and the flag.
    Game.Transfer.TakePlayerUnits(second, CampaignPlayer);
    ASSERT_GT(Game.Transfer.Available.Count(), 0);
    Game.Transfer.MoveToTransferred(Game.Transfer.Available[0]);
    Game.Transfer.Transferred[0]->Required = 1;
    // Captured before level three is loaded; the save's transfer block and the loaded game's
    // transfer must match it byte for byte.
    const std::vector<uint8_t> transfer = TransferBytes(Game.Transfer);
    TScenario& third = Level(3);
    // The third level requires the unit chosen.
    third.RequiredUnitIDs.Add(Game.Transfer.Transferred[0]->ID);
    // Distinct values, so that the header's gold and turn are provably taken from this scenario.
    third.Players[CampaignPlayer]->Gold = 4321;
    third.Turn = 1;
    // The buffer is filled with 0x5A and the capture hook overwrites only its first byte with
    // 0x12. A header with 0x12 first and 0x5A last shows that capture ran once before writing and
    // that the rest of the buffer was stored as it stood.
    std::fill(Game.Thumbnail.begin(), Game.Thumbnail.end(), uint8_t(0x5A));
    int captured = 0;
    Game.Screens.CaptureThumbnail = [&] {
        ++captured;
        Game.Thumbnail[0] = 0x12;
    };
    // The file name is "auto" plus the two-digit level number, here auto03.sav.
    Game.SaveLevelAutosave();
    EXPECT_EQ(captured, 1);
    EXPECT_EQ(CountMessages("Game saved."), 1);
    const std::vector<uint8_t> saved = SavedBytes(third);

    const Main::TSaveHeader header = Header("auto03.sav");
    EXPECT_EQ(std::memcmp(header.Signature, "SAVE", 4), 0);
    EXPECT_EQ(header.Level, 3);
    EXPECT_STREQ(header.LevelName, third.Description.c_str());
    EXPECT_EQ(header.Turn, 1);
    EXPECT_EQ(header.Gold, 4321);
    EXPECT_EQ(header.LevelStart, 1);
    EXPECT_EQ(header.HasTransfer, 1);
    EXPECT_EQ(header.Thumbnail[0], 0x12);
    EXPECT_EQ(header.Thumbnail[Main::ThumbnailBytes - 1], 0x5A);
    // As the format has it: the header, the transfer block with flags for the available
    // units alone, then the scenario, its identifier first.
    const std::vector<uint8_t> plain = PlainSave("auto03.sav");
    // The transfer block ends with a "list" tag, a 4-byte count and 2 bytes per available unit.
    // With 3 available units the tag starts 14 bytes before the block's end.
    const size_t flags = transfer.size() - 2 * size_t(Game.Transfer.Available.Count()) - 8;
    EXPECT_EQ(std::memcmp(&transfer[flags], "list", 4), 0);
    EXPECT_EQ(transfer[flags + 4], Game.Transfer.Available.Count());
    // The scenario starts right after header and transfer; its "SCEN" identifier comes 4 bytes
    // into it.
    const size_t scenario = sizeof(Main::TSaveHeader) + transfer.size();
    ASSERT_GT(plain.size(), scenario + 8);
    EXPECT_TRUE(std::equal(transfer.begin(), transfer.end(),
                           plain.begin() + long(sizeof(Main::TSaveHeader))));
    EXPECT_EQ(std::memcmp(&plain[scenario + 4], "SCEN", 4), 0);
    // It ends with the random states and the checksum of every byte before it, which the
    // header announces.
    EXPECT_EQ(plain[ChecksummedFlag], 1);
    // Counted back from the end: the checksum block is the last 12 bytes and the random states are
    // the 28 bytes before it.
    const size_t checksum = plain.size() - ChecksumSize;
    EXPECT_EQ(std::memcmp(&plain[checksum - StatesSize], "RNDS", 4), 0);
    EXPECT_EQ(std::memcmp(&plain[checksum], "CSUM", 4), 0);
    uint64_t stored = 0;
    std::memcpy(&stored, &plain[checksum + 4], 8);
    // The sum covers header, transfer, scenario and random states, so a change to any earlier byte
    // no longer matches.
    EXPECT_EQ(stored, Base::Fnv1a(std::span(plain.data(), checksum)));

    // Another game loads it: the level and the units carried over are the save's, and
    // the level waits for its start.
    Main::TGame other(&Windows);
    // A separate game object, so that nothing it ends up holding can come from the saving game's
    // memory.
    other.Init();
    ASSERT_TRUE(other.LoadGame("auto03.sav"));
    EXPECT_EQ(other.Level, 3);
    ASSERT_TRUE(other.HoldsScenario());
    EXPECT_TRUE(SavedBytes(*other.Scenario) == saved);
    EXPECT_TRUE(TransferBytes(other.Transfer) == transfer);
    EXPECT_EQ(other.Transfer.Transferred[0]->Required, 1);
    // Loading a level-start save posts no "Game loaded." message of its own.
    EXPECT_TRUE(other.Messages().empty() ||
                std::count(other.Messages().begin(), other.Messages().end(), "Game loaded.") == 0)
        << "a level-start save is left to its caller";
    other.CloseGame();
}

TEST_F(SavedGamesTest, LevelStartSavesAccumulateAndTheAutosaveIsRewritten) {
    Level(1);
    // Writes auto01.sav for level one's start before the level is finished.
    Game.SaveLevelAutosave();
    GameData::TScenario& first = *Game.Scenario;
    for (int i = 0; i < first.PlayerCount(); ++i)
        first.Globals[size_t(i)] = i == CampaignPlayer ? 0 : 1;
    // A no-op transfer window, so finishing the level goes straight on to level two without
    // waiting on a screen.
    Game.Screens.TransferWindow = [](TScenario&, TTransfer&) {};
    Game.FinishScenario(CampaignPlayer); // writes the second level's start
    ASSERT_EQ(Game.Level, 2);
    Game.CloseGame();

    struct TExpected {
        const char* Name;
        int Level;
        bool Transfer;
    };
    // Neither level-start save carries a transfer block; the test expects the first one only from
    // the third level on.
    for (const TExpected& expected :
         {TExpected{"auto01.sav", 1, false}, {"auto02.sav", 2, false}}) {
        const Main::TSaveHeader header = Header(expected.Name);
        EXPECT_EQ(header.Level, expected.Level) << expected.Name;
        EXPECT_EQ(header.LevelStart, 1) << expected.Name;
        EXPECT_EQ(header.HasTransfer, expected.Transfer) << expected.Name;
    }
    // Without a transfer block the scenario follows the header at once.
    const std::vector<uint8_t> plain = PlainSave("auto02.sav");
    ASSERT_GT(plain.size(), sizeof(Main::TSaveHeader) + 4);
    // As in the third level's save, "SCEN" comes 4 bytes into the scenario, which here begins at
    // the end of the header.
    EXPECT_EQ(std::memcmp(plain.data() + sizeof(Main::TSaveHeader) + 4, "SCEN", 4), 0);

    TScenario& running = Level(1);
    running.Turn = 4;
    // Two autosaves at turns 4 and 5 go to the same file; a header showing turn 5 proves the
    // second one replaced the first.
    Game.Autosave();
    running.Turn = 5;
    Game.Autosave();
    EXPECT_EQ(Header("autosave.sav").Turn, 5);
    EXPECT_EQ(Header("autosave.sav").LevelStart, 0);
    EXPECT_EQ(Header("autosave.sav").HasTransfer, 0);
    size_t files = 0;
    // Exactly auto01, auto02 and autosave: three .sav files, with no temporary file left by any of
    // the writes.
    for (const auto& entry : std::filesystem::directory_iterator(SavePath(""))) {
        ++files;
        EXPECT_EQ(entry.path().extension(), ".sav") << "no temporary file stays";
    }
    EXPECT_EQ(files, 3u);
}

TEST_F(SavedGamesTest, ALevelNameIsStoredBoundedAndTerminated) {
    // Lengths around the limit: 0, 127, 128 and 300. The header stores at most 127 characters plus
    // a terminator, so 300 is stored as 127, while the loaded scenario keeps its own full
    // description.
    for (const size_t length : {size_t(0), size_t(127), size_t(128), size_t(300)}) {
        TScenario& scenario = Level(1);
        scenario.Description = std::string(length, 'n');
        // Level reloads a fresh level one on each pass, and each save overwrites the same slot.
        ASSERT_TRUE(Game.SaveGame("named.sav", false, false)) << length;
        const Main::TSaveHeader header = Header("named.sav");
        EXPECT_EQ(std::strlen(header.LevelName), std::min<size_t>(length, 127)) << length;
        ASSERT_TRUE(Game.LoadGame("named.sav")) << length;
        EXPECT_EQ(Game.Scenario->Description.size(), length) << "the scenario keeps its own";
    }
}

// The second level with a quest of its own, as a newer edition of the level file.
std::vector<uint8_t> LevelWithQuest(const AnsiString& questText, const AnsiString& script) {
    // Level two with quest 77 added, hidden, its text and script given, its final conversation
    // 201. The bytes are written out as a level file of their own.
    const std::unique_ptr<TScenario> level = LoadedScenario(TLevelSet::Get().ScenarioFile(2));
    auto quest = std::make_unique<TQuestObjective>();
    quest->ID = 77;
    quest->Type = qtObjective;
    quest->Text = questText;
    quest->Check.Script = script;
    quest->Hidden = 1;
    quest->FinalConversationID = 201;
    // The quest is tied to the level before it joins the level's quests.
    quest->SetScenario(level.get());
    level->Quests.Add(std::move(quest));
    return SavedBytes(*level);
}

TEST_F(SavedGamesTest, ALoadedGameTakesTheTextsOfTheLevelFileAndKeepsItsState) {
    const std::string levelFile = std::string(Data::DataPath) + "scenario/refresh.scn";
    // The edited level goes into the data folder under a new name, and level two's slot points at
    // it, so Level(2) and later loads read this edition.
    Tools::SaveLooseFile(levelFile, LevelWithQuest("old task", "<RESULT(0)>"));
    SetLevelFile(2, "refresh.scn");
    TScenario& running = Level(2);
    auto& conversation = static_cast<TConversation&>(*running.Conversations.FindByID(201));
    // Conversation 201's texts, speaker, face and activation turn as the level file has them; a
    // load must restore these whatever the save held.
    const std::vector<AnsiString> levelTexts = conversation.Texts;
    const AnsiString levelSpeaker = conversation.OwnerName;
    const uint32_t levelFace = conversation.FaceID;
    const int32_t levelTurn = conversation.ActivationTurn;
    // Changes a load should undo (texts, speaker, activation turn) mixed with running state it
    // should keep (a local, the active flag).
    conversation.Texts = {"An old page."};
    conversation.OwnerName = "Old speaker";
    conversation.ActivationTurn = 99;
    conversation.Locals[3] = 17;
    conversation.Active = false;
    auto& quest = static_cast<TQuestObjective&>(*running.Quests.FindByID(77));
    // Giving the objective leaves the quest active, which must survive the load, as must the local
    // set next.
    quest.GiveObjective(CampaignPlayer);
    quest.Check.Locals[2] = 9;
    // One the level file does not have keeps what was saved.
    auto own = std::make_unique<TConversation>();
    // A conversation the level file lacks, which only the save can supply on load.
    own->ID = 9001;
    own->Texts = {"Saved only."};
    running.Conversations.Add(std::move(own));
    ASSERT_TRUE(Game.SaveGame("refresh.sav", false, false));

    // The level file is edited after the save.
    Tools::SaveLooseFile(levelFile, LevelWithQuest("new task", "<RESULT(1)><CRLF><RESULT(2)>"));
    ASSERT_TRUE(Game.LoadGame("refresh.sav"));
    EXPECT_EQ(CountMessages("Game loaded."), 1);
    const auto& loaded =
        static_cast<const TConversation&>(*Game.Scenario->Conversations.FindByID(201));
    EXPECT_EQ(loaded.Texts, levelTexts);
    EXPECT_EQ(loaded.OwnerName, levelSpeaker);
    EXPECT_EQ(loaded.FaceID, levelFace);
    EXPECT_EQ(loaded.ActivationTurn, levelTurn);
    EXPECT_EQ(loaded.Locals[3], 17);
    EXPECT_FALSE(loaded.Active);
    const auto& loadedQuest =
        static_cast<const TQuestObjective&>(*Game.Scenario->Quests.FindByID(77));
    EXPECT_EQ(loadedQuest.Text, "new task");
    // The script is split at <CRLF> into lines.
    EXPECT_EQ(loadedQuest.Check.GetScriptLines(),
              (std::vector<AnsiString>{"<RESULT(1)>", "<RESULT(2)>"}));
    EXPECT_EQ(loadedQuest.State, qsActive);
    EXPECT_EQ(loadedQuest.Check.Locals[2], 9);
    const auto& kept =
        static_cast<const TConversation&>(*Game.Scenario->Conversations.FindByID(9001));
    EXPECT_EQ(kept.Texts, std::vector<AnsiString>{"Saved only."});
    Game.CloseGame();
    // The level file lies outside the save folder, so the fixture's cleanup does not remove it.
    std::filesystem::remove(levelFile);
}

TEST_F(SavedGamesTest, SavingChangesNothingOfTheRunningGameAndStoresNoGateGroup) {
    // The gate group's units are stored among the town's other units, in the running
    // game they stay at the gate.
    TScenario& running = Level(1);
    TPlayer& player = *running.Players[CampaignPlayer];
    TCity* town = nullptr;
    // The last town player 1 owns, if any.
    for (TMapObject* object : running.Objects)
        if (object->Kind == okCity && static_cast<TCity*>(object)->Owner == CampaignPlayer)
            town = static_cast<TCity*>(object);
    ASSERT_NE(town, nullptr);
    ASSERT_GT(town->DefenderPlaceCount(), 0);
    TUnit* defender = town->DefenderAt(0);
    ASSERT_NE(defender, nullptr);
    player.SelectObject(town);
    // With the town selected, a defender moves to slot 0 of the gate group, leaving that group one
    // unit.
    ASSERT_TRUE(town->MoveUnit(cpDefenders, defender->ID, cpGateGroup, 0));
    ASSERT_EQ(town->GateGroup->UnitCount(), 1);
    const std::vector<uint8_t> before = SavedBytes(running);

    ASSERT_TRUE(Game.SaveGame("gate.sav", false, false));
    // The running game's bytes are unchanged by the save: the move of gate units into the town's
    // other units happens only in what is written.
    EXPECT_TRUE(SavedBytes(running) == before) << "the gate group stays in the running game";
    EXPECT_EQ(town->GateGroup->UnitCount(), 1);

    Main::TGame other(&Windows);
    other.Init();
    ASSERT_TRUE(other.LoadGame("gate.sav"));
    const TCity* loaded = other.Scenario->FindCityByID(town->ID);
    ASSERT_NE(loaded, nullptr);
    // The loaded town's gate group is empty and the former defender is among its other units.
    EXPECT_EQ(loaded->GateGroup->UnitCount(), 0);
    EXPECT_TRUE(loaded->IsOtherUnit(*other.Scenario->Units.GetByID(defender->ID)));
    other.CloseGame();
}

TEST_F(SavedGamesTest, ASaveThatCannotBeWrittenKeepsTheOldFileAndTheGameGoesOn) {
    TScenario& running = Level(1);
    running.Turn = 2;
    ASSERT_TRUE(Game.SaveGame("kept.sav", false, false));
    // The file as saved at turn 2, which failed saves at turn 3 must leave untouched.
    const std::vector<uint8_t> old = FileBytes(SavePath("kept.sav"));
    running.Turn = 3;

    // The temporary file beside it cannot be made.
    std::filesystem::create_directory(SavePath("kept.sav.tmp"));
    EXPECT_FALSE(Game.SaveGame("kept.sav", false, false));
    EXPECT_TRUE(FileBytes(SavePath("kept.sav")) == old);
    ASSERT_FALSE(Game.Messages().empty());
    // The last message reports the failure, and "Game saved." still counts only the first save.
    EXPECT_NE(Game.Messages().back().find("could not be saved"), std::string::npos);
    EXPECT_EQ(CountMessages("Game saved."), 1);
    std::filesystem::remove(SavePath("kept.sav.tmp"));
    // With the folder gone, the same slot saves again and now holds turn 3.
    EXPECT_TRUE(Game.SaveGame("kept.sav", false, false));
    EXPECT_EQ(Header("kept.sav").Turn, 3);

    // Permission bits do not stop root, so the read-only case below is skipped for it.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const std::vector<uint8_t> third = FileBytes(SavePath("kept.sav"));
    running.Turn = 4;
    // Read and search only: no file, temporary or final, can be made in the folder, so the turn-4
    // save must fail and leave the turn-3 file.
    std::filesystem::permissions(SavePath(""), std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::owner_exec);
    const bool saved = Game.SaveGame("kept.sav", false, false);
    // Restored before any check can stop the test, so that the fixture can still remove the
    // folder.
    std::filesystem::permissions(SavePath(""), std::filesystem::perms::owner_all);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(FileBytes(SavePath("kept.sav")) == third);
    EXPECT_EQ(Header("kept.sav").Turn, 3);
}

TEST_F(SavedGamesTest, WithoutASaveFolderSavingIsRefusedWithTheReasonAndNothingIsListed) {
    TScenario& running = Level(1);
    // The folder cannot be made: a file holds a name on its way, as a read-only data
    // folder refuses it (for root too).
    const std::string blocker = SavePath("blocker");
    // A plain file named "blocker" in the save folder, and a save path through it: no user can
    // create a folder beneath a file.
    std::filesystem::create_directories(SavePath(""));
    std::ofstream(blocker) << "x";
    const AnsiString oldSavePath = Data2::SavePath;
    Data2::SavePath = blocker + "/Save/";
    const std::string reason = "Cannot create the folder of saved games \"" + blocker + "/Save/\".";
    EXPECT_EQ(Main::SaveFolderProblem(), reason);
    EXPECT_FALSE(Game.SaveGame("01.sav", false, false));
    Game.Autosave();
    Game.SaveLevelAutosave();
    // The manual save, the autosave and the level-start save each post the same message, three in
    // all, and none succeeds.
    EXPECT_EQ(CountMessages("The game could not be saved: " + reason), 3);
    EXPECT_EQ(CountMessages("Game saved."), 0);
    FrontEnd::TSaveGameList listed;
    listed.Scan(TLevelSet::LevelCount);
    // With no folder nothing is listed and the first free slot is 0.
    EXPECT_EQ(listed.Count(), 0);
    EXPECT_EQ(listed.FirstFreeSlot(), 0);
    EXPECT_FALSE(Game.LoadGame("01.sav"));
    // The failed load keeps the very scenario object that was running.
    EXPECT_EQ(Game.Scenario.get(), &running);
    // The save path is global, so it is put back for the tests that follow.
    Data2::SavePath = oldSavePath;
}

// A save without a checksum, as older ones are, is checked by what it holds.
TEST_F(SavedGamesTest, AFileThatIsNotAWholeSaveLeavesTheRunningGame) {
    Level(2);
    ASSERT_TRUE(Game.SaveGame("good.sav", false, false));
    // Without the checksum, these cases reach the loader's checks of the structure itself.
    const std::vector<uint8_t> good = WithoutChecksum(PlainSave("good.sav"));
    constexpr size_t HeaderSize = sizeof(Main::TSaveHeader);
    const std::string size = std::to_string(good.size());
    const std::string headerEnd = "at byte " + std::to_string(HeaderSize) + " of ";
    struct TCase {
        const char* What;
        std::function<void(std::vector<uint8_t>&)> Spoil;
        bool HeaderReadable;
        std::string Problem;
    };
    // The header's level is the 32-bit word after its 4-byte signature.
    const auto setLevel = [](int32_t level) {
        return [level](std::vector<uint8_t>& bytes) { std::memcpy(&bytes[4], &level, 4); };
    };
    // Signature and name spoil the header itself, so ReadSaveHeader fails too. The cut cases
    // report where reading stopped and the shortened length. The level cases pass the header and
    // are refused by the load alone. Cutting 9 bytes leaves a states block too short, reported at
    // the states offset of the shorter file.
    const std::vector<TCase> cases = {
        {"signature", [](std::vector<uint8_t>& bytes) { bytes[3] = 'X'; }, false,
         "the save is damaged (invalid data " + headerEnd + size + ")"},
        {"unterminated name",
         [](std::vector<uint8_t>& bytes) { std::memset(&bytes[8], 'n', Main::LevelNameSize); },
         false, "the save is damaged (invalid data " + headerEnd + size + ")"},
        {"short header", [](std::vector<uint8_t>& bytes) { bytes.resize(HeaderSize - 1); }, false,
         "the save is damaged (the file ends too early at byte 26147 of 26147)"},
        {"short random states", [](std::vector<uint8_t>& bytes) { bytes.resize(bytes.size() - 9); },
         true,
         "the save is damaged (invalid data at byte " + std::to_string(good.size() - StatesSize) +
             " of " + std::to_string(good.size() - 9) + ")"},
        {"header only", [](std::vector<uint8_t>& bytes) { bytes.resize(HeaderSize); }, true,
         "the save is damaged (the file ends too early " + headerEnd + "26148)"},
        {"level 0", setLevel(0), true, "the campaign has no level 0"},
        {"level beyond the campaign", setLevel(TLevelSet::LevelCount + 1), true,
         "the campaign has no level " + std::to_string(TLevelSet::LevelCount + 1)},
        // The scenario's header is read whole before its signature is checked.
        {"spoilt scenario", [](std::vector<uint8_t>& bytes) { bytes[HeaderSize + 4] ^= 0xFF; },
         true,
         "the save is damaged (invalid data at byte " +
             std::to_string(HeaderSize + 4 + sizeof(TScenarioHeader)) + " of " + size + ")"},
    };
    // A running game with its own level, turn and digest, against which each failed load is
    // checked.
    TScenario& running = Level(1);
    running.Turn = 6;
    const TScenario* runningAddress = &running;
    const uint64_t digest = StateDigest(running);
    for (const TCase& spoilt : cases) {
        std::vector<uint8_t> bytes = good;
        spoilt.Spoil(bytes);
        // Written under the same name it is loaded by, so that the name-based key decodes it.
        WritePlainSave("bad.sav", bytes);
        auto header = std::make_unique<Main::TSaveHeader>();
        AnsiString error;
        // Whether the header can be read at all; when it cannot, ReadSaveHeader must give a
        // reason.
        EXPECT_EQ(Main::ReadSaveHeader("bad.sav", *header, &error), spoilt.HeaderReadable)
            << spoilt.What;
        if (!spoilt.HeaderReadable) {
            EXPECT_FALSE(error.empty()) << spoilt.What;
        }
        EXPECT_EQ(LoadError("bad.sav"), CannotLoad("bad.sav", spoilt.Problem)) << spoilt.What;
        // A failed load keeps the running scenario object, its level and its state.
        ASSERT_EQ(Game.Scenario.get(), runningAddress) << spoilt.What;
        EXPECT_EQ(Game.Level, 1) << spoilt.What;
        EXPECT_EQ(StateDigest(running), digest) << spoilt.What;
    }
    EXPECT_EQ(LoadError("missing.sav"), CannotLoad("missing.sav", "the file does not exist"));
    EXPECT_EQ(Game.Scenario.get(), runningAddress);
    // The generic message constant's text is fixed as well.
    EXPECT_STREQ(Main::ErrorLoadingGameMessage, "Error loading game!");
}

// A save whose bytes changed anywhere after it was written is refused as damaged before
// anything of it is used, the file named; a save that lost its checksum likewise.
TEST_F(SavedGamesTest, ADamagedSaveIsRefusedNamingTheFileAndTheRunningGameStays) {
    Level(2);
    ASSERT_TRUE(Game.SaveGame("good.sav", false, false));
    const std::vector<uint8_t> good = PlainSave("good.sav");
    constexpr size_t HeaderSize = sizeof(Main::TSaveHeader);
    // Offsets of the checksum block and the states block in this save.
    const size_t checksum = good.size() - ChecksumSize;
    const size_t states = checksum - StatesSize;
    // flip toggles the lowest bit of one byte; cut drops bytes from the end.
    const auto flip = [](size_t at) {
        return [at](std::vector<uint8_t>& bytes) { bytes[at] ^= 0x01; };
    };
    const auto cut = [](size_t by) {
        return [by](std::vector<uint8_t>& bytes) { bytes.resize(bytes.size() - by); };
    };
    const std::string mismatch = "the save is damaged (checksum mismatch)";
    const std::string missing = "the save is damaged (its checksum is missing)";
    struct TCase {
        const char* What;
        std::function<void(std::vector<uint8_t>&)> Spoil;
        std::string Problem;
    };
    // A changed bit anywhere from the signature to the sum's last byte gives a mismatch; even a
    // spoilt signature does, so the checksum is judged before the signature. A changed tag, or any
    // cut that leaves the header whole, means no checksum is found. With the flag cleared, the 12
    // checksum bytes after the states are extra data, reported where the states begin.
    const std::vector<TCase> cases = {
        {"header: signature", flip(0), mismatch},
        {"header: turn", flip(136), mismatch},
        {"header: thumbnail", flip(146 + 5000), mismatch},
        {"scenario", flip(HeaderSize + (states - HeaderSize) / 2), mismatch},
        {"scenario's last byte", flip(states - 1), mismatch},
        {"random states' tag", flip(states), mismatch},
        {"random state", flip(states + 10), mismatch},
        {"checksum", flip(checksum + 11), mismatch},
        {"checksum's tag", flip(checksum), missing},
        {"cut by a byte", cut(1), missing},
        {"cut by the checksum", cut(ChecksumSize), missing},
        {"cut by the checksum and the random states", cut(ChecksumSize + StatesSize), missing},
        {"cut to the header", cut(good.size() - HeaderSize), missing},
        {"cut in the header", cut(good.size() - HeaderSize + 1),
         "the save is damaged (the file ends too early at byte 26147 of 26147)"},
        // Read as a save without a checksum, it holds more than one.
        {"checksum flag cleared", [](std::vector<uint8_t>& bytes) { bytes[ChecksummedFlag] = 0; },
         "the save is damaged (invalid data at byte " + std::to_string(states) + " of " +
             std::to_string(good.size()) + ")"},
    };
    TScenario& running = Level(1);
    running.Turn = 6;
    const TScenario* runningAddress = &running;
    const uint64_t digest = StateDigest(running);
    // The same checks after every refused load: the same scenario object, level 1 and an unchanged
    // digest.
    const auto expectRunningGameStays = [&](const std::string& what) {
        ASSERT_EQ(Game.Scenario.get(), runningAddress) << what;
        EXPECT_EQ(Game.Level, 1) << what;
        EXPECT_EQ(StateDigest(running), digest) << what;
    };
    for (const TCase& damaged : cases) {
        std::vector<uint8_t> bytes = good;
        damaged.Spoil(bytes);
        WritePlainSave("03.sav", bytes);
        EXPECT_EQ(LoadError("03.sav"), CannotLoad("03.sav", damaged.Problem)) << damaged.What;
        expectRunningGameStays(damaged.What);
    }
    // Any one byte, wherever it is.
    const std::string damaged = "Cannot load \"" + SavePath("03.sav") + "\": the save is damaged (";
    // About 61 positions spread over the whole file, each with its top bit flipped. For a save of
    // 61,000 bytes these are bytes 3, 1003, 2003 and on.
    for (size_t at = 3; at < good.size(); at += good.size() / 61) {
        std::vector<uint8_t> bytes = good;
        bytes[at] ^= 0x80;
        WritePlainSave("03.sav", bytes);
        const std::string what = "byte " + std::to_string(at);
        // A search from position 0 that returns 0 means the error begins with the damaged-save
        // text.
        EXPECT_EQ(LoadError("03.sav").rfind(damaged, 0), 0u) << what;
        expectRunningGameStays(what);
    }
    // The unspoilt save still loads, so the refusals came from the damage alone.
    WritePlainSave("03.sav", good);
    ASSERT_TRUE(Game.LoadGame("03.sav"));
    EXPECT_EQ(Game.Level, 2);
}

// The saved-games fixture under its own name, for the lockstep test below.
class SavedLockstep : public SavedGamesTest {};

TEST_F(SavedLockstep, AGameSavedAndLoadedPlaysOnAsTheOriginal) {
    constexpr int ActionsBefore = 60;
    constexpr int ActionsAfter = 120;
    TPeer original(LoadedScenario(TLevelSet::Get().ScenarioFile(1)));
    // A save records this level, and a load refuses level 0, so the peer's game is given level 1.
    original.Game().Level = 1;
    TActionDriver driver(0x5A7E0001);
    for (int step = 0; step < ActionsBefore; ++step)
        original.Execute(driver.Next(original.Scenario()));
    const TPlayer* onTurn = original.Scenario().CurrentPlayer;
    const TCity* town = onTurn ? onTurn->GetSelectedCity() : nullptr;
    // A filled gate group would be saved moved into the town, so the loaded digest would differ
    // for reasons unrelated to the actions.
    ASSERT_TRUE(!town || town->GateGroup->UnitCount() == 0)
        << "a gate group would be saved moved; choose another seed";

    const uint64_t digest = StateDigest(original.Scenario());
    ASSERT_TRUE(original.Game().SaveGame("lockstep.sav", false, false));
    // Saving leaves the running game's state as it was.
    EXPECT_EQ(StateDigest(original.Scenario()), digest);
    // The loaded peer also starts from the random states the original holds now, so both draw the
    // same numbers next.
    const std::unique_ptr<TPeer> loaded = original.LoadSaved("lockstep.sav");
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(StateDigest(loaded->Scenario()), digest);
    // No selection is stored: the player picks the group again, in both games.
    if (const TMapObject* selected = onTurn ? onTurn->Selection : nullptr) {
        const TPlayerAction select = RawAction(acSelectObject, selected->ID);
        ASSERT_TRUE(original.Execute(select) == loaded->Execute(select));
    }

    // From here each action must give both games the same outcome and the same digest.
    for (int step = 0; step < ActionsAfter; ++step) {
        const TPlayerAction action = driver.Next(original.Scenario());
        const TPeer::TOutcome first = original.Execute(action);
        const TPeer::TOutcome second = loaded->Execute(action);
        ASSERT_TRUE(first == second) << step << " code " << action.Code;
        ASSERT_EQ(StateDigest(loaded->Scenario()), StateDigest(original.Scenario()))
            << "step " << step << " code " << action.Code;
    }
}

TEST_F(SavedGamesTest, ALoadedGameDrawsTheNumbersTheSavedOneWouldHaveDrawn) {
    Level(1);
    // Three distinct states, so that a load which restored only one of them, or mixed them up,
    // draws different numbers.
    Base::RandomSeed = {0x1234, 0x5678};
    Base::AIRandomSeed = {0x9ABC, 0xDEF0};
    Base::SavedRandomSeed = {0x1111, 0x2222};
    ASSERT_TRUE(Game.SaveGame("random.sav", false, false));
    // What the saved game would draw next: four numbers from the main state and one each from the
    // other two.
    std::vector<uint32_t> expected;
    for (int i = 0; i < 4; ++i)
        expected.push_back(Base::NextRandom(Base::RandomSeed));
    expected.push_back(Base::NextRandom(Base::AIRandomSeed));
    expected.push_back(Base::NextRandom(Base::SavedRandomSeed));

    // Another program holds other states when it loads the save.
    Base::InitRandomStates();
    ASSERT_TRUE(Game.LoadGame("random.sav"));
    std::vector<uint32_t> drawn;
    for (int i = 0; i < 4; ++i)
        drawn.push_back(Base::NextRandom(Base::RandomSeed));
    drawn.push_back(Base::NextRandom(Base::AIRandomSeed));
    drawn.push_back(Base::NextRandom(Base::SavedRandomSeed));
    EXPECT_EQ(drawn, expected);

    const std::vector<uint8_t> saved = SavedBytes(*Game.Scenario);

    // A save of before the checksum loads as it did, states and all.
    const std::vector<uint8_t> plain = WithoutChecksum(PlainSave("random.sav"));
    WritePlainSave("unchecked.sav", plain);
    Base::InitRandomStates();
    ASSERT_TRUE(Game.LoadGame("unchecked.sav"));
    EXPECT_TRUE(SavedBytes(*Game.Scenario) == saved);
    EXPECT_EQ(Base::NextRandom(Base::RandomSeed), expected[0]);

    // A save of before the states, ending with its scenario, loads and leaves the states
    // alone; anything else after the scenario is not a whole save.
    WritePlainSave("older.sav", std::vector<uint8_t>(plain.begin(), plain.end() - StatesSize));
    // A save ending with its scenario carries no states, so the states held before the load stay
    // as they were.
    const Base::TRandomSeed held = Base::RandomSeed;
    ASSERT_TRUE(Game.LoadGame("older.sav"));
    EXPECT_TRUE(SavedBytes(*Game.Scenario) == saved);
    EXPECT_EQ(Base::RandomSeed.Low, held.Low);
    EXPECT_EQ(Base::RandomSeed.High, held.High);
    const auto invalidAt = [](size_t at, size_t size) {
        return "the save is damaged (invalid data at byte " + std::to_string(at) + " of " +
               std::to_string(size) + ")";
    };
    // Offset of the "RNDS" tag in the checksum-less save. A spoilt tag is reported after its 4
    // bytes are read; one extra byte is reported at the tag, since what follows the scenario is
    // then neither nothing nor exactly a states block.
    const size_t states = plain.size() - StatesSize;
    std::vector<uint8_t> spoilt = plain;
    spoilt[states] = 'X';
    WritePlainSave("spoilt.sav", spoilt);
    EXPECT_EQ(LoadError("spoilt.sav"),
              CannotLoad("spoilt.sav", invalidAt(states + 4, plain.size())));
    std::vector<uint8_t> longer = plain;
    longer.push_back(0);
    WritePlainSave("longer.sav", longer);
    EXPECT_EQ(LoadError("longer.sav"), CannotLoad("longer.sav", invalidAt(states, longer.size())));
}

TEST_F(SavedGamesTest, ASaveIsReadBehindTheLoadingScreenWhileTheRunningGameStays) {
    TScenario& running = Level(1);
    // Saved at turn 9 while the game runs on at turn 10; after the load the turn is 9.
    running.Turn = 9;
    ASSERT_TRUE(Game.SaveGame("behind.sav", false, false));
    running.Turn = 10;
    const TScenario* runningAddress = &running;
    // As the loading screen runs its task: on a worker, its failure raised afterwards.
    std::vector<const TScenario*> duringTasks;
    // The loading screen's task is run on a worker and joined. The scenario the game holds after
    // each task is recorded, and a failure caught on the worker is thrown again on the calling
    // thread, where the load turns it into its error.
    Game.Screens.LoadingTask = [&](const std::function<void()>& task) {
        std::exception_ptr failure;
        std::thread worker([&] {
            try {
                task();
            } catch (...) {
                failure = std::current_exception();
            }
        });
        worker.join();
        duringTasks.push_back(Game.Scenario.get());
        if (failure)
            std::rethrow_exception(failure);
    };
    // A missing file also goes through the task, and its failure comes back as the error text.
    EXPECT_EQ(LoadError("missing.sav"), CannotLoad("missing.sav", "the file does not exist"));
    ASSERT_TRUE(Game.LoadGame("behind.sav"));
    // Both reads ran as tasks, and the game in play was let go only after them.
    EXPECT_EQ(duringTasks, (std::vector<const TScenario*>{runningAddress, runningAddress}));
    ASSERT_TRUE(Game.HoldsScenario());
    EXPECT_EQ(Game.Scenario->Turn, 9);
}

TEST_F(SavedGamesTest, ADamagedLevelFileIsNamedWithWhatIsWrongAndWhere) {
    const std::vector<uint8_t> good = TLevelSet::Get().ScenarioFile(1);
    // The loaded level gives the list lengths from which the tail's size is worked out.
    const TScenario& level = Level(1);
    // The file's tail, from the loose units on, is lists whose lengths the level gives.
    const auto listSize = [](size_t count) { return 8 + 4 * count; };
    const size_t tail = 4 + listSize(size_t(level.BackSounds.Count())) + 16 +
                        listSize(size_t(level.BattleBackgrounds.Count())) + 4096 +
                        listSize(size_t(level.RequiredUnitIDs.Count())) +
                        listSize(size_t(level.WaitingUnitIDs.Count())) + 4;
    // Offset of the loose units' count word: the count is followed by one 4-byte ID per unit and
    // then the tail, so looseCount+4 is the first ID.
    const size_t looseCount = good.size() - tail - 4 - 4 * size_t(level.LooseUnits.Count());
    // Offset of the waiting list's count word, right after its "list" tag, which the assert below
    // checks.
    const size_t waitingCount =
        good.size() - 4 - listSize(size_t(level.WaitingUnitIDs.Count())) + 4;
    ASSERT_EQ(std::memcmp(&good[waitingCount - 4], "list", 4), 0);
    const auto put = [](size_t offset, uint32_t value) {
        return [offset, value](std::vector<uint8_t>& bytes) {
            std::memcpy(&bytes[offset], &value, 4);
        };
    };
    const auto cut = [](size_t size) {
        return [size](std::vector<uint8_t>& bytes) { bytes.resize(size); };
    };
    const std::string total = std::to_string(good.size());
    struct TCase {
        const char* What;
        std::function<void(std::vector<uint8_t>&)> Spoil;
        std::string Reason;
    };
    // A cut file is reported where reading stopped, which is its new length. A bad count or ID is
    // reported just after the word holding it. The signature is reported after the whole scenario
    // header has been read. 0xFFFFFFFF is read as a negative count.
    const std::vector<TCase> cases = {
        {"empty", cut(0), "the file ends too early at byte 0 of 0"},
        {"cut in the identifier", cut(3), "the file ends too early at byte 3 of 3"},
        {"cut in the tail", cut(good.size() - 2),
         "the file ends too early at byte " + std::to_string(good.size() - 2) + " of " +
             std::to_string(good.size() - 2)},
        // The header is read whole before its signature is checked.
        {"bad signature", put(4, 0x4E454358),
         "invalid data at byte " + std::to_string(4 + sizeof(TScenarioHeader)) + " of " + total},
        {"negative loose count", put(looseCount, 0xFFFFFFFF),
         "invalid data at byte " + std::to_string(looseCount + 4) + " of " + total},
        {"huge waiting count", put(waitingCount, 0x10000000),
         "invalid data at byte " + std::to_string(waitingCount + 4) + " of " + total},
        {"loose unit 0", put(looseCount + 4, 0),
         "invalid data at byte " + std::to_string(looseCount + 8) + " of " + total},
        {"unknown loose unit", put(looseCount + 4, 99999),
         "Object with given ID not found (99999). at byte " + std::to_string(looseCount + 8) +
             " of " + total},
    };
    for (const TCase& damaged : cases) {
        std::vector<uint8_t> bytes = good;
        // The loose-unit cases first set the loose count to 1, so that the word after it is read
        // as a unit ID.
        if (std::string(damaged.What).find("loose unit") != std::string::npos)
            put(looseCount, 1)(bytes);
        damaged.Spoil(bytes);
        // Written into the data folder's scenario directory, where ReadScenario finds it by name.
        Tools::SaveLooseFile(Data::DataPath + "scenario/damaged.scn", bytes);
        std::string error = "no error";
        try {
            // ReadScenario reports damage by throwing; the message names the file and the reason.
            Game.ReadScenario("damaged.scn");
        } catch (const std::exception& e) {
            error = ClassLib::ExceptionMessage(e);
        }
        EXPECT_EQ(error, "The file 'damaged.scn' is damaged: " + damaged.Reason + ".")
            << damaged.What;
    }
    // The damaged file lies outside the save folder and is removed here.
    std::filesystem::remove(Data::DataPath + "scenario/damaged.scn");
}

TEST_F(SavedGamesTest, AProgramKilledWhileSavingLeavesTheLastWholeSave) {
    // A program saving one slot over and over is killed at random moments, most of
    // them while a save is being written.
    constexpr int Kills = 10;
    // Each writer starts at its own turn: kill 0 at 1000, kill 9 at 10000.
    constexpr int TurnsPerWriter = 1000; // turns are 16-bit
    // A fixed seed, so the kill moments are the same on every run.
    std::mt19937 moments(7);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    // A killed writer cannot clean up after itself: its level files go where we remove them.
    const TestSupport::TempDir writerScratch;
    for (int kill = 0; kill < Kills; ++kill) {
        const int firstTurn = (kill + 1) * TurnsPerWriter;
        int lastSaved = -1;
        {
            // The writer gets the save folder, its first turn and the scratch folder for the level
            // files it builds.
            TestSupport::TChildProcess writer(
                VRN_SAVE_WRITER, {SavePath(""), std::to_string(firstTurn), writerScratch.Path()});
            std::string line;
            // Waits up to a minute for the first complete save, then kills the writer after 0 to
            // 20 ms.
            ASSERT_TRUE(writer.ReadLine(line, 60000)) << "the writer saves";
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs(moments)));
            writer.Kill();
            // Drains whatever the writer printed before it died, keeping the last turn it reported
            // saved.
            do
                if (line.rfind("saved ", 0) == 0)
                    lastSaved = std::stoi(line.substr(6));
            while (writer.ReadLine(line, 1000));
        }
        ASSERT_GE(lastSaved, firstTurn);
        // The slot holds the last save it told of, or the one after it, which was
        // complete but not yet told.
        const Main::TSaveHeader header = Header("05.sav");
        // The writer reports a save only after it is complete, so the slot may hold one save more
        // than the last one reported.
        EXPECT_TRUE(header.Turn == lastSaved || header.Turn == lastSaved + 1)
            << "kill " << kill << ": turn " << header.Turn << ", last told " << lastSaved;
        // The slot loads, and its scenario's turn matches the header.
        ASSERT_TRUE(Game.LoadGame("05.sav")) << "kill " << kill;
        EXPECT_EQ(Game.Scenario->Turn, header.Turn);
        // A half-written temporary file may stay behind; the menu never lists it.
        FrontEnd::TSaveGameList list;
        list.Scan(TLevelSet::LevelCount);
        // The listing shows only the slot, never a half-written temporary file beside it.
        ASSERT_EQ(list.Count(), 1) << "kill " << kill;
        EXPECT_EQ(list[0].FileName, "05.sav");
    }
    Game.CloseGame();
}

} // namespace
} // namespace LevelTests
