// The one executor of every player action, local, computer or remote: at most one
// action per update tick, from the player on turn, checked against the shared state
// first (a refusal changes nothing, on every machine alike).
#include "game/session/Session.h"
#include "game/session/town/TownRules.h"
#include "game/world/cities/City.h"
#include "game/world/cities/Location.h"
#include "game/world/groups/Group.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/StateDigest.h"
#include "ui/game/Game.h"
#include "ui/game/MapWindow.h"
#include "ui/game/ScreenPlaceholders.h"
#include "ui/game/TalkDialog.h"

namespace Main {

using namespace GameData;

namespace {

uint8_t ByteOf(uint32_t value, int index) {
    return uint8_t(value >> (8 * index));
}

} // namespace

void TGame::ExecuteAction() {
    if (!Scenario)
        return;
    if (Scenario->ConnectionLost || Scenario->OutOfStep) {
        // A running fight holds the groups: it ends first, and the game closes at the
        // next tick, once the executor that started the fight has returned.
        if (FightDialog && FightDialog->Fighting()) {
            FightDialog->Abandon();
            return;
        }
        // So does a conversation: its page closes unanswered.
        if (FTalking > 0) {
            if (TalkDialog)
                TalkDialog->Close();
            return;
        }
        const bool outOfStep = Scenario->OutOfStep != 0;
        Deactivate();
        CloseGame();
        OpenMainMenu(mpMain);
        TellPlayer(outOfStep ? OutOfStepMessage : ConnectionLostMessage);
        return;
    }
    TPlayer* player = Scenario->PlayerAt(Scenario->CurrentPlayerIndex);
    if (!player || player != Scenario->CurrentPlayer)
        return;
    // A peer's commands can arrive before this machine's fight has come to that side's
    // choice (its walk to the enemy still under way, or the other side's answer not yet
    // played): they wait in place, as nothing would ever send them again.
    if (FightDialog && player->PendingAction().Code == acFightCommands &&
        !FightDialog->AwaitsSideCommands())
        return;
    // Takes the pending action; one that fails the shared checks comes back empty, its
    // poster answered with the refusal.
    const TPlayerAction action = Scenario->TakeCurrentAction();
    if (action.Code == acNone || action.Code > LastActionCode)
        return;
    // While a conversation plays only its answers are taken: anything else is dropped,
    // on every machine alike, and the page stays answerable. No result is set: the
    // player's poster still waits for the report the conversation runs in.
    if (FTalking > 0 && action.Code != acConversationChoice)
        return;
    if (ActionDue)
        ActionDue(*player, action);
    ++FActionDepth;
    try {
        ExecuteActionOf(*player, action);
    } catch (...) {
        --FActionDepth;
        throw;
    }
    --FActionDepth;
    if (ActionExecuted)
        ActionExecuted(*player, action);
}

void TGame::Refuse(TPlayer& player) {
    player.SetActionResult(arCannotGoThere);
}

void TGame::RefuseForMissingScreen(TPlayer& player, TGameScreen screen) {
    if (Scenario && &player == Scenario->ViewingPlayer())
        ReportMissingScreen(screen);
    Refuse(player);
}

void TGame::ExecuteActionOf(TPlayer& player, const TPlayerAction& action) {
    const uint32_t* p = action.P;
    TScenario& scenario = *Scenario;
    switch (action.Code) {
    case acEndTurn:
        ExecuteEndTurn(player);
        break;
    case acAttackGroup:
    case acAttackCity:
        // Fights in view and in the background alike run in the fight dialog.
        if (!FightDialog)
            RefuseForMissingScreen(player, TGameScreen::FightDialog);
        else
            ExecuteAttack(player, action.Code, p[0]);
        break;
    case acFightCommands:
        // The dialog answers through the fight itself; the acting player's result stays
        // the attack's, which its poster may still be waiting for.
        if (!FightDialog)
            RefuseForMissingScreen(player, TGameScreen::FightDialog);
        else
            FightDialog->SetSideCommands(p[0], &p[1]);
        break;
    case acReport:
        ExecuteReport(player, p[0]);
        break;
    case acSelectObject:
        ExecuteSelectObject(player, p[0]);
        break;
    case acMoveGroup:
        ExecuteMoveGroup(player, action);
        break;
    case acCastSpell:
        if (!player.GetSelectedGroup()->StartSpellCast(p[0], p[1], int(p[2]), int(p[3])))
            Refuse(player);
        break;
    case acPitchCamp:
        scenario.FindGroupByID(p[0])->PitchCamp();
        break;
    case acBreakCamp:
        scenario.FindGroupByID(p[0])->BreakCamp();
        break;
    case acMarkSplit:
        ExecuteMarkSplit(player, p[0]);
        break;
    case acEnterCity:
        ExecuteEnterCity(player, p[0]);
        break;
    case acEnterBuilding:
        ExecuteEnterBuilding(player, p[0]);
        break;
    case acLeaveCity:
    case acMoveCityUnit:
    case acVisitMerchant:
    case acMerchantPurchase:
        ExecuteTownAction(player, action);
        break;
    case acConversationChoice:
        ExecuteConversationChoice(p[0]);
        break;
    default:
        break;
    }
}

void TGame::ExecuteAttack(TPlayer& player, uint32_t code, uint32_t targetID) {
    // One fight at a time: an attack arriving while one runs (a peer's out of turn)
    // is dropped, and the running attack's poster keeps waiting for its own result.
    if (FightDialog->Fighting())
        return;
    TScenario& scenario = *Scenario;
    TGroup* attacker = player.GetSelectedGroup();
    const TPlayer* viewer = scenario.ViewingPlayer();
    const bool viewerTakesPart = &player == viewer;
    // With no one watching, an ownerless defender is no one's to see either.
    auto viewerDefends = [viewer](const TPlayer* owner) { return viewer && owner == viewer; };
    if (code == acAttackGroup) {
        TGroup* target = scenario.FindGroupByID(targetID);
        if (!viewerTakesPart && !viewerDefends(target->GetOwner())) {
            FightDialog->RunBackgroundGroupFight(attacker, target);
        } else {
            FightDialog->StartGroupFight(attacker, target);
            FightDialog->Run();
        }
    } else {
        TCity* town = scenario.FindCityByID(targetID);
        int row = 0;
        while (row < town->RowCount && town->DefenderCountInRow(row) == 0)
            ++row;
        if (row >= town->RowCount)
            row = 0;
        if (!viewerTakesPart && !viewerDefends(town->GetOwner())) {
            FightDialog->RunBackgroundCityFight(attacker, town, row);
        } else {
            FightDialog->StartCityFight(attacker, town, row);
            FightDialog->Run();
        }
    }
    // A game closed under the fight has no one left to tell.
    if (Scenario.get() == &scenario)
        player.TryPostReport(arDone);
}

void TGame::ExecuteEndTurn(TPlayer& player) {
    TScenario& scenario = *Scenario;
    SpellBeingTargeted = 0;
    player.SetActionResult(arDone);
    player.EndTurn();
    // No worker runs now: the planners free the records of units that left meanwhile.
    for (TPlayer* each : scenario.Players)
        each->AI->FreeRemovedUnits();
    const AnsiString error = player.TakeTurnError();
    if (!error.empty())
        ShowMessage(error);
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

void TGame::ExecuteReport(TPlayer& player, uint32_t outcome) {
    ProcessConversations();
    if (TownWindow && TownWindow->Town())
        TownWindow->ArrangeBuildingButtons();
    const int32_t winner = GameSession::FindScenarioEnd(*Scenario);
    if (winner < 0) {
        if (AutosavePending) {
            Autosave();
            AutosavePending = false;
        }
        player.SetActionResult(int32_t(outcome));
        return;
    }
    // The game closes once this action has returned; the poster is answered meanwhile
    // rather than left waiting.
    RequestScenarioEnd(winner);
    player.SetActionResult(int32_t(outcome));
}

void TGame::ExecuteConversationChoice(uint32_t answer) {
    // Answers a page on offer only; the poster waits for the report the conversation
    // runs in, so no result is set either way.
    if (TalkDialog && TalkDialog->Offers(int32_t(answer)))
        TalkDialog->SetAnswer(int32_t(answer));
}

void TGame::ExecuteSelectObject(TPlayer& player, uint32_t objectID) {
    TScenario& scenario = *Scenario;
    TMapObject* object = scenario.FindObjectByID(objectID);
    player.SelectObject(object);
    if (object && object->Kind == okGroup && FMapWindow) {
        const TPlayer* viewer = scenario.ViewingPlayer();
        if (&player == viewer && player.Type == ptLocal &&
            FMapWindow->IsOnScreen(object->X, object->Y)) {
            player.SetActionResult(arDone);
            return;
        }
        if (viewer && viewer->IsObjectVisible(*object)) {
            // The map window answers the poster once the view has arrived.
            FMapWindow->CenterOn(object->X, object->Y, true, 0);
            return;
        }
    }
    player.SetActionResult(arDone);
}

void TGame::ExecuteMoveGroup(TPlayer& player, const TPlayerAction& action) {
    const uint32_t* p = action.P;
    TMapObject* object = Scenario->FindObjectByID(p[5]);
    TGroup* group = player.GetActiveGroup();
    const int32_t reserve = int32_t(p[4]);
    const bool refill = ByteOf(p[6], 0) != 0;
    if (ByteOf(p[3], 0) != 0)
        group->MoveToGroup(static_cast<TGroup*>(object), reserve, refill);
    else if (p[2] != 0)
        group->MoveAgainstGroup(static_cast<TGroup*>(object), ByteOf(p[2], 0), refill, reserve);
    else if (ByteOf(p[3], 1) != 0)
        group->MoveIntoLocation(object, reserve, refill);
    else
        group->MoveTo(int(p[0]), int(p[1]), refill, reserve);
}

void TGame::ExecuteMarkSplit(TPlayer& player, uint32_t marks) {
    TGroup* group = player.GetSelectedGroup();
    bool allMarked = true;
    for (int slot = 0; slot < group->UnitCount() && slot < MaxGroupUnits; ++slot)
        allMarked = allMarked && ByteOf(marks, slot) != 0;
    if (allMarked) {
        player.PostReport(arMustStayInGroup);
        return;
    }
    for (int slot = 0; slot < MaxGroupUnits; ++slot)
        group->SplitMarks[size_t(slot)] = ByteOf(marks, slot);
    player.PostReport(arDone);
}

void TGame::ExecuteEnterCity(TPlayer& player, uint32_t cityID) {
    GameSession::ExecuteTownAction(*Scenario, player, MakeAction(acEnterCity, cityID),
                                   TownWindow.get());
    // The marker goes with the map when the town opens; a town that only talks keeps it.
    if (MapWindow() && Scenario && Scenario->InCity)
        MapWindow()->HideMarker();
}

void TGame::ExecuteTownAction(TPlayer& player, const TPlayerAction& action) {
    GameSession::ExecuteTownAction(*Scenario, player, action, TownWindow.get());
}

void TGame::ExecuteEnterBuilding(TPlayer& player, uint32_t buildingID) {
    TScenario& scenario = *Scenario;
    TBuilding* building = scenario.FindBuildingByID(buildingID);
    scenario.TriggerConversations(scenario.IndexOfPlayer(&player), ceLocation,
                                  int32_t(building->ID));
    player.GetSelectedGroup()->PayEntryCost(*building);
    player.PostReport(arDone);
}

} // namespace Main
