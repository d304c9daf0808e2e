// A task built for one executor run: never in the planner's task list, never
// saved, and its units' fitness evaluators given back to their own tasks' headers
// when it goes, also when an exception passes.
#pragma once

#include "game/ai/AIHandler.h"

#include <memory>
#include <utility>
#include <vector>

namespace AIHandler {

class TTemporarySubtask {
public:
    TTemporarySubtask(TAIHandler& handler, int32_t type, const TAITask& parent)
        : Task(std::make_unique<TAITask>(&handler, true)) {
        Task->Header->TaskType = type;
        Task->Priority = parent.Priority;
        for (TAIUnit* unit : parent.Units) {
            if (!unit->IsAlive())
                continue;
            Task->Units.Add(unit);
            if (unit->Fitness) {
                FHeaders.emplace_back(unit, unit->Fitness->Header);
                unit->Fitness->Header = Task->Header.get();
            }
        }
    }
    ~TTemporarySubtask() {
        for (auto& [unit, header] : FHeaders)
            if (unit->Fitness && unit->Fitness->Header == Task->Header.get())
                unit->Fitness->Header = header;
    }
    TTemporarySubtask(const TTemporarySubtask&) = delete;
    TTemporarySubtask& operator=(const TTemporarySubtask&) = delete;

    TAITarget& Target() const { return Task->Target(); }

    std::unique_ptr<TAITask> Task;

private:
    std::vector<std::pair<TAIUnit*, const TAITaskHeader*>> FHeaders;
};

} // namespace AIHandler
