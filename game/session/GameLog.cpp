/*
 * Writes each problem as one prefixed line on standard error.
 */
#include "game/session/GameLog.h"

#include <cstdio>

namespace GameSession {

void LogProblem(const ClassLib::AnsiString& text) {
    std::fprintf(stderr, "Varnholt: %s\n", text.c_str());
}

} // namespace GameSession
