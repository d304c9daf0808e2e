// Problems the player need not stop for go to the session's log.
#pragma once

#include "game/session/GameLog.h"

namespace Main {

using GameSession::LogProblem;

} // namespace Main
