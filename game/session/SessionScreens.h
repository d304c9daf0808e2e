// What the session tells the screens: the one way down-to-up of a game in play. Every
// notification has a headless default, so tests, drivers and a background machine run
// the session without any screen.
#pragma once

namespace GameData {
class TPlayer;
} // namespace GameData

namespace GameSession {

// The screens a session may lack; a refusal for want of one is told to its player.
enum class TMissingScreen {
    FightDialog,
    TownWindow,
};

class TSessionScreens {
public:
    virtual ~TSessionScreens() = default;

    // The player's action was refused because that screen is not installed.
    virtual void ScreenMissing(const GameData::TPlayer& /*player*/, TMissingScreen /*screen*/) {}
};

} // namespace GameSession
