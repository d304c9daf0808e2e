// The script command lines: scripts and executors queue them as text, the planner
// carries them out between its own steps.
#include "game/ai/AIHandler.h"

#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"

#include <cstdio>
#include <initializer_list>

namespace AIHandler {

namespace {

using ClassLib::AnsiString;

// Builds a command line as the keyword followed by each id in decimal, with one space before each.
// For example, Line("ASSIGN_UNIT_TASK", {7, 12}) gives "ASSIGN_UNIT_TASK 7 12", which
// PerformScriptLine splits back with NextToken.
AnsiString Line(const char* keyword, std::initializer_list<uint32_t> ids) {
    AnsiString line = keyword;
    for (const uint32_t id : ids) {
        line += ' ';
        line += std::to_string(id);
    }
    return line;
}

// The unit's record, when the unit is still in the scenario.
TAIUnit* RecordOfUnit(const TAIHandler& handler, uint32_t unitID) {
    // The scenario is checked first, so a record kept for a unit no longer in Units gives nullptr
    // and the command does nothing.
    return handler.Scenario.Units.FindByID(unitID) ? handler.FindAIUnitByUnitID(unitID) : nullptr;
}

void DeleteTask(TAIHandler& handler, const uint32_t* id) {
    if (TAITask* task = handler.FindTaskByID(id[0]))
        handler.DeleteTask(*task);
}

void AssignUnitTask(TAIHandler& handler, const uint32_t* id) {
    // id[0] is the unit and id[1] the task, matching the order QueueAssignUnitTask writes them in.
    // If either lookup fails, the line is dropped silently.
    TAIUnit* const unit = RecordOfUnit(handler, id[0]);
    TAITask* const task = handler.FindTaskByID(id[1]);
    if (unit && task)
        task->AssignUnit(*unit);
}

void UnassignUnitTask(TAIHandler& handler, const uint32_t* id) {
    if (TAIUnit* unit = RecordOfUnit(handler, id[0]))
        if (TAITask* task = handler.FindTaskOfAIUnit(*unit))
            task->UnassignUnit(*unit);
}

void AssignArmyTask(TAIHandler& handler, const uint32_t* id) {
    TAIArmy* const army = handler.FindArmyByID(id[0]);
    TAITask* const task = handler.FindTaskByID(id[1]);
    if (army && task)
        task->AssignArmy(*army);
}

void UnassignArmyTask(TAIHandler& handler, const uint32_t* id) {
    TAIArmy* const army = handler.FindArmyByID(id[0]);
    if (!army)
        return;
    // Unassigns the army from the first task in Tasks order that holds any of its members, then
    // returns. An army with no members, or none assigned, changes nothing.
    for (TAITask* task : handler.Tasks)
        for (const TAIUnit* member : army->Members)
            if (task->HasAIUnit(*member)) {
                task->UnassignArmy(*army);
                return;
            }
}

void AddUnitArmy(TAIHandler& handler, const uint32_t* id) {
    TAIUnit* const unit = RecordOfUnit(handler, id[0]);
    TAIArmy* const army = handler.FindArmyByID(id[1]);
    if (unit && army)
        army->AddUnit(*unit);
}

void RemoveUnitArmy(TAIHandler& handler, const uint32_t* id) {
    if (TAIUnit* unit = RecordOfUnit(handler, id[0]))
        if (TAIArmy* army = handler.FindArmyOfAIUnit(*unit))
            army->RemoveUnit(*unit);
}

void ActivateTask(TAIHandler& handler, const uint32_t* id) {
    TAITask* const task = handler.FindTaskByID(id[0]);
    // A task whose target is no longer valid is left as it was; otherwise the target's position is
    // refreshed before Active is set.
    if (task && task->Target().IsValid()) {
        task->Target().UpdatePosition();
        task->Active = 1;
    }
}

// Nothing runs a stopped task: units it kept would stand idle instead of serving others.
void DeactivateTask(TAIHandler& handler, const uint32_t* id) {
    if (TAITask* task = handler.FindTaskByID(id[0])) {
        task->Active = 0;
        task->UnassignAll();
    }
}

// One table entry: PerformScriptLine reads Arguments ids after Keyword and hands them to Perform.
// Arguments must not exceed 2, the size of the ids buffer.
struct TScriptCommand {
    const char* Keyword;
    int Arguments;
    void (*Perform)(TAIHandler&, const uint32_t*);
};

constexpr TScriptCommand Commands[] = {
    {"DELETE_TASK", 1, DeleteTask},
    {"ASSIGN_UNIT_TASK", 2, AssignUnitTask},
    {"UNASSIGN_UNIT_TASK", 1, UnassignUnitTask},
    {"ASSIGN_ARMY_TASK", 2, AssignArmyTask},
    {"UNASSIGN_ARMY_TASK", 1, UnassignArmyTask},
    {"ADD_UNIT_ARMY", 2, AddUnitArmy},
    {"REMOVE_UNIT_ARMY", 1, RemoveUnitArmy},
    {"ACTIVATE_TASK", 1, ActivateTask},
    {"DEACTIVATE_TASK", 1, DeactivateTask},
};

} // namespace

bool TAIHandler::IsComputerPlayed() const {
    return Player.Type == GameData::ptComputer;
}

// Returns false without queuing for any other player type. A full stack throws rather than losing
// the line silently.
bool TAIHandler::QueueLine(const AnsiString& line) {
    // A human player's planner never plays a pass, so its queue would only grow.
    if (!IsComputerPlayed())
        return false;
    if (!ScriptStack.Push(line))
        throw ClassLib::Exception("The computer player's script queue is full.");
    return true;
}

bool TAIHandler::QueueDeleteTask(uint32_t taskID) {
    return QueueLine(Line("DELETE_TASK", {taskID}));
}

bool TAIHandler::QueueAssignUnitTask(uint32_t unitID, uint32_t taskID) {
    return QueueLine(Line("ASSIGN_UNIT_TASK", {unitID, taskID}));
}

bool TAIHandler::QueueUnassignUnitTask(uint32_t unitID) {
    return QueueLine(Line("UNASSIGN_UNIT_TASK", {unitID}));
}

bool TAIHandler::QueueAssignArmyTask(uint32_t armyID, uint32_t taskID) {
    return QueueLine(Line("ASSIGN_ARMY_TASK", {armyID, taskID}));
}

bool TAIHandler::QueueUnassignArmyTask(uint32_t armyID) {
    return QueueLine(Line("UNASSIGN_ARMY_TASK", {armyID}));
}

bool TAIHandler::QueueAddUnitArmy(uint32_t unitID, uint32_t armyID) {
    return QueueLine(Line("ADD_UNIT_ARMY", {unitID, armyID}));
}

bool TAIHandler::QueueRemoveUnitArmy(uint32_t unitID) {
    return QueueLine(Line("REMOVE_UNIT_ARMY", {unitID}));
}

bool TAIHandler::QueueActivateTask(uint32_t taskID) {
    return QueueLine(Line("ACTIVATE_TASK", {taskID}));
}

bool TAIHandler::QueueDeactivateTask(uint32_t taskID) {
    return QueueLine(Line("DEACTIVATE_TASK", {taskID}));
}

// Returns whether anything was queued. Count is read again on every pass, so lines pushed while
// earlier ones are performed are drained in the same call.
bool TAIHandler::ExecuteScriptCommands() {
    if (ScriptStack.Count == 0)
        return false;
    while (ScriptStack.Count >= 1) {
        const AnsiString line = ScriptStack.Pop();
        try {
            // Only ClassLib::Exception is caught and logged. Any other exception leaves the loop,
            // with the remaining lines still queued.
            PerformScriptLine(line);
        } catch (const ClassLib::Exception& e) {
            // One bad line must not cost the turn or the lines behind it.
            std::fprintf(stderr, "%s's computer player dropped the script line \"%s\": %s\n",
                         Player.Name.c_str(), line.c_str(), e.Message.c_str());
        }
    }
    return true;
}

// line is taken by value and consumed token by token. A keyword not in Commands matches no entry,
// and the line is ignored without a message.
void TAIHandler::PerformScriptLine(AnsiString line) {
    const AnsiString keyword = TAIScriptStack::NextToken(line);
    for (const TScriptCommand& command : Commands) {
        if (keyword != command.Keyword)
            continue;
        // Zeroed so that a one-argument command's unused second id is 0; tokens beyond Arguments
        // are never read.
        uint32_t ids[2] = {};
        for (int i = 0; i < command.Arguments; ++i)
            ids[i] = uint32_t(ClassLib::StrToInt(TAIScriptStack::NextToken(line)));
        command.Perform(*this, ids);
        return;
    }
}

} // namespace AIHandler
