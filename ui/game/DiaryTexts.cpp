/*
 * Turns the scenario's tasks and the player's notes and conversation pages into the diary's four
 * colour texts. WriteDiarySections empties the sections and gives each one a TDiaryWriter. The
 * writer is fed headings and the entries DiaryTasks picks. It appends each piece as a wrapped node
 * at a running pen position, and Finish reflows the whole text. NextPiece cuts an open task's text
 * into plain and marked pieces. A faulty mark throws, and AddQuestEntry catches it and shows the
 * entry stripped by StripMarks.
 */
#include "ui/game/DiaryTexts.h"

#include "engine/graphics/GfxPixels.h"
#include "game/script/QuestObjective.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "platform/classlib/Exception.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace Main {

using ClassLib::AnsiString;
using GameData::TQuestObjective;

namespace {

// Follows every conversation page in the log, so the next page starts below a line of stars of its
// own.
constexpr const char* ConversationSeparator = "\n*************************\n";

// Every fault of a mark leaves as this one exception type, which is what AddQuestEntry catches.
[[noreturn]] void Fail(const char* message) {
    throw ClassLib::Exception(AnsiString("TDiaryDialog: ") + message);
}

// Consumes the mark "<...>" at the front of text and gives its number; nothing when what
// stands between the brackets is not a decimal number.
std::optional<int> ReadMark(std::string_view& text) {
    // Expects text to start with '<'. The mark is consumed even when its number is rejected, so
    // NextPiece reads from a copy. from_chars also takes a leading minus, so "<-1>" gives -1 and
    // the caller's range check refuses it.
    const size_t close = text.find('>');
    if (close == std::string_view::npos)
        Fail("Could not find '>'!");
    const std::string_view digits = text.substr(1, close - 1);
    text.remove_prefix(close + 1);
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // An empty mark "<>" or one with anything after its digits, as "<3a>", is no number.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return number;
}

} // namespace

TDiaryPiece NextPiece(const TQuestObjective& quest, std::string_view& text) {
    // Plain text runs to the next '<' or to the end. On empty text the piece is empty and text
    // stays as it is.
    if (text.empty() || text.front() != '<') {
        const size_t end = std::min(text.find('<'), text.size());
        TDiaryPiece piece{AnsiString(text.substr(0, end))};
        text.remove_prefix(end);
        return piece;
    }
    // Working on a copy keeps text untouched whenever a Fail below throws.
    std::string_view rest = text;
    const std::optional<int> variable = ReadMark(rest);
    if (!variable || *variable < 0 || *variable >= GameData::LocalCount)
        Fail("Index out of range!");
    // The closing mark is simply the next '<', so marks cannot nest: "<1>a<2>b<2><1>" fails
    // because 2 does not match 1.
    const size_t end = rest.find('<');
    if (end == std::string_view::npos)
        Fail("Could not find '<'!");
    TDiaryPiece piece{AnsiString(rest.substr(0, end))};
    rest.remove_prefix(end);
    if (ReadMark(rest) != variable)
        Fail("Variables don't match!");
    // Example: "<3>gold<3> left" with Locals[3] = 5 gives "gold" in the positive colour and leaves
    // " left" in text.
    const int32_t value = quest.Check.Locals[size_t(*variable)];
    piece.Colour = value > 0   ? DiaryPositiveColour
                   : value < 0 ? DiaryNegativeColour
                               : DiaryPlainColour;
    text = rest;
    return piece;
}

AnsiString StripMarks(std::string_view text) {
    AnsiString stripped;
    for (;;) {
        // Without a '<', substr with npos appends the whole rest and the loop then ends.
        const size_t open = text.find('<');
        stripped += text.substr(0, open);
        if (open == std::string_view::npos)
            break;
        const size_t close = text.find('>', open);
        // An unclosed '<' drops everything after it: "a<b" gives "a".
        if (close == std::string_view::npos)
            break;
        text.remove_prefix(close + 1);
    }
    return stripped;
}

bool QuestOrder(const TQuestObjective& a, const TQuestObjective& b) {
    if (a.Type != b.Type)
        return a.Type < b.Type;
    // HeroName orders only quests; objectives of one state keep the order they were given in,
    // whatever their hero.
    if (a.Type == GameData::qtQuest && a.HeroName != b.HeroName)
        return a.HeroName < b.HeroName;
    if (a.State != b.State)
        return a.State < b.State;
    return a.GivenOrder < b.GivenOrder;
}

std::vector<const TQuestObjective*> DiaryTasks(const GameData::TScenario& scenario, int32_t type,
                                               int player) {
    std::vector<const TQuestObjective*> tasks;
    for (const GameData::TScenarioQuest* item : scenario.Quests) {
        const auto* task = dynamic_cast<const TQuestObjective*>(item);
        if (task && task->Type == type && !task->Hidden && task->State >= GameData::qsActive &&
            task->Player == player)
            tasks.push_back(task);
    }
    // Stable, so tasks equal on every key keep their order in scenario.Quests.
    std::stable_sort(
        tasks.begin(), tasks.end(),
        [](const TQuestObjective* a, const TQuestObjective* b) { return QuestOrder(*a, *b); });
    return tasks;
}

TDiaryWriter::TDiaryWriter(Gfx::TColorText& text, const Gfx::TFont& font, int32_t width)
    : FText(text), FFont(font), FWidth(width) {}

void TDiaryWriter::Append(const AnsiString& piece, uint32_t colour) {
    if (piece.empty())
        return;
    // The node starts where the pen stood before the wrap, the point where the previous piece
    // ended.
    const int32_t x = FPenX, y = FPenY;
    const AnsiString wrapped = FFont.WrapTextFrom(FWidth, piece, FPenX, FPenY);
    FText.AddNode(FFont, Gfx::PackColor565(colour), x, y, wrapped, Gfx::cbNone);
}

void TDiaryWriter::AddQuestEntry(const TQuestObjective& quest) {
    const AnsiString entry = "-" + quest.Text + "\n";
    // Stripped, the text keeps its line break even when an unclosed "<" ends it.
    AnsiString stripped = "-";
    stripped += StripMarks(quest.Text);
    stripped += '\n';
    // Finished tasks are written as one piece, so their marks are never parsed and cannot fail.
    if (quest.State == GameData::qsCompleted) {
        Append(stripped, DiaryPositiveColour);
        return;
    }
    if (quest.State == GameData::qsFailed) {
        Append(stripped, DiaryNegativeColour);
        return;
    }
    // Cut into pieces first, so that a fault found late leaves nothing half written.
    std::vector<TDiaryPiece> pieces;
    try {
        // The leading "-" and the closing line break come out as plain pieces around the marked
        // ones.
        for (std::string_view rest = entry; !rest.empty();)
            pieces.push_back(NextPiece(quest, rest));
    } catch (const ClassLib::Exception& error) {
        std::fprintf(stderr, "%s (task %u \"%s\"; shown without its marks)\n", error.what(),
                     unsigned(quest.ID), quest.Name.c_str());
        pieces = {{stripped, DiaryPlainColour}};
    }
    for (const TDiaryPiece& piece : pieces)
        Append(piece.Text, piece.Colour);
}

void TDiaryWriter::Finish() {
    FText.Reflow(FWidth);
}

void WriteDiarySections(const GameData::TScenario& scenario, const Gfx::TFont& font, int32_t width,
                        uint32_t colour, TDiarySections& sections) {
    // Cleared first, so writing again replaces the sections instead of adding to them.
    for (Gfx::TColorText& text : sections)
        text.Clear();
    const int player = scenario.CurrentPlayerIndex;

    TDiaryWriter objectives(sections[dsObjectives], font, width);
    objectives.Append("Objectives\n", colour);
    for (const TQuestObjective* task : DiaryTasks(scenario, GameData::qtObjective, player))
        objectives.AddQuestEntry(*task);
    objectives.Finish();

    TDiaryWriter quests(sections[dsQuests], font, width);
    quests.Append("Quests\n", colour);
    AnsiString hero;
    // A hero heading is written only when the name changes; DiaryTasks sorts quests by hero name,
    // so each hero's quests share one heading.
    for (const TQuestObjective* task : DiaryTasks(scenario, GameData::qtQuest, player)) {
        if (task->HeroName != hero) {
            hero = task->HeroName;
            quests.Append(hero + "\n", colour);
        }
        quests.AddQuestEntry(*task);
    }
    quests.Finish();

    // Without a player at that index, the notes hold only their heading and the log, which has no
    // heading, stays empty.
    const GameData::TPlayer* owner = scenario.PlayerAt(player);
    TDiaryWriter notes(sections[dsNotes], font, width);
    notes.Append("Notes\n", colour);
    if (owner)
        for (const AnsiString& note : owner->Texts1)
            notes.Append("-" + note + "\n", DiaryPlainColour);
    notes.Finish();

    TDiaryWriter conversations(sections[dsConversations], font, width);
    if (owner)
        for (const AnsiString& page : owner->Texts2)
            conversations.Append(page + ConversationSeparator, DiaryPlainColour);
    conversations.Finish();
}

} // namespace Main
