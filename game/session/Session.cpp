#include "game/session/Session.h"

#include "engine/core/DepthScope.h"
#include "game/session/FightScreen.h"
#include "game/session/TownScreen.h"
#include "game/session/fight/HeadlessFights.h"
#include "game/session/town/TownRules.h"
#include "game/world/cities/City.h"
#include "game/world/cities/Location.h"
#include "game/world/groups/Group.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/StateDigest.h"

namespace GameSession {

using namespace GameData;

int32_t FindScenarioEnd(const TScenario& scenario) {
    for (int i = scenario.PlayerCount() - 1; i >= 0; --i)
        if (scenario.Globals[size_t(i)] == 0)
            return i;
    return -1;
}

TSession::TSession(TScenario& scenario, TSessionScreens* screens, TFight* fight)
    : FScenario(scenario), FScreens(screens ? screens : &FHeadless),
      FOwnFight(fight ? nullptr : std::make_unique<TFight>()), FFight(fight ? *fight : *FOwnFight),
      FHeadlessFights(std::make_unique<THeadlessFights>(*this)) {}

TSession::~TSession() = default;

TFightScreen& TSession::FightRunner() const {
    return Fights ? *Fights : *FHeadlessFights;
}

int32_t TSession::TakeDueWinner() {
    if (FPendingWinner < 0 || Busy())
        return -1;
    const int32_t winner = FPendingWinner;
    FPendingWinner = -1;
    return winner;
}

TAnswerPrompt TSession::CurrentPrompt() const {
    TAnswerPrompt prompt;
    const TFightScreen& fights = FightRunner();
    if (fights.Fighting()) {
        prompt.Kind = TAnswerKind::Fight;
        // A side nobody plays is answered by the rules at once, with no action.
        if (fights.AwaitsSideCommands() && fights.AwaitedSideOwner() != NoOwner) {
            prompt.Kind = TAnswerKind::FightSide;
            prompt.Player = fights.AwaitedSideOwner();
        }
    } else if (PageWaiting()) {
        prompt.Kind = TAnswerKind::Page;
        prompt.Choices = uint16_t(FPage->Choices);
    } else if (FTalking > 0) {
        prompt.Kind = TAnswerKind::Talk;
    }
    return prompt;
}

void TSession::PublishPrompt() {
    if (!FClosed)
        FScenario.PublishPrompt(CurrentPrompt());
}

bool TSession::ExecuteAction() {
    if (FClosed)
        return false;
    TScenario& scenario = FScenario;
    TPlayer* player = scenario.PlayerAt(scenario.CurrentPlayerIndex);
    if (!player || player != scenario.CurrentPlayer)
        return false;
    // The peers' readers learn from it which of their messages may be numbered.
    scenario.PublishPrompt(CurrentPrompt());
    // A peer's commands can arrive before this machine's fight has come to that side's
    // choice (its walk to the enemy still under way, or the other side's answer not yet
    // played): they wait in place, as nothing would ever send them again.
    if (FightRunner().Fighting() && player->PendingAction().Code == acFightCommands &&
        !FightRunner().AwaitsSideCommands())
        return false;
    // Takes the pending action; one that fails the shared checks comes back empty, its
    // poster answered with the refusal unless a fight or a page holds the game: then
    // only its own answers pass, and a refusal releases nobody's wait.
    const TPlayerAction action = scenario.TakeCurrentAction();
    if (action.Code == acNone || action.Code > LastActionCode)
        return false;
    Execute(*player, action);
    if (!FClosed)
        scenario.PublishPrompt(CurrentPrompt());
    return true;
}

void TSession::Execute(TPlayer& player, const TPlayerAction& action) {
    if (ActionDue)
        ActionDue(player, action);
    {
        const Base::TDepthScope acting(FActionDepth);
        ExecuteActionOf(player, action);
    }
    if (ActionExecuted && !FClosed)
        ActionExecuted(player, action);
}

void TSession::Refuse(TPlayer& player) {
    player.SetActionResult(arCannotGoThere);
}

template <class TTownRecord>
requires IsTownAction<TTownRecord>
void TSession::ExecuteKind(TPlayer& player, const TTownRecord& action,
                           const TFound<TTownRecord>& found) {
    ExecuteTownAction(FScenario, player, action, found, Towns);
}

void TSession::ExecuteActionOf(TPlayer& player, const TPlayerAction& action) {
    VisitAction(
        action,
        [&](const auto& record) {
            if (!WithFound(FScenario, player, record,
                           [&](const auto& found) { ExecuteKind(player, record, found); }))
                Refuse(player);
        },
        [] {});
}

void TSession::ExecuteKind(TPlayer& player, const TEndTurnAction&, const TFound<TEndTurnAction>&) {
    ExecuteEndTurn(player);
}

bool TSession::MayStartFight() const {
    // One fight at a time: an attack arriving while one runs (a peer's out of turn)
    // is dropped, and the running attack's poster keeps waiting for its own result.
    return !FightRunner().Fighting();
}

bool TSession::FightSeen(const TPlayer& attacker, const TPlayer* defender) const {
    const TPlayer* viewer = FScenario.ViewingPlayer();
    // With no one watching, an ownerless defender is no one's to see either.
    return &attacker == viewer || (viewer && defender == viewer);
}

void TSession::AttackDone(TPlayer& player) {
    // A game closed under the fight has no one left to tell.
    if (!FClosed)
        player.TryPostReport(arDone);
}

void TSession::ExecuteKind(TPlayer& player, const TAttackGroupAction&,
                           const TFound<TAttackGroupAction>& found) {
    if (!MayStartFight())
        return;
    TFightScreen& fights = FightRunner();
    if (!FightSeen(player, found.Target->GetOwner())) {
        fights.RunBackgroundGroupFight(found.Attacker, found.Target);
    } else {
        fights.StartGroupFight(found.Attacker, found.Target);
        fights.Run();
    }
    AttackDone(player);
}

void TSession::ExecuteKind(TPlayer& player, const TAttackCityAction&,
                           const TFound<TAttackCityAction>& found) {
    if (!MayStartFight())
        return;
    TFightScreen& fights = FightRunner();
    TCity* town = found.City;
    int row = 0;
    while (row < town->RowCount && town->DefenderCountInRow(row) == 0)
        ++row;
    if (row >= town->RowCount)
        row = 0;
    if (!FightSeen(player, town->GetOwner())) {
        fights.RunBackgroundCityFight(found.Attacker, town, row);
    } else {
        fights.StartCityFight(found.Attacker, town, row);
        fights.Run();
    }
    AttackDone(player);
}

void TSession::ExecuteKind(TPlayer&, const TFightCommandsAction& commands,
                           const TFound<TFightCommandsAction>&) {
    // The fight answers through itself; the acting player's result stays the attack's,
    // which its poster may still be waiting for.
    const std::array<uint32_t, 12> words = commands.CommandWords();
    FightRunner().SetSideCommands(commands.Answer, words.data());
}

void TSession::ExecuteKind(TPlayer& player, const TReportAction& report,
                           const TFound<TReportAction>&) {
    ExecuteReport(player, report.Outcome);
}

void TSession::ExecuteKind(TPlayer& player, const TCastSpellAction& cast,
                           const TFound<TCastSpellAction>& found) {
    if (!found.Group->StartSpellCast(cast.CasterID, cast.Spell, int(cast.CellX), int(cast.CellY)))
        Refuse(player);
}

void TSession::ExecuteKind(TPlayer&, const TPitchCampAction&,
                           const TFound<TPitchCampAction>& found) {
    found.Group->PitchCamp();
}

void TSession::ExecuteKind(TPlayer&, const TBreakCampAction&,
                           const TFound<TBreakCampAction>& found) {
    found.Group->BreakCamp();
}

void TSession::ExecuteKind(TPlayer&, const TConversationChoiceAction& choice,
                           const TFound<TConversationChoiceAction>&) {
    ExecuteConversationChoice(int32_t(choice.Answer));
}

void TSession::ExecuteEndTurn(TPlayer& player) {
    TScenario& scenario = FScenario;
    player.SetActionResult(arDone);
    player.EndTurn();
    // No worker runs now: the planners free the records of units that left meanwhile.
    for (TPlayer* each : scenario.Players)
        each->AI->FreeRemovedUnits();
    const AnsiString error = player.TakeTurnError();
    if (!error.empty())
        Screens().ShowMessage(error);
    Screens().TurnEnded(player);
    // Every peer is at this point of the game after this end of turn.
    if (scenario.IsNetworked())
        ExchangeStateDigest(scenario, uint32_t(scenario.Turn),
                            uint32_t(scenario.CurrentPlayerIndex));
    const int next = (scenario.CurrentPlayerIndex + 1) % scenario.PlayerCount();
    if (next == 0)
        scenario.AdvanceTurn();
    scenario.CurrentPlayerIndex = int16_t(next);
    scenario.CurrentPlayer = scenario.PlayerAt(next);
    StartTurn();
}

void TSession::StartTurn() {
    TScenario& scenario = FScenario;
    TPlayer* player = scenario.PlayerAt(scenario.CurrentPlayerIndex);
    if (!player)
        return;
    ChooseViewer(*player);
    Screens().TurnBeginning(*player);
    const int32_t index = scenario.CurrentPlayerIndex;
    scenario.TriggerConversations(index, ceEveryTurn, 0);
    scenario.TriggerConversations(index, ceTurn, 0);
    scenario.BeginTurnOf(index);
    Screens().TurnBegun(*player);
    FTurnReportDue = player->Type == ptLocal;
    PostTurnReport();
}

void TSession::PostTurnReport() {
    TPlayer* player = FScenario.PlayerAt(FScenario.CurrentPlayerIndex);
    // The main thread cannot wait for a busy slot: the report follows once it is empty.
    if (!FTurnReportDue || !player || player->HasPendingAction())
        return;
    FTurnReportDue = false;
    // The quest, conversation and end checks run once at the start of the turn.
    player->PostAction(true, TReportAction{arDone}.Encode());
}

void TSession::ExecuteReport(TPlayer& player, uint32_t outcome) {
    ProcessConversations();
    const int32_t winner = FindScenarioEnd(FScenario);
    // The scenario ends once this action has returned; the poster is answered meanwhile
    // rather than left waiting.
    if (winner >= 0)
        FPendingWinner = winner;
    Screens().ReportDone(player, winner >= 0);
    player.SetActionResult(int32_t(outcome));
}

void TSession::ExecuteKind(TPlayer& player, const TSelectObjectAction&,
                           const TFound<TSelectObjectAction>& found) {
    TMapObject* object = found.Object;
    player.SelectObject(object);
    if (object && object->Kind == okGroup && Screens().ShowSelection(player, *object))
        return;
    player.SetActionResult(arDone);
}

void TSession::ExecuteKind(TPlayer&, const TMoveGroupAction& move,
                           const TFound<TMoveGroupAction>& found) {
    TGroup* group = found.Group;
    const bool refill = move.Refill != 0;
    if (move.ToGroup)
        group->MoveToGroup(found.TargetGroup, move.Reserve, refill);
    else if (move.Approach != 0)
        group->MoveAgainstGroup(found.TargetGroup, int(move.Approach & 0xFF), refill, move.Reserve);
    else if (move.IntoLocation)
        group->MoveIntoLocation(found.Location, move.Reserve, refill);
    else
        group->MoveTo(int(move.CellX), int(move.CellY), refill, move.Reserve);
}

void TSession::ExecuteKind(TPlayer& player, const TMarkSplitAction& split,
                           const TFound<TMarkSplitAction>& found) {
    TGroup* group = found.Group;
    bool allMarked = true;
    for (int slot = 0; slot < group->UnitCount() && slot < MaxGroupUnits; ++slot)
        allMarked = allMarked && split.Marks[size_t(slot)] != 0;
    if (allMarked) {
        player.PostReport(arMustStayInGroup);
        return;
    }
    for (int slot = 0; slot < MaxGroupUnits; ++slot)
        group->SplitMarks[size_t(slot)] = split.Marks[size_t(slot)];
    player.PostReport(arDone);
}

void TSession::ExecuteKind(TPlayer& player, const TEnterCityAction& enter,
                           const TFound<TEnterCityAction>& found) {
    ExecuteTownAction(FScenario, player, enter, found, Towns);
    // The map's marker goes when the town opens; a town that only talks keeps it.
    if (FScenario.InCity)
        if (TCity* town = VisitedTown(FScenario))
            Screens().TownEntered(*town);
}

void TSession::ExecuteKind(TPlayer& player, const TEnterBuildingAction&,
                           const TFound<TEnterBuildingAction>& found) {
    TScenario& scenario = FScenario;
    scenario.TriggerConversations(scenario.IndexOfPlayer(&player), ceLocation,
                                  int32_t(found.Building->ID));
    found.Group->PayEntryCost(*found.Building);
    player.PostReport(arDone);
}

} // namespace GameSession
