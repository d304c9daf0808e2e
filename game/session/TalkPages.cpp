/*
 * Reads a page's choices from its tags, then checks or draws answers against that count. An answer
 * is 1 (ContinueAnswer) for a page without choices, or 2000 (FirstChoiceAnswer) onward, one number
 * per choice.
 */
#include "game/session/TalkPages.h"

#include "engine/core/Random.h"

namespace GameSession {

namespace {

constexpr std::string_view ChoiceTag = "<CHOICE>";
constexpr std::string_view EndChoiceTag = "<ENDCHOICE>";

} // namespace

// A page must open with a speaker tag. Each <CHOICE> counts once its <ENDCHOICE> follows, so
// "<1>Go<CHOICE>a<ENDCHOICE><CHOICE>b<ENDCHOICE>" gives 2. A <CHOICE> ending the text is ignored
// rather than refused.
int32_t CountPageChoices(std::string_view page) {
    const std::string_view speaker = page.substr(0, 3);
    if (speaker != "<0>" && speaker != "<1>" && speaker != "<2>")
        return -1;
    std::string_view text = page.substr(3);
    int32_t choices = 0;
    for (;;) {
        const size_t open = text.find(ChoiceTag);
        if (open == std::string_view::npos)
            return choices;
        text.remove_prefix(open + ChoiceTag.size());
        if (text.empty())
            return choices;
        const size_t close = text.find(EndChoiceTag);
        if (close == std::string_view::npos)
            return -1;
        ++choices;
        text.remove_prefix(close + EndChoiceTag.size());
    }
}

bool OffersAnswer(int32_t choices, int32_t answer) {
    if (choices <= 0)
        return answer == ContinueAnswer;
    // With 3 choices, only 2000 to 2002 pass; widening to 64 bits keeps the upper bound from
    // overflowing for a huge count.
    return answer >= FirstChoiceAnswer && int64_t(answer) < int64_t(FirstChoiceAnswer) + choices;
}

int32_t DrawComputerAnswer(int32_t choices) {
    // With 3 choices, a draw of 7 gives 7 % 3 = 1, answer 2001.
    return choices >= 1 ? FirstChoiceAnswer +
                              int32_t(Base::NextRandom(Base::AIRandomSeed) % uint32_t(choices))
                        : ContinueAnswer;
}

} // namespace GameSession
