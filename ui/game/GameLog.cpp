/*
 * Writes each reported problem as one prefixed line on standard error.
 */
#include "ui/game/GameLog.h"

#include <cstdio>

namespace Main {

void LogProblem(const ClassLib::AnsiString& text) {
    std::fprintf(stderr, "Varnholt: %s\n", text.c_str());
}

} // namespace Main
