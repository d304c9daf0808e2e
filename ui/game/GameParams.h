// What the front end hands the game object to start a scenario: the session's own
// start parameters.
#pragma once

#include "game/session/GameParams.h"

namespace Main {

using GameSession::TGameMode;
using enum GameSession::TGameMode;
using GameSession::TPlayerControl;
using enum GameSession::TPlayerControl;
using GameSession::TGameParams;
using GameSession::TPlayerParams;

} // namespace Main
