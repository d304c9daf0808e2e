// A game in play without its screens: the one executor of every player action (local,
// computer or remote), turn passing with the story at its shared points, and the end of
// the scenario. The screens are told what happened through TSessionScreens; fights and
// town visits go through the fight and town interfaces the owner installs, and without
// a fight screen the session plays its fights itself, unseen.
#pragma once

#include "game/session/GameParams.h"
#include "game/session/SessionScreens.h"
#include "game/session/town/TownRules.h"
#include "game/world/players/ActionValidation.h"
#include "game/world/players/AnswerPrompt.h"
#include "game/world/players/PlayerAction.h"
#include "platform/classlib/AnsiString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace GameData {
class TConversation;
class TConversationList;
class TGroup;
class TScenario;
class TScenarioConversation;
} // namespace GameData

namespace GameSession {

class TFight;
class TFightScreen;
class THeadlessFights;
class TTownScreen;

// The highest player index whose script global is 0, the player who has won; -1 while
// every player's global is set and the scenario goes on.
int32_t FindScenarioEnd(const GameData::TScenario& scenario);

// What an update tick leaves for the session's owner to do.
struct TTickOutcome {
    // The game lost its peers or fell out of step with them, and no fight or
    // conversation holds the world any longer: the owner closes it.
    bool GameOver = false;
    // The winner whose scenario ends now (-1: it goes on); the owner closes the level.
    int32_t Winner = -1;
};

class TSession {
public:
    // Headless unless screens are given; the scenario and the screens outlive the session.
    // The fight its fights run in is the session's own unless its owner lends one, which
    // outlives the session (the game's, which its fight screen shows).
    explicit TSession(GameData::TScenario& scenario, TSessionScreens* screens = nullptr,
                      TFight* fight = nullptr);
    ~TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    GameData::TScenario& Scenario() const { return FScenario; }
    TSessionScreens& Screens() const { return *FScreens; }

    // The scenario starts as the parameters say: the fog reset, turn 1 with player 0 on
    // turn, the players' control, names and peers, the viewing player and the random
    // states seeded by mode (a game not shared with peers from clockSeed, which the
    // caller reads), the planners given their units. The first turn begins once the
    // screens have been told (the briefing).
    void StartGame(const TGameParams& params, uint32_t clockSeed);
    // A game played on without being started here (a loaded save): from now on each
    // turn's viewer is chosen by the mode, as in a started game.
    void PlayOn(TGameMode mode);
    TGameMode Mode() const { return FMode; }
    // One update tick: the scenario moves on a frame, the player on turn's sightings and
    // spotted flags are cleared, the connection watched, the next action executed and
    // the turn's report posted when due. The owner learns what is left to it.
    TTickOutcome Update();
    // The next action executed, unless the game has lost its peers or fell out of step:
    // then the running fight or page ends first, and the game is over once nothing
    // holds the world.
    TTickOutcome ExecuteNext();

    // Takes the pending action of the player on turn, checks it against the shared
    // state and executes it: at most one action a call, the same on every machine. A
    // refusal changes nothing and answers its poster. False when nothing was executed.
    bool ExecuteAction();
    // Executes an action of the player on turn that was taken and passed the checks.
    void Execute(GameData::TPlayer& player, const GameData::TPlayerAction& action);
    // The player at the current index begins its turn: the turn's conversations are
    // triggered, its units get their points, and its opening report is due.
    void StartTurn();
    // Posts the turn's opening report once the player on turn has a free action slot;
    // called after every executed action.
    void PostTurnReport();

    // Quests updated and the queued conversations played, page by page.
    void ProcessConversations();
    // Plays the conversation for the group (null for none); a fault in its text ends it
    // with a line in the log, ready to play again.
    void RunConversation(GameData::TConversation& conversation, GameData::TGroup* group);
    // The page said, with the chosen answer's block only (0: none), goes to the
    // conversation log of the player on turn.
    void AddTextToNotes(const ClassLib::AnsiString& text, int32_t answer);

    // A conversation plays: no action is taken but its answers.
    bool Talking() const { return FTalking > 0; }
    // An action or a conversation runs: the game it works in must not close under it.
    bool Busy() const { return FActionDepth > 0 || FTalking > 0; }
    // The winner whose scenario end waits for the running action; -1 when none.
    int32_t PendingWinner() const { return FPendingWinner; }
    // The scenario ends for the winner's index (-1: it goes on) once no action runs.
    void RequestScenarioEnd(int32_t winner) { FPendingWinner = winner; }
    // The winner once no action runs any longer, cleared; -1 when none is due.
    int32_t TakeDueWinner();
    // The owner closes the game: whatever runs now returns without touching it again.
    void Close() { FClosed = true; }
    bool Closed() const { return FClosed; }

    // Installed by the owner; without them fights are played unseen and town visits run
    // by their rules alone.
    TFightScreen* Fights = nullptr;
    TTownScreen* Towns = nullptr;
    // Told of every action about to be executed once it passed the checks, and after it
    // ran (tools that watch, save or measure play).
    std::function<void(const GameData::TPlayer&, const GameData::TPlayerAction&)> ActionDue;
    std::function<void(const GameData::TPlayer&, const GameData::TPlayerAction&)> ActionExecuted;
    // Called at every step of an unseen fight's wait for a side's answer, and of an
    // unshown page's wait for its answer: the owner may post it (a person's commands or
    // answer) or read its peers. The fight's wait is given up once nothing is posted and
    // no computer side or peer can still answer; the page closes once nothing is posted.
    std::function<void()> Waiting;

    // The fight screen installed, or the session's own unseen fights.
    TFightScreen& FightRunner() const;
    // The fight both run: the one fight of the session, shown or not.
    TFight& Fight() const { return FFight; }
    // What the game waits for now: a fight's side, a page's answer, or nothing but
    // orders. Published on the scenario as every action is taken and once it has run.
    GameData::TAnswerPrompt CurrentPrompt() const;
    // Publishes it now (an owner that runs the executor only when something is pending).
    void PublishPrompt();
    // A conversation's page waits for its answer.
    bool PageWaiting() const { return FPage && FPage->Answer == 0; }
    // The page waiting offers that answer (TalkPages.h).
    bool PageOffers(int32_t answer) const;

private:
    // Whose eyes the game looks through as the player's turn begins.
    void ChooseViewer(GameData::TPlayer& player);
    // Runs the kind's look-ups (GameData::TActionCheck) and its execution on what they
    // found; a look-up that fails, which the check before has refused already, refuses.
    void ExecuteActionOf(GameData::TPlayer& player, const GameData::TPlayerAction& action);
    void Refuse(GameData::TPlayer& player);
    // Each kind's execution, the second half of its handler: it works on what the kind's
    // check found (never null where the check requires it). A kind in
    // GameData::TActionKinds without one here fails to compile.
    template <class TRecord>
    using TFound = typename GameData::TActionCheck<TRecord>::TFound;
    void ExecuteKind(GameData::TPlayer& player, const GameData::TEndTurnAction& action,
                     const TFound<GameData::TEndTurnAction>& found);
    void ExecuteKind(GameData::TPlayer& player, const GameData::TAttackGroupAction& action,
                     const TFound<GameData::TAttackGroupAction>& found);
    void ExecuteKind(GameData::TPlayer& player, const GameData::TReportAction& action,
                     const TFound<GameData::TReportAction>& found);
    void ExecuteKind(GameData::TPlayer& player, const GameData::TSelectObjectAction& action,
                     const TFound<GameData::TSelectObjectAction>& found);
    void ExecuteKind(GameData::TPlayer& player, const GameData::TMoveGroupAction& action,
                     const TFound<GameData::TMoveGroupAction>& found);
    void ExecuteKind(GameData::TPlayer& player, const GameData::TCastSpellAction& action,
                     const TFound<GameData::TCastSpellAction>& found);
    void ExecuteKind(GameData::TPlayer& player, const GameData::TPitchCampAction& action,
                     const TFound<GameData::TPitchCampAction>& found);
    void ExecuteKind(GameData::TPlayer& player, const GameData::TBreakCampAction& action,
                     const TFound<GameData::TBreakCampAction>& found);
    void ExecuteKind(GameData::TPlayer& player, const GameData::TMarkSplitAction& action,
                     const TFound<GameData::TMarkSplitAction>& found);
    void ExecuteKind(GameData::TPlayer& player, const GameData::TEnterCityAction& action,
                     const TFound<GameData::TEnterCityAction>& found);
    void ExecuteKind(GameData::TPlayer& player, const GameData::TAttackCityAction& action,
                     const TFound<GameData::TAttackCityAction>& found);
    void ExecuteKind(GameData::TPlayer& player, const GameData::TEnterBuildingAction& action,
                     const TFound<GameData::TEnterBuildingAction>& found);
    void ExecuteKind(GameData::TPlayer& player, const GameData::TFightCommandsAction& action,
                     const TFound<GameData::TFightCommandsAction>& found);
    void ExecuteKind(GameData::TPlayer& player, const GameData::TConversationChoiceAction& action,
                     const TFound<GameData::TConversationChoiceAction>& found);
    // The other town actions (leaving, moving a unit, visiting, buying) by the town's
    // rules alone (town/TownRules.h).
    template <class TTownRecord>
    requires IsTownAction<TTownRecord>
    void ExecuteKind(GameData::TPlayer& player, const TTownRecord& action,
                     const TFound<TTownRecord>& found);
    // An attack's fight is seen when the viewing player attacks or defends; an attack
    // arriving while a fight runs is dropped (false).
    bool MayStartFight() const;
    bool FightSeen(const GameData::TPlayer& attacker, const GameData::TPlayer* defender) const;
    void AttackDone(GameData::TPlayer& player);
    void ExecuteEndTurn(GameData::TPlayer& player);
    void ExecuteReport(GameData::TPlayer& player, uint32_t outcome);
    void ExecuteConversationChoice(int32_t answer);
    void UpdateQuests();
    // The page's answer (0 continue, k the k-th choice); -1 when the page is faulty or
    // closed without one.
    int32_t AwaitPageAnswer(const GameData::TConversation& conversation,
                            const ClassLib::AnsiString& text, const GameData::TUnit* leader);
    // A computer player on turn's answer, drawn as the page was offered, posted once its
    // slot is free.
    void PostComputerAnswer();
    void AwaitAnswerHeadless();
    void AwaitAnimations();

    GameData::TScenario& FScenario;
    TGameMode FMode = gmSingle;
    // A session not started from parameters (a test's world) leaves the viewing player
    // to its owner.
    bool FStarted = false;
    TSessionScreens FHeadless;
    TSessionScreens* FScreens;
    std::unique_ptr<TFight> FOwnFight;
    TFight& FFight;
    std::unique_ptr<THeadlessFights> FHeadlessFights;
    // Nesting of running actions and conversations.
    int FActionDepth = 0;
    int FTalking = 0;
    int32_t FPendingWinner = -1;
    bool FClosed = false;
    bool FTurnReportDue = false;
    // The page waiting for its answer: its choices, the answer executed (0 none yet) and
    // a computer player's answer not posted yet (0 none).
    struct TWaitingPage {
        int32_t Choices = 0;
        int32_t Answer = 0;
        int32_t ComputerAnswer = 0;
    };
    std::optional<TWaitingPage> FPage;
    std::set<ClassLib::AnsiString> FQuestErrorsLogged;
};

} // namespace GameSession
