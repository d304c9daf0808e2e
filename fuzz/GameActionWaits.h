// What the person at the game-action fuzz target's machines answers for, and what they
// post while the game waits for them.
#pragma once

#include "fuzz/GameActionDraw.h"
#include "fuzz/GameActionInput.h"
#include "game/session/FightScreen.h"
#include "game/session/Session.h"
#include "game/world/cities/City.h"
#include "game/world/players/ActionRecords.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace GameActionFuzz {

using namespace GameData;

// Which action of the stream runs, for the findings' messages.
struct TProgress {
    int Step = -1;
    uint32_t Code = acNone;
};

// Who answers a side of the running fight at this machine: the person for the viewer's
// own side, the rules at once for a side without an owner, the computer's decision on
// its thread for any other. Kept from the attack and the answers the sides gave. The
// person posts only while a side of theirs chooses: while the computer decides, the
// wait is asked again for as long as its thread takes, which no two runs share.
class TFightWatch {
public:
    void AttackDue(const TScenario& scenario, const TPlayer& attacker,
                   const TPlayerAction& action) {
        const TPlayer* defender = nullptr;
        FAttackerID = attacker.GetSelectedGroup() ? attacker.GetSelectedGroup()->ID : 0;
        FDefenderID = FTownID = 0;
        if (action.Code == acAttackGroup) {
            FDefenderID = TAttackGroupAction::Decode(action).TargetID;
            if (const TGroup* group = scenario.FindGroupByID(FDefenderID))
                defender = group->GetOwner();
        } else {
            FTownID = TAttackCityAction::Decode(action).CityID;
            if (const TCity* town = scenario.FindCityByID(FTownID))
                defender = town->GetOwner();
        }
        FAttackers = ChooserOf(scenario, &attacker);
        FDefenders = ChooserOf(scenario, defender);
        FAttackersChoose = true;
    }

    // A side's commands ran: once the side has answered, the other chooses, unless the
    // rules answered for it and the next round is the attackers' again.
    void CommandsRan(const GameSession::TSession& session) {
        const GameSession::TFightScreen& fights = session.FightRunner();
        if (!fights.Fighting() || fights.AwaitsSideCommands())
            return;
        FAttackersChoose = !FAttackersChoose || FDefenders == TChooser::Rules;
    }

    bool PersonChooses(const GameSession::TSession& session) const {
        const GameSession::TFightScreen& fights = session.FightRunner();
        return fights.Fighting() && fights.AwaitsSideCommands() &&
               (FAttackersChoose ? FAttackers : FDefenders) == TChooser::Person;
    }

    TDrawContext Context(const TScenario& scenario) const {
        TDrawContext context;
        context.Prompt = TPrompt::FightSide;
        context.AttackersChoose = FAttackersChoose;
        const TGroup* attackers = scenario.FindGroupByID(FAttackerID);
        const TCity* town = FTownID ? scenario.FindCityByID(FTownID) : nullptr;
        const TGroup* defenders =
            town ? town->DefenderGroup.get() : scenario.FindGroupByID(FDefenderID);
        context.AttackerUnits = attackers ? std::min(attackers->UnitCount(), 3) : 0;
        context.DefenderUnits = defenders ? std::min(defenders->UnitCount(), 3) : 0;
        return context;
    }

private:
    enum class TChooser { Person, Computer, Rules };

    static TChooser ChooserOf(const TScenario& scenario, const TPlayer* owner) {
        if (!owner)
            return TChooser::Rules;
        return owner == scenario.ViewingPlayer() && owner->Type == ptLocal ? TChooser::Person
                                                                           : TChooser::Computer;
    }

    TChooser FAttackers = TChooser::Rules;
    TChooser FDefenders = TChooser::Rules;
    uint32_t FAttackerID = 0;
    uint32_t FDefenderID = 0;
    uint32_t FTownID = 0;
    bool FAttackersChoose = true;
};

// What the person posts while a fight's side or a page waits for them: drawn from the
// input at the first machine, then replayed to the second at the same points of its
// game, so that both get the same stream at the same points.
class TWaitFeed {
public:
    explicit TWaitFeed(TInput& in) : FInput(in) {}

    void BeginAction(int step, uint32_t code) {
        Progress = {step, code};
        FLog.clear();
        FReplayed = 0;
    }
    // Nothing (code 0) once the input has run out.
    TPlayerAction Draw(const TScenario& scenario, const TDrawContext& context) {
        FLog.push_back(FInput.Empty() ? TPlayerAction{} : DrawAction(FInput, scenario, context));
        return FLog.back();
    }
    std::optional<TPlayerAction> Replay() {
        if (FReplayed >= FLog.size())
            return std::nullopt;
        return FLog[FReplayed++];
    }
    bool AllReplayed() const { return FReplayed == FLog.size(); }

    TProgress Progress;

private:
    TInput& FInput;
    std::vector<TPlayerAction> FLog;
    size_t FReplayed = 0;
};

} // namespace GameActionFuzz
