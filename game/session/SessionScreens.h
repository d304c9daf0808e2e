// What the session tells the screens: the one way up from the rules of a game in play.
// Every notification has a headless default, so tests, drivers and a machine that only
// follows a game run the session without any screen.
#pragma once

#include "platform/classlib/AnsiString.h"

#include <cstdint>

namespace GameData {
class TCity;
class TConversation;
class TMapObject;
class TPlayer;
class TUnit;
} // namespace GameData

namespace GameSession {

class TSessionScreens {
public:
    virtual ~TSessionScreens() = default;

    // A line for the message line.
    virtual void ShowMessage(const ClassLib::AnsiString& /*text*/) {}

    // The game is set up and seeded; its first turn begins once this returns, unless
    // the game was closed meanwhile. The screens show the briefing.
    virtual void GameStarted() {}
    // The player's turn is about to begin, before its conversations are triggered; the
    // viewing player is chosen already.
    virtual void TurnBeginning(GameData::TPlayer& /*player*/) {}
    // The player's turn has begun.
    virtual void TurnBegun(GameData::TPlayer& /*player*/) {}
    // The player ended its turn; the next one's has not begun yet.
    virtual void TurnEnded(GameData::TPlayer& /*player*/) {}

    // The player selected the object. True when the screens answer the poster
    // themselves (once the view has arrived at it); false answers it at once.
    virtual bool ShowSelection(GameData::TPlayer& /*player*/,
                               const GameData::TMapObject& /*object*/) {
        return false;
    }
    // The player's group (or the player alone) has entered the town.
    virtual void TownEntered(GameData::TCity& /*town*/) {}
    // A report has run the story and the end checks; the scenario ends when a winner is
    // set.
    virtual void ReportDone(GameData::TPlayer& /*player*/, bool /*scenarioEnds*/) {}

    // A page of a conversation waits for its answer. The screens show it and return
    // once it has closed, answered through PageAnswered or not; false when they do not
    // show pages, and the session waits for the answer itself.
    virtual bool ShowTalkPage(const GameData::TConversation& /*conversation*/,
                              const ClassLib::AnsiString& /*text*/,
                              const GameData::TUnit* /*leader*/) {
        return false;
    }
    // The page's answer, executed: the page closes with it.
    virtual void PageAnswered(int32_t /*answer*/) {}
    // The game lost its connection while a page waits: it closes unanswered.
    virtual void ClosePage() {}
    // An update tick has moved the world on and is about to execute the next action of
    // the player on turn: the screens may say how its last action turned out.
    virtual void BeforeAction(GameData::TPlayer& /*player*/) {}
    // A conversation placed or moved units: returns once their movements have finished
    // (or the game lost its connection). False when the screens do not run the loop, and
    // the session updates the scenario itself until they finish.
    virtual bool WaitForAnimations() { return false; }
};

} // namespace GameSession
