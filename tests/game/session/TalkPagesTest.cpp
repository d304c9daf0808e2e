/*
 * Checks CountPageChoices on sample pages: a page with no speaker tag, or with a choice left
 * unclosed, counts -1, and a trailing lone tag adds no choice. Checks OffersAnswer: continuing
 * fits only a page with no choices.
 */
#include "game/session/TalkPages.h"

#include <gtest/gtest.h>

namespace {

using namespace GameSession;

TEST(TalkPagesTest, APageOffersItsChoicesOrOnlyToContinue) {
    const struct {
        const char* Page;
        int32_t Choices;
    } cases[] = {
        {"<0>Narration only.", 0},
        {"<1>Pick<CHOICE>one<ENDCHOICE><CHOICE>two<ENDCHOICE>", 2},
        {"<2>A trailing tag<CHOICE>", 0},
        {"<1>Pick<CHOICE>one", -1},
        {"No speaker", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Page);
        EXPECT_EQ(CountPageChoices(c.Page), c.Choices);
    }
    EXPECT_TRUE(OffersAnswer(0, ContinueAnswer));
    EXPECT_FALSE(OffersAnswer(0, FirstChoiceAnswer));
    // With two choices, FirstChoiceAnswer and the next answer fit, the third is past the end, and
    // ContinueAnswer is refused.
    EXPECT_TRUE(OffersAnswer(2, FirstChoiceAnswer + 1));
    EXPECT_FALSE(OffersAnswer(2, FirstChoiceAnswer + 2));
    EXPECT_FALSE(OffersAnswer(2, ContinueAnswer));
}

} // namespace
