// The conversation object: its stored form field by field, alone and in the scenario's list,
// clearing, and talks played page by page with answers
// chosen by index, where a script error ends the talk and the game goes on.
#include "game/script/Conversation.h"
#include "game/script/TalkSession.h"
#include "platform/classlib/Streams.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace GameData;
using TestSupport::ErrorOf;

namespace {

// Builds a conversation with a value in every stored field. LOCAL0 is negative, TargetPlayers uses
// the high bit of its 16-bit field, one page is empty and the alias names differ in case, so a
// field written with the wrong size or sign fails the round trip. The alias "seen" on LOCAL31 is
// what the first test later writes through.
std::unique_ptr<TConversation> SampleConversation(uint32_t id) {
    auto c = std::make_unique<TConversation>();
    c->ID = id;
    c->Name = "Greeting";
    c->OwnerType = ceLocation;
    c->OwnerID = 1001;
    c->FaceID = TestSupport::TTinyWorld::FountainSprite;
    c->OwnerName = "Ferryman";
    c->ActivationTurn = 3;
    c->TargetPlayers = 0x8005;
    c->Locals[0] = -1;
    c->Locals[31] = 77;
    c->Active = false;
    c->Aliases = {{"COUNT", 1}, {"seen", 31}, {"Third", 0}};
    c->Texts = {"<TEXT>a<ENDTEXT>", "", "<CHOICE>b<ENDCHOICE>", "<NOTE>n<ENDNOTE>", "plain"};
    return c;
}

// Global data whose faces library holds the sample's face.
struct TFaces {
    // Loads the in-memory sprite library into the global creature library. Loading a record checks
    // its FaceID against that library, so any test that saves or loads a face needs this object
    // alive first.
    TFaces() {
        Data.Global().CreatureLibrary.OpenDirectory(
            std::make_unique<ClassLib::TMemoryStream>(TestSupport::TinySpriteLibrary()));
    }
    TestSupport::TTestGameData Data;
};

// Writes the object into a fresh memory stream and returns the bytes, so records can be compared
// byte for byte.
std::vector<uint8_t> Saved(const Data::TDataObject& object) {
    ClassLib::TMemoryStream stream;
    object.SaveToStream(&stream);
    return stream.Bytes();
}

} // namespace

TEST(ConversationStream, RoundTripsByteForByteWithItsBindingsAndPages) {
    const TFaces faces;
    const std::unique_ptr<TConversation> original = SampleConversation(9);
    const std::vector<uint8_t> bytes = Saved(*original);
    // The sum runs in field order. ID 4; name 4+8; owner type, owner ID and face 4 each; owner
    // name 4+8; turn 4; target players 2; 32 locals of 4 bytes; active 1. The aliases take a count
    // of 4, then index 4 + length 4 + name each: 13, 12, 13. The pages take a count of 4, then
    // length 4 + characters: 16+4, 0+4, 20+4, 16+4, 5+4.
    EXPECT_EQ(bytes.size(), 4u + 12 + 4 + 4 + 4 + 12 + 4 + 2 + 128 + 1 + 4 + (13 + 12 + 13) + 4 +
                                (20 + 4 + 24 + 20 + 9));

    TConversation loaded;
    // A stale page that survives loading would show that loading appends to the list instead of
    // replacing it.
    loaded.Texts = {"stale"};
    ClassLib::TMemoryStream in(bytes);
    loaded.LoadFromStream(&in);
    EXPECT_EQ(loaded.ID, 9u);
    EXPECT_EQ(loaded.Texts, original->Texts);
    ASSERT_EQ(loaded.Aliases.size(), 3u);
    EXPECT_EQ(loaded.Aliases[1].Name, "seen");
    EXPECT_EQ(loaded.Aliases[1].Index, 31);
    EXPECT_FALSE(loaded.Active);
    EXPECT_EQ(loaded.OwnerID, 1001);
    EXPECT_EQ(loaded.FaceID, TestSupport::TTinyWorld::FountainSprite);
    // Saving the loaded copy must give the same bytes, so no field is lost or changed on the way
    // through.
    EXPECT_EQ(Saved(loaded), bytes);

    loaded.Texts = {"<SET(seen,5)>"};
    // Running page 0 resolves "seen" through the loaded alias list, so the 5 lands in LOCAL31.
    loaded.GetText(0);
    EXPECT_EQ(loaded.Locals[31], 5) << "loaded aliases bind, ignoring case";
}

namespace {

// Emits the low `size` bytes of value, least significant first. For example, 0x8005 with size 2
// gives 05 80, and uint32_t(-2) with size 4 gives FE FF FF FF.
std::vector<uint8_t> LittleEndian(uint32_t value, size_t size) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < size; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
    return bytes;
}

// Only the characters, with no length prefix: the record's length comes as a field of its own just
// before them.
std::vector<uint8_t> Characters(const std::string& text) {
    return {text.begin(), text.end()};
}

// One field of the stored record, laid out by hand.
struct TRecordField {
    const char* Name;
    size_t Offset;
    std::vector<uint8_t> Bytes;
};

} // namespace

TEST(ConversationStream, EveryFieldSitsAtItsOwnOffset) {
    const TFaces faces;
    TConversation c;
    // Every byte of this ID differs, so a record written in the wrong byte order already fails at
    // offset 0.
    c.ID = 0x0A0B0C0D;
    c.Name = "Hi";
    c.OwnerType = ceLocation;
    c.OwnerID = 1001;
    c.FaceID = TestSupport::TTinyWorld::FountainSprite;
    c.OwnerName = "Ann";
    c.ActivationTurn = 3;
    c.TargetPlayers = 0x8005;
    c.Locals[0] = -2;
    c.Locals[1] = 0x01020304;
    c.Locals[31] = 77;
    c.Active = true;
    c.Aliases = {{"AB", 5}};
    c.Texts = {"xyz", ""};

    // Strings are a 32-bit length and their characters; every number little-endian.
    const std::vector<TRecordField> layout = {
        {"ID", 0, LittleEndian(0x0A0B0C0D, 4)},
        {"name length", 4, LittleEndian(2, 4)},
        {"name", 8, Characters("Hi")},
        {"owner type", 10, LittleEndian(4, 4)},
        {"owner ID", 14, LittleEndian(1001, 4)},
        {"portrait sprite ID", 18, LittleEndian(2, 4)},
        {"owner name length", 22, LittleEndian(3, 4)},
        {"owner name", 26, Characters("Ann")},
        {"activation turn", 29, LittleEndian(3, 4)},
        {"target players", 33, LittleEndian(0x8005, 2)},
        {"LOCAL0", 35, LittleEndian(uint32_t(-2), 4)},
        {"LOCAL1", 39, LittleEndian(0x01020304, 4)},
        {"LOCAL2..LOCAL30", 43, std::vector<uint8_t>(29 * 4, 0)},
        {"LOCAL31", 159, LittleEndian(77, 4)},
        {"active", 163, {1}},
        {"alias count", 164, LittleEndian(1, 4)},
        {"alias LOCAL index", 168, LittleEndian(5, 4)},
        {"alias name length", 172, LittleEndian(2, 4)},
        {"alias name", 176, Characters("AB")},
        {"page count", 178, LittleEndian(2, 4)},
        {"page 0 length", 182, LittleEndian(3, 4)},
        {"page 0", 186, Characters("xyz")},
        {"page 1 length", 189, LittleEndian(0, 4)},
    };
    // The last page's length field starts at 189 and takes 4 bytes, so the record ends at 193.
    constexpr size_t RecordSize = 193;

    std::vector<uint8_t> laidOut;
    for (const TRecordField& field : layout) {
        // Each field must start exactly where the previous one ended. A gap or overlap in the hand
        // layout is caught here, before it could be blamed on the saving code.
        ASSERT_EQ(field.Offset, laidOut.size())
            << "the hand layout has a gap before " << field.Name;
        laidOut.insert(laidOut.end(), field.Bytes.begin(), field.Bytes.end());
    }
    ASSERT_EQ(laidOut.size(), RecordSize);

    // The layout also expects ceLocation to be written as 4 and the fountain sprite as 2.
    const std::vector<uint8_t> saved = Saved(c);
    ASSERT_EQ(saved.size(), RecordSize);
    for (const TRecordField& field : layout)
        EXPECT_TRUE(std::equal(field.Bytes.begin(), field.Bytes.end(),
                               saved.begin() + std::ptrdiff_t(field.Offset)))
            << field.Name << " at offset " << field.Offset;

    // The hand-laid record reads back into the same fields.
    TConversation loaded;
    // Reads the hand-built bytes, not the saved ones, so reading is checked apart from writing.
    ClassLib::TMemoryStream in(laidOut);
    loaded.LoadFromStream(&in);
    EXPECT_EQ(loaded.ID, c.ID);
    EXPECT_EQ(loaded.Name, "Hi");
    EXPECT_EQ(loaded.OwnerType, ceLocation);
    EXPECT_EQ(loaded.OwnerID, 1001);
    EXPECT_EQ(loaded.FaceID, TestSupport::TTinyWorld::FountainSprite);
    EXPECT_EQ(loaded.OwnerName, "Ann");
    EXPECT_EQ(loaded.ActivationTurn, 3);
    EXPECT_EQ(loaded.TargetPlayers, 0x8005);
    EXPECT_EQ(loaded.Locals, c.Locals);
    EXPECT_TRUE(loaded.Active);
    ASSERT_EQ(loaded.Aliases.size(), 1u);
    EXPECT_EQ(loaded.Aliases[0].Name, "AB");
    EXPECT_EQ(loaded.Aliases[0].Index, 5);
    EXPECT_EQ(loaded.Texts, c.Texts);
}

TEST(ConversationStream, TruncatedOrOversizedRecordsAreRefused) {
    const TFaces faces;
    const std::vector<uint8_t> bytes = Saved(*SampleConversation(9));
    // Every seventh prefix length, from 0 up to one byte short of the whole record, must raise
    // some error instead of loading a partial record.
    for (size_t length = 0; length < bytes.size(); length += 7) {
        TConversation loaded;
        ClassLib::TMemoryStream in(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length));
        EXPECT_NE(ErrorOf([&] { loaded.LoadFromStream(&in); }), "no error") << length;
    }
    std::vector<uint8_t> huge = bytes;
    // The fields before the alias count add up to 175 bytes. The count's fourth byte is its most
    // significant one, so setting it to 0x7F turns a count of 3 into 0x7F000003, which is refused
    // as invalid data.
    const size_t aliasCount = 4 + 12 + 4 + 4 + 4 + 12 + 4 + 2 + 128 + 1;
    huge[aliasCount + 3] = 0x7F;
    TConversation loaded;
    ClassLib::TMemoryStream in(huge);
    EXPECT_EQ(ErrorOf([&] { loaded.LoadFromStream(&in); }), "Invalid data.");
}

// Two conversations are saved through the scenario list. A scenario that has not had
// InstallConversations run refuses them, while one that has reloads real TConversation objects
// tied to itself. Although 20 was added before 4, ID 4 comes back first, and saving again repeats
// the bytes.
TEST(ConversationStream, TheScenarioListLoadsRealConversationsOnlyWithTheLibrary) {
    const TFaces faces;
    TScenario scenario;
    scenario.Conversations.Add(SampleConversation(20));
    scenario.Conversations.Add(SampleConversation(4));
    ClassLib::TMemoryStream stream;
    scenario.SaveConversations(&stream);
    const std::vector<uint8_t> bytes = stream.Bytes();

    TScenario bare;
    ClassLib::TMemoryStream in(bytes);
    EXPECT_EQ(ErrorOf([&] { bare.LoadConversations(&in); }),
              "Conversations need the scripting library.");

    TScenario loaded;
    InstallConversations(loaded);
    ClassLib::TMemoryStream again(bytes);
    loaded.LoadConversations(&again);
    ASSERT_EQ(loaded.Conversations.Count(), 2);
    EXPECT_EQ(loaded.Conversations[0]->ID, 4u);
    auto* first = dynamic_cast<TConversation*>(loaded.Conversations[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Scenario, &loaded);
    ClassLib::TMemoryStream out;
    loaded.SaveConversations(&out);
    EXPECT_EQ(out.Bytes(), bytes);
}

// Clear empties the stored content and the run state and sets Active back to true. It keeps the
// ID, UnitsPlaced and CurrentCommand.
TEST(ConversationObject, ClearKeepsOnlyWhatARunLeaves) {
    const std::unique_ptr<TConversation> c = SampleConversation(9);
    c->UnitsPlaced = true;
    c->CurrentCommand = "SET(X,1)";
    c->Running = true;
    c->DeleteRequested = true;
    c->ChosenAnswer = 2;
    c->Clear();
    EXPECT_TRUE(c->Texts.empty());
    EXPECT_TRUE(c->Aliases.empty());
    EXPECT_EQ(c->Locals[31], 0);
    EXPECT_EQ(c->FaceID, 0u);
    EXPECT_EQ(c->TargetPlayers, 0);
    EXPECT_TRUE(c->Active);
    EXPECT_FALSE(c->Running);
    EXPECT_FALSE(c->DeleteRequested);
    EXPECT_EQ(c->ChosenAnswer, 0);
    EXPECT_TRUE(c->UnitsPlaced);
    EXPECT_EQ(c->CurrentCommand, "SET(X,1)");
    EXPECT_EQ(c->ID, 9u);
}

// SetFace looks the ID up in the faces library. An unknown ID throws and keeps the old face, while
// 0 is accepted as no face.
TEST(ConversationObject, TheFaceIsASpriteOfTheFacesLibrary) {
    const TFaces faces;
    const std::unique_ptr<TConversation> c = SampleConversation(9);
    c->SetFace(TestSupport::TTinyWorld::FountainSprite);
    EXPECT_EQ(c->FaceID, TestSupport::TTinyWorld::FountainSprite);
    EXPECT_EQ(ErrorOf([&] { c->SetFace(99); }), "Sprite with given ID not found (99).");
    EXPECT_EQ(c->FaceID, TestSupport::TTinyWorld::FountainSprite)
        << "a refused face keeps the old one";
    c->SetFace(0);
    EXPECT_EQ(c->FaceID, 0u) << "no face";

    // A stored face is checked as a set one is.
    c->FaceID = 99;
    const std::vector<uint8_t> unknown = Saved(*c);
    TConversation loaded;
    ClassLib::TMemoryStream in(unknown);
    EXPECT_EQ(ErrorOf([&] { loaded.LoadFromStream(&in); }), "Sprite with given ID not found (99).");
}

TEST(TalkPages, AnswersAreSplitFromWhatIsSaid) {
    // Each closed CHOICE block becomes an answer, the empty one included. The text around the
    // blocks stays in Said, joined, and the unclosed CHOICE stays there as written.
    const TTalkPage page =
        SplitTalkPage("<1>Hello\nyou<CHOICE>Yes<ENDCHOICE> <CHOICE><ENDCHOICE><CHOICE>open");
    EXPECT_EQ(page.Said, "<1>Hello\nyou <CHOICE>open");
    EXPECT_EQ(page.Answers, (std::vector<ClassLib::AnsiString>{"Yes", ""}));
}

// The second page runs commands until BOGUS throws. The error ends the talk and the third page is
// never shown, but the LOCAL1 copy and the gold already given stay.
TEST(TalkSession, AScriptErrorEndsTheTalkKeepsItsEffectsAndTheGameGoesOn) {
    TestSupport::TTinyWorld world;
    TConversation c;
    c.ID = 5;
    c.SetScenario(world.Scenario.get());
    c.Texts = {"<TEXT>one<ENDTEXT><CHOICE>a<ENDCHOICE><CHOICE>b<ENDCHOICE>",
               "<GETCHOSEN><SET(LOCAL1,LOCAL0)><GIVEMONEY(5,0)><BOGUS(1)>", "<TEXT>never<ENDTEXT>"};
    {
        TTalkSession talk(c, nullptr);
        EXPECT_TRUE(c.Running);
        TTalkPage page;
        // The first page offers two answers, so only index 0 or 1 is accepted: 2 and -1 are
        // refused.
        ASSERT_TRUE(talk.NextPage(page));
        EXPECT_EQ(page.Answers.size(), 2u);
        EXPECT_FALSE(talk.Choose(2));
        EXPECT_FALSE(talk.Choose(-1));
        EXPECT_TRUE(talk.Choose(1));
        // Page 1 shows no text, so the next call runs its commands at once and reaches the unknown
        // command.
        EXPECT_FALSE(talk.NextPage(page));
        EXPECT_TRUE(talk.Ended());
        EXPECT_FALSE(c.Running);
        EXPECT_EQ(talk.Error(),
                  "[TConversation]\nUnknown command: BOGUS\nCommand:BOGUS(1) ConversationID=5");
        EXPECT_FALSE(talk.NextPage(page)) << "the rest of the talk is dropped";
    }
    // Choosing index 1 makes GETCHOSEN store 2 in LOCAL0, which the SET then copies into LOCAL1.
    EXPECT_EQ(c.Locals[1], 2) << "the answer reached the next page";
    // GIVEMONEY(5,0) added 5 to player 0's gold, which was 1000 beforehand.
    EXPECT_EQ(world.Player(0).Gold, 1005);
    EXPECT_FALSE(c.Running);
}
