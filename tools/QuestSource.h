// Reads the quests and objectives of a level from their source text in data/scripts (the
// format is described at the top of data/scripts/level1-quests.txt).
#pragma once

#include "game/script/QuestObjective.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tools {

// One task as written: what the stored record starts with, and whether its player
// holds it from the start.
struct TQuestSource {
    uint32_t ID = 0;
    int32_t Type = GameData::qtQuest;
    ClassLib::AnsiString Name;
    int32_t Player = 1;
    ClassLib::AnsiString HeroName;
    ClassLib::AnsiString Text;
    int32_t FinalConversationID = 0;
    bool Hidden = false;
    bool Given = false; // objectives only
    std::vector<ClassLib::AnsiString> CheckLines;
};

// Gives the text of a check script file named in a source; raises when it cannot.
using TSourceFileReader = std::function<std::string(const std::string& name)>;

// The tasks in the order written. A line that does not fit the format raises
// "Quest source '<name>', line %d: %s".
std::vector<TQuestSource> ReadQuestSource(std::string_view text, std::string_view name,
                                          const TSourceFileReader& readFile);

// The task as a scenario stores it before the scenario gives it to anybody.
std::unique_ptr<GameData::TQuestObjective> MakeQuestObjective(const TQuestSource& source);

} // namespace Tools
