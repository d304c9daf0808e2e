// The game's fixed update tick on the screens: level-ups and the outcome of the last
// action on the message line, the music, around the session's own tick.
#include "game/world/scenario/FrameRace.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"
#include "ui/game/Game.h"

namespace Main {

// Runs the game's update tick on the screens around the session's own tick. Retired sessions are
// freed first, then level-ups are reported, the session ticks, and messages scroll. A lost
// connection ends the tick; otherwise the map music may resume and a winner finishes the scenario.
// BeforeAction remembers the last action result so each outcome is shown only once.
void TGame::Update() {
    // This runs before the Active check, so retired sessions are freed even while the game is
    // inactive.
    FreeRetiredSessions();
    if (!Active || !Scenario)
        return;
    ReportLevelUps();
    const GameSession::TTickOutcome outcome = Session().Update();
    ScrollMessages();
    if (outcome.GameOver) {
        CloseForLostConnection();
        return;
    }
    ResumeMapMusicWhenDue();
    // A negative Winner means nobody has won this tick.
    if (outcome.Winner >= 0 && Scenario)
        FinishScenario(outcome.Winner);
}

bool TGame::TicksMayWait() const {
    if (!Active || !Scenario)
        return true;
    const GameData::TPlayer* player = Scenario->CurrentPlayer;
    // Ticks may wait only in a game not networked whose current player is local and has no threads
    // at work.
    return !Scenario->IsNetworked() && player && player->Type == GameData::ptLocal &&
           !GameData::ThreadsAtWork(*Scenario);
}

void TGame::BeforeAction(GameData::TPlayer& player) {
    const int32_t result = player.GetActionResult();
    // One outcome is said once: only when the previous tick still waited for it.
    if (LastResult == GameData::arPending && result != GameData::arPending &&
        result != GameData::arDone && &player == Scenario->ViewingPlayer())
        ShowActionResult(player, result);
    // Every result is stored. For example, Pending then Blocked shows the message; a second
    // Blocked stays silent until a Pending comes between them.
    LastResult = result;
}

void TGame::ReportLevelUps() {
    // exchange(false) claims the flag, so a batch of level-ups is reported once.
    if (!Scenario || !Scenario->LevelUpsToReport.load() ||
        !Scenario->LevelUpsToReport.exchange(false))
        return;
    const GameData::TPlayer* viewer = Scenario->ViewingPlayer();
    for (GameData::TUnit* unit : Scenario->Units) {
        if (!unit->LevelledUp)
            continue;
        // The flag is cleared for every unit, so level-ups of other players' units are never shown
        // later.
        unit->LevelledUp = 0;
        if (viewer && unit->GetPlayer() == viewer)
            ShowMessage(ClassLib::Format("%s gained level %d.", unit->Name.c_str(),
                                         int(unit->Own.Level())));
    }
}

void TGame::ShowActionResult(const GameData::TPlayer& player, int32_t result) {
    switch (result) {
    case GameData::arSpotted:
        ShowMessage(player.LocationFound ? "Location spotted!" : "Unit spotted!");
        break;
    case GameData::arNoActionPoints:
        ShowMessage("Not enough action points!");
        break;
    case GameData::arMustPack:
        ShowMessage("At least one must pack!");
        break;
    case GameData::arBlocked:
        ShowMessage("Something's in the way!");
        break;
    case GameData::arMustStayInGroup:
        ShowMessage("At least one must stay in group!");
        break;
    case GameData::arCannotGoThere:
        ShowMessage("Cannot go there!");
        break;
    // arDone and any other result show nothing.
    default:
        break;
    }
}

} // namespace Main
