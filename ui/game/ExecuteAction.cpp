// The game's side of the executor: a game that has lost its peers closes; every other
// action is the session's to check and execute, at most one per update tick.
#include "game/session/NetworkEnd.h"
#include "game/world/scenario/Scenario.h"
#include "ui/game/Game.h"
#include "ui/game/TalkDialog.h"

namespace Main {

GameSession::TSession& TGame::Session() {
    if (!FSession || &FSession->Scenario() != Scenario.get()) {
        CloseSession(false);
        if (!Scenario)
            throw ClassLib::Exception("The game holds no scenario to play.");
        GameSession::TSessionScreens* screens = this;
        FSession = std::make_unique<GameSession::TSession>(*Scenario, screens, Fight.get());
        FSession->Fights = FightDialog.get();
        FSession->Towns = TownWindow.get();
        FSession->ActionDue = [this](const GameData::TPlayer& player,
                                     const GameData::TPlayerAction& action) {
            if (ActionDue)
                ActionDue(player, action);
        };
        FSession->ActionExecuted = [this](const GameData::TPlayer& player,
                                          const GameData::TPlayerAction& action) {
            if (ActionExecuted)
                ActionExecuted(player, action);
        };
    }
    // A loaded game's session was never started, and its mode is set after loading:
    // it follows the game's.
    if (Loaded)
        FSession->PlayOn(Mode);
    // The program may install its screens after the game began.
    FSession->Fights = FightDialog.get();
    FSession->Towns = TownWindow.get();
    return *FSession;
}

void TGame::CloseSession(bool withScenario) {
    if (!FSession)
        return;
    FSession->Close();
    if (FSession->Busy())
        FRetiredSessions.push_back(
            {std::move(FSession), withScenario ? std::move(Scenario) : nullptr});
    FSession.reset();
}

void TGame::FreeRetiredSessions() {
    std::erase_if(FRetiredSessions,
                  [](const TRetiredSession& retired) { return !retired.Session->Busy(); });
}

void TGame::ExecuteAction() {
    if (Scenario && Session().ExecuteNext().GameOver)
        CloseForLostConnection();
}

void TGame::CloseForLostConnection() {
    const ClassLib::AnsiString why = Scenario ? GameSession::GameEndMessage(*Scenario)
                                              : ClassLib::AnsiString(ConnectionLostMessage);
    Deactivate();
    CloseGame();
    OpenMainMenu(mpMain);
    TellPlayer(why);
}

void TGame::ClosePage() {
    if (TalkDialog)
        TalkDialog->Close();
}

} // namespace Main
