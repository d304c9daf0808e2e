/*
 * Drives a headless game peer by script: Install hooks the game's dialogs and action callbacks,
 * and Step, run on each update, advances a stage machine from the main menu through session choice
 * and the lobby into the game and on to a finish. Each stage reads the current menu page or game
 * state, acts with one click or one planned action, and moves on only when the page it expects has
 * appeared, so a step that finds nothing to do waits for the next. Progress goes to standard
 * output as one line per event, and a finished peer lingers before it terminates.
 */
#include "tests/src/NetPeerDriver.h"

#include "engine/app/DPFrame.h"
#include "engine/app/DXApplication.h"
#include "engine/core/DXErrors.h"
#include "engine/widgets/DXListBox.h"
#include "game/world/cities/City.h"
#include "game/world/cities/Merchants.h"
#include "game/world/groups/Group.h"
#include "game/world/orders/MovementSpeed.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/GameSettings.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/scenario/StateDigest.h"
#include "platform/classlib/Streams.h"
#include "src/GameWindows.h"
#include "ui/frontend/MainMenu.h"
#include "ui/game/Game.h"
#include "ui/screens/FightDialog.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace NetPeer {

namespace {

using namespace GameData;

// The scenario the host selects in the scenario list by this identifier.
constexpr uint32_t SkirmishIdentifier = 7001;
constexpr uint8_t RefillCosts = 1;
// Updates the program stays after its last turn, so that its peers read what it sent.
constexpr int LingerTicks = 300;

// Assumes the main menu exists; only StepMenu checks for it before use.
FrontEnd::TMainMenu& Menu() {
    return *Main::MainMenu;
}

// Lists the owner's groups that still have units, in the scenario's object order, which decides
// ties below.
std::vector<TGroup*> GroupsOf(const TScenario& scenario, int owner) {
    std::vector<TGroup*> groups;
    for (TMapObject* object : scenario.Objects)
        if (object->Kind == okGroup) {
            auto* group = static_cast<TGroup*>(object);
            if (group->OwnerIndex == owner && group->UnitCount() > 0)
                groups.push_back(group);
        }
    return groups;
}

// First city of the owner in object order, or null when it has none.
TCity* TownOf(const TScenario& scenario, int owner) {
    for (TMapObject* object : scenario.Objects)
        if (object->Kind == okCity && static_cast<TCity*>(object)->Owner == owner)
            return static_cast<TCity*>(object);
    return nullptr;
}

// Distance in cells where a diagonal step counts as one: cells (2, 3) and (5, 4) are 3 apart.
int Distance(const TMapObject& a, const TMapObject& b) {
    return std::max(std::abs(a.CellX() - b.CellX()), std::abs(a.CellY() - b.CellY()));
}

} // namespace

// Each line is flushed at once, so a process reading the peer's output sees it without waiting for
// a full buffer.
void TDriver::Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void TDriver::Install(Main::TGame& game) {
    FGame = &game;
    // Briefings would wait for a reader.
    game.Screens.ScenarioBook = [](const ClassLib::AnsiString&, const ClassLib::AnsiString&) {};
    // Any information dialog is reported and ends the run.
    game.Screens.InfoDialog = [this](const ClassLib::AnsiString& text) {
        Say("message " + text);
        Finish();
    };
    game.ActionExecuted = [this](const TPlayer& player, const TPlayerAction& action) {
        const TScenario& scenario = *FGame->Scenario;
        switch (action.Code) {
        case acEndTurn: {
            // The longest line, with two 11-character ints and 16 hex digits, is 59 characters,
            // well inside 96.
            char line[96];
            std::snprintf(line, sizeof line, "turn %d player %d digest %016llx", int(scenario.Turn),
                          scenario.IndexOfPlayer(&player),
                          static_cast<unsigned long long>(StateDigest(scenario)));
            Say(line);
            // With NETPEER_DUMP set, each end of turn saves the shared state to a file such as
            // turn3-player1.bin in that folder; a file that cannot be opened is skipped.
            if (const char* folder = std::getenv("NETPEER_DUMP")) {
                ClassLib::TMemoryStream bytes;
                scenario.SaveSharedState(&bytes);
                const std::string name = std::string(folder) + "/turn" +
                                         std::to_string(int(scenario.Turn)) + "-player" +
                                         std::to_string(scenario.IndexOfPlayer(&player)) + ".bin";
                if (FILE* file = std::fopen(name.c_str(), "wb")) {
                    std::fwrite(bytes.Bytes().data(), 1, bytes.Bytes().size(), file);
                    std::fclose(file);
                }
            }
            break;
        }
        case acAttackGroup:
        case acAttackCity:
            Say("fight");
            break;
        case acMerchantPurchase:
            // Only the local player's purchases are reported, with the gold recorded by StepGame
            // just before posting and the gold afterwards.
            if (player.Type == ptLocal)
                Say("purchase " + std::to_string(FGoldBeforePurchase) + " " +
                    std::to_string(player.Gold));
            break;
        default:
            break;
        }
    };
    // MovementSpeed takes the last of the speeds, and ending a turn asks for no confirmation.
    GameData::GameSettings.MovementSpeed = MovementSpeedCount - 1;
    GameData::GameSettings.ConfirmEndTurn = false;
}

void TDriver::Step() {
    // A click may run a modal loop (the loading screen) that updates the game again:
    // the script waits for the click to return.
    if (FInStep)
        return;
    // FInStep is set only around StepStage, so a nested update during a click returns at once and
    // the script resumes after the click returns.
    FInStep = true;
    StepStage();
    FInStep = false;
}

void TDriver::StepStage() {
    // FTicks counts every step in every stage; the lobby uses it to report itself every 200 steps.
    ++FTicks;
    switch (FStage) {
    case TStage::Menu:
        StepMenu();
        break;
    case TStage::Sessions:
    case TStage::Scenarios:
        StepSessions();
        break;
    case TStage::Lobby:
        StepLobby();
        break;
    case TStage::Game:
        StepGame();
        break;
    case TStage::Finished:
        // After Finish the countdown runs from LingerTicks, so Terminate is called on the 300th
        // step after finishing; StepThird sets it to 1 to terminate on the next.
        if (FFinishTicks >= 0 && --FFinishTicks == 0 && DXApp::Application)
            DXApp::Application->Terminate();
        break;
    }
}

void TDriver::Finish() {
    // A second Finish keeps the countdown already running.
    if (FStage == TStage::Finished)
        return;
    FStage = TStage::Finished;
    FFinishTicks = LingerTicks;
}

void TDriver::StepMenu() {
    // Nothing happens until the main page of the menu is shown.
    if (!Main::MainMenu || !Menu().Visible() || Menu().Page() != Main::mpMain)
        return;
    Say("menu");
    Menu().NetworkOptions.SearchPort = FOptions.Port;
    // The search looks on the test's port and gives up after 200 ms, and menu errors are printed
    // instead of shown.
    Menu().NetworkOptions.SearchTimeoutMs = 200;
    Menu().ReportError = [](const ClassLib::AnsiString& text) { Say("error " + text); };
    Menu().MainButton(FrontEnd::mbMultiplayer)->Click();
    Menu().ConnectionOk()->Click();
    FStage = TStage::Sessions;
}

void TDriver::StepSessions() {
    FrontEnd::TMainMenu& menu = Menu();
    // The host creates a session, then picks the skirmish scenario; the stage moves to Lobby only
    // when that page appears, otherwise the next step tries again.
    if (FOptions.Role == TRole::Host) {
        if (menu.Page() == Main::mpSessions && menu.SessionCreate()->Enabled()) {
            menu.SessionCreate()->Click();
            return;
        }
        if (menu.Page() == Main::mpScenarios && menu.ScenarioOk()->Enabled()) {
            menu.ScenarioList()->SetSelection(menu.FindScenario(SkirmishIdentifier));
            menu.ScenarioOk()->Click();
            if (menu.Page() == Main::mpLobby)
                FStage = TStage::Lobby;
        }
        return;
    }
    if (FOptions.Role == TRole::Third) {
        StepThird();
        return;
    }
    // A joining peer takes the first joinable session in the list.
    const auto& sessions = menu.SessionCopies();
    for (size_t i = 0; i < sessions.size(); ++i)
        if (menu.IsJoinable(sessions[i].Desc())) {
            menu.SessionList()->SetSelection(int(i));
            menu.JoinSelected();
            if (menu.Page() == Main::mpLobby)
                FStage = TStage::Lobby;
            return;
        }
}

// The third machine watches the session from before its game starts: once the game has
// begun the session is closed to it, and joining the row it saw gets nowhere.
void TDriver::StepThird() {
    FrontEnd::TMainMenu& menu = Menu();
    const auto& sessions = menu.SessionCopies();
    // First the third peer waits for a joinable session and keeps a copy of its record.
    if (!FSawSession) {
        if (!sessions.empty() && menu.IsJoinable(sessions[0].Desc())) {
            FSawSession = true;
            FSeenSession = std::make_unique<DPFrame::TSessionRecord>(sessions[0]);
            Say("seen");
        }
        return;
    }
    // While that session, matched by its instance GUID, is still listed as joinable, the peer
    // waits.
    for (const DPFrame::TSessionRecord& session : sessions)
        if (session.Desc().guidInstance == FSeenSession->Desc().guidInstance &&
            menu.IsJoinable(session.Desc()))
            return;
    Say("closed");
    // The row as the player last saw it, joinable, is chosen and JOIN pressed.
    int row = -1;
    // The last row matching the seen session is selected; if none is listed the current selection
    // is joined.
    for (size_t i = 0; i < sessions.size(); ++i)
        if (sessions[i].Desc().guidInstance == FSeenSession->Desc().guidInstance)
            row = int(i);
    if (row >= 0)
        menu.SessionList()->SetSelection(row);
    menu.JoinSelected();
    Say(menu.Page() == Main::mpSessions ? "refused: still on the session page" : "joined anyway");
    Finish();
    FFinishTicks = 1;
}

void TDriver::StepLobby() {
    FrontEnd::TMainMenu& menu = Menu();
    // The game has started once it has a scenario, is active and the menu is hidden; with the
    // computer option the peer's own player is handed to the computer.
    if (FGame->Scenario && FGame->Active && !menu.Visible()) {
        Say("started " + std::to_string(int(FGame->Mode)));
        if (FOptions.Computer)
            if (TPlayer* own = FGame->Scenario->PlayerAt(FOptions.Side))
                own->Type = ptComputer;
        FStage = TStage::Game;
        return;
    }
    if (menu.Page() != Main::mpLobby)
        return;
    if (FTicks % 200 == 0)
        Say("lobby");
    // Until the lobby shows the wanted side, the peer clicks that side's row: with rows 16 high,
    // side 2 is clicked at y = 37.
    if (menu.Lobby().LocalSide != FOptions.Side) {
        if (menu.LobbyList()->Enabled()) {
            DXWin::TDXListBox& list = *menu.LobbyList();
            list.MouseDown(DXWin::mbLeft, {}, 20, FOptions.Side * list.RowHeight() + 5);
        }
        return;
    }
    // The host waits for its guest: alone it could start a game of its own.
    if (menu.LobbyOk()->Enabled() &&
        (FOptions.Role != TRole::Host || menu.LobbyPlayers().size() >= 2))
        menu.LobbyOk()->Click();
}

void TDriver::StepGame() {
    // No scenario means the game has ended, and a turn past the last wanted one finishes the
    // script.
    if (!FGame->Scenario) {
        Say("ended");
        Finish();
        return;
    }
    TScenario& scenario = *FGame->Scenario;
    if (scenario.Turn > FOptions.Turns) {
        Say("done");
        Finish();
        return;
    }
    // An open fight is assigned automatically and nothing else is done this step.
    if (FGame->FightDialog && FGame->FightDialog->Fighting()) {
        if (auto* dialog = dynamic_cast<Main::TFightDialog*>(FGame->FightDialog.get()))
            dialog->AssignAutomatically();
        return;
    }
    TPlayer* player = scenario.PlayerAt(scenario.CurrentPlayerIndex);
    // As the map takes no click while the last action is still being carried out.
    if (!player || player->Type != ptLocal || !FGame->Active || player->HasPendingAction() ||
        scenario.IsBusy() || !scenario.AnimationsFinished())
        return;
    // The plan is made once per turn, when the first step of that turn finds the local player
    // free.
    if (FPlannedTurn != scenario.Turn) {
        FPlannedTurn = scenario.Turn;
        PlanTurn(*player);
    }
    if (FPlan.empty())
        return;
    // One action is posted per step, and the gold before a purchase is kept for the report in
    // ActionExecuted.
    const TPlayerAction action = FPlan.front();
    FPlan.pop_front();
    if (action.Code == acMerchantPurchase)
        FGoldBeforePurchase = player->Gold;
    player->PostAction(true, action);
}

void TDriver::PlanTurn(TPlayer& player) {
    TScenario& scenario = *FGame->Scenario;
    const int own = scenario.IndexOfPlayer(&player);
    FPlan.clear();
    const std::vector<TGroup*> groups = GroupsOf(scenario, own);
    TCity* town = TownOf(scenario, own);
    // The first turn the nearest group walks into its town and buys its first unit a
    // drink at the inn; the town's gate holds it there.
    if (!FPurchased && town && !groups.empty()) {
        TGroup* shopper = groups.front();
        // The group nearest the town shops; on equal distance the earlier group in object order
        // keeps the role.
        for (TGroup* group : groups)
            if (Distance(*group, *town) < Distance(*shopper, *town))
                shopper = group;
        const TUnit* unit = shopper->UnitAt(0);
        // Takes the unit in the lowest occupied slot; a group with none plans no purchase.
        for (int slot = 1; !unit && slot < MaxGroupUnits; ++slot)
            unit = shopper->UnitAt(slot);
        if (unit) {
            FPurchased = true;
            FPlan.push_back(TSelectObjectAction{shopper->ID}.Encode());
            TMoveGroupAction enter;
            enter.IntoLocation = true;
            enter.TargetID = town->ID;
            enter.Refill = RefillCosts;
            FPlan.push_back(enter.Encode());
            FPlan.push_back(TVisitMerchantAction{uint32_t(mtInnkeeper - mtInnkeeper)}.Encode());
            FPlan.push_back(
                TMerchantPurchaseAction{pkBuyDrink, unit->ID, uint32_t(own), 0}.Encode());
            FPlan.push_back(TLeaveCityAction{}.Encode());
        }
    }
    // The others march on the nearest enemy group and attack it when they reach it.
    for (TGroup* group : groups) {
        const TGroup* target = nullptr;
        // Players from index 1 up are searched, skipping the peer's own; with no enemy group found
        // the group gets no orders.
        for (int other = 1; other < scenario.PlayerCount(); ++other) {
            if (other == own)
                continue;
            for (TGroup* enemy : GroupsOf(scenario, other))
                if (!target || Distance(*group, *enemy) < Distance(*group, *target))
                    target = enemy;
        }
        if (!target)
            continue;
        FPlan.push_back(TSelectObjectAction{group->ID}.Encode());
        TMoveGroupAction march;
        march.CellX = uint32_t(target->TMapObject::CellX());
        march.CellY = uint32_t(target->TMapObject::CellY());
        march.Approach = TMoveGroupAction::AttackMode;
        march.TargetID = target->ID;
        march.Refill = RefillCosts;
        FPlan.push_back(march.Encode());
    }
    // Every plan ends the turn, so the turn ends even when no group has a move.
    FPlan.push_back(TEndTurnAction{}.Encode());
}

} // namespace NetPeer
