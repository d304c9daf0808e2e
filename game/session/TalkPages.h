// The answers a conversation page offers, as the page's text and the answer action
// carry them: the talk dialog shows them, the session takes them.
#pragma once

#include <cstdint>
#include <string_view>

namespace GameSession {

// The answer to a page without choices, and to the first of a page's choices.
constexpr int32_t ContinueAnswer = 1;
constexpr int32_t FirstChoiceAnswer = 2000;

// The choices the page offers (0: it only continues); -1 for a page that cannot be
// shown: no speaker tag, or a choice without its end.
int32_t CountPageChoices(std::string_view page);
// Whether the answer is one the page with that many choices offers.
bool OffersAnswer(int32_t choices, int32_t answer);
// A computer player's answer, drawn from its seeded state so that every machine draws
// alike.
int32_t DrawComputerAnswer(int32_t choices);

} // namespace GameSession
