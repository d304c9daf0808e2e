// Problems the player need not stop for (a faulty settings file, a broken conversation)
// go to the log on standard error, one line each.
#pragma once

#include "platform/classlib/AnsiString.h"

namespace GameSession {

void LogProblem(const ClassLib::AnsiString& text);

} // namespace GameSession
