// The diary's four sections as laid-out colour text: the player's objectives and quests
// (parts of a quest text marked "<n>...<n>" coloured by the state of the quest's
// variable n), its notes and its conversation log.
#pragma once

#include "engine/graphics/GfxColorText.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace GameData {
class TQuestObjective;
class TScenario;
} // namespace GameData

namespace Main {

enum TDiarySection : int {
    dsObjectives = 0,
    dsQuests = 1,
    dsNotes = 2,
    dsConversations = 3,
};
constexpr int DiarySectionCount = 4;
using TDiarySections = std::array<Gfx::TColorText, DiarySectionCount>;

// Colours as 0x00RRGGBB: the plain text, a marked piece whose variable is above 0 (and a
// completed task), below 0 (and a failed task).
constexpr uint32_t DiaryPlainColour = 0x000000;
constexpr uint32_t DiaryPositiveColour = 0x000080;
constexpr uint32_t DiaryNegativeColour = 0x800000;

struct TDiaryPiece {
    ClassLib::AnsiString Text;
    uint32_t Colour = DiaryPlainColour; // 0x00RRGGBB
};

// Cuts the first piece off text: the plain text before the next "<", or the text between
// "<n>" and "<n>" coloured by the quest's variable n (0..31). A faulty mark raises
// ClassLib::Exception ("TDiaryDialog: ..."), leaving text as it was.
TDiaryPiece NextPiece(const GameData::TQuestObjective& quest, std::string_view& text);
// The text without any "<...>" span; an unclosed "<" drops the rest.
ClassLib::AnsiString StripMarks(std::string_view text);
// Ascending by type, hero name (quests only), state, then the order they were given in.
bool QuestOrder(const GameData::TQuestObjective& a, const GameData::TQuestObjective& b);
// The shown tasks of the type (1 quests, 2 objectives) the player holds, in QuestOrder.
std::vector<const GameData::TQuestObjective*> DiaryTasks(const GameData::TScenario& scenario,
                                                         int32_t type, int player);

// Writes one section: every piece goes to the bottom of the text, wrapped to the page
// width as it continues the line before it; Finish lays the whole text out.
class TDiaryWriter {
public:
    TDiaryWriter(Gfx::TColorText& text, const Gfx::TFont& font, int32_t width);

    // colour as 0x00RRGGBB; the text's nodes hold it packed as the fonts draw it (RGB565).
    void Append(const ClassLib::AnsiString& piece, uint32_t colour);
    // "-" + the quest's text + a line break: a completed or failed task in one colour
    // with its marks removed, an open one piece by piece. A faulty mark is logged and
    // the entry shown without its marks, in black, so the diary still opens.
    void AddQuestEntry(const GameData::TQuestObjective& quest);
    void Finish();

private:
    Gfx::TColorText& FText;
    const Gfx::TFont& FFont;
    int32_t FWidth;
    int32_t FPenX = 0;
    int32_t FPenY = 0;
};

// Empties the sections and writes them for the player on turn; colour is the heading
// colour (the player's colour).
void WriteDiarySections(const GameData::TScenario& scenario, const Gfx::TFont& font, int32_t width,
                        uint32_t colour, TDiarySections& sections);

} // namespace Main
