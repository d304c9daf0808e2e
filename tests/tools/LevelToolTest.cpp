// The level builder run as the build runs it: a bad description or script file ends it
// with the fault (a script's naming its file and line) and code 1, nothing else (no
// report from the exit).
#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

TEST(LevelTool, ABadDescriptionEndsItWithTheFaultAlone) {
    const struct {
        const char* description;
        const char* output;      // "@" stands for the folder of the description
        const char* script = ""; // "story.txt" beside the description
    } cases[] = {
        {"abc \"Title\" \"Briefing\" 5 8 1 2 0 0 0 2\r\n",
         "vrnlevel: Level description: map sizes are multiples of 4.\n"},
        // The game loads no scenario of fewer than three players.
        {"abc \"Title\" \"Briefing\" 8 8 1 2 0 0 0 2 \"A\" 0 0 0 1 1 \"B\" 1 1 0 6 6\r\n",
         "vrnlevel: Level description: player count 2 is not within 3..5.\n"},
        // A city line without its civilians: the text ends early.
        {"abc \"Title\" \"Briefing\" 8 8 1 2 0 0 0 3 \"A\" 0 0 0 1 1 \"B\" 1 1 0 6 6 \"C\" 1 2 0 "
         "6 1 0 1 1 4 4 \"Town\" 0\r\n",
         "vrnlevel: Level description: the text ends before the unit count.\n"},
        // A guard holds the cell of a computer player's group: none stands at (2, 2).
        {"abc \"Title\" \"Briefing\" 8 8 1 2 0 0 0 3 \"A\" 0 0 0 1 1 \"B\" 1 1 0 6 6 \"C\" 1 2 0 "
         "6 1 1 1 1 1 1 1 0 1 \"WATCH\" 5 2 2 1\r\n",
         "vrnlevel: Level description: a guard's cell holds no group of a computer player.\n"},
        // Sections after the cities name towns by caption or index.
        {"abc \"Title\" \"Briefing\" 8 8 1 2 0 0 0 3 \"A\" 0 0 0 1 1 \"B\" 1 1 0 6 6 \"C\" 1 2 0 "
         "6 1 1 1 1 1 1 1 1 1 4 4 \"Town\" 0 0 globals 1 11 town \"Nowhere\"\r\n",
         "vrnlevel: Level description: no town \"Nowhere\".\n"},
        {"abc \"Title\" \"Briefing\" 8 8 1 2 0 0 0 3 \"A\" 0 0 0 1 1 \"B\" 1 1 0 6 6 \"C\" 1 2 0 "
         "6 1 1 1 1 1 1 1 0 fords 1 2\r\n",
         "vrnlevel: Level description: unknown section \"fords\".\n"},
        {"abc \"Title\" \"Briefing\" 8 8 1 2 0 0 0 3 \"A\" 0 0 0 1 1 \"B\" 1 1 0 6 6 \"C\" 1 2 0 "
         "6 1 1 1 1 1 1 1 1 1 4 4 \"Town\" 0 0 towns 1 502 0\r\n",
         "vrnlevel: Level: a town names conversation 502, which no script holds.\n"},
        // Script files: the fault with the file and its line.
        {"abc \"Title\" \"Briefing\" 8 8 1 2 0 0 0 3 \"A\" 0 0 0 1 1 \"B\" 1 1 0 6 6 \"C\" 1 2 0 "
         "6 1 1 1 1 1 1 1 0 quests 1 \"story.txt\"\r\n",
         "vrnlevel: Quest source '@story.txt', line 3: unknown line \"colour\"\n",
         "# A quest\nquest 40 The Ford\ncolour red\n"},
        {"abc \"Title\" \"Briefing\" 8 8 1 2 0 0 0 3 \"A\" 0 0 0 1 1 \"B\" 1 1 0 6 6 \"C\" 1 2 0 "
         "6 1 1 1 1 1 1 1 0 quests 1 \"story.txt\"\r\n",
         "vrnlevel: Quest source '@story.txt', line 3: check script \"gone.txt\": Cannot open "
         "'@gone.txt'.\n",
         "objective 41 The Ford\ntext Find it.\ncheck gone.txt\n"},
        {"abc \"Title\" \"Briefing\" 8 8 1 2 0 0 0 3 \"A\" 0 0 0 1 1 \"B\" 1 1 0 6 6 \"C\" 1 2 0 "
         "6 1 1 1 1 1 1 1 0 scripts 1 \"story.txt\"\r\n",
         "vrnlevel: Conversation source '@story.txt', line 2: owner needs a type and an ID\n",
         "conversation 501 Greeting\nowner 0\n"},
        // A standing order names a player, and a town's names a town's cell.
        {"abc \"Title\" \"Briefing\" 8 8 1 2 0 0 0 3 \"A\" 0 0 0 1 1 \"B\" 1 1 0 6 6 \"C\" 1 2 0 "
         "6 1 0 1 1 4 4 \"Town\" 0 0 orders 1 3 cell 2 2 1 50\r\n",
         "vrnlevel: Level description: order's player 3 is not within 0..2.\n"},
        {"abc \"Title\" \"Briefing\" 8 8 1 2 0 0 0 3 \"A\" 0 0 0 1 1 \"B\" 1 1 0 6 6 \"C\" 1 2 0 "
         "6 1 0 1 1 4 4 \"Town\" 0 0 orders 1 2 town 4 5 0 10\r\n",
         "vrnlevel: Level description: a town's order names no town's cell.\n"},
        {"abc \"Title\" \"Briefing\" 8 8 1 2 0 0 0 3 \"A\" 0 0 0 1 1 \"B\" 1 1 0 6 6 \"C\" 1 2 0 "
         "6 1 0 1 1 4 4 \"Town\" 0 0 orders 1 2 camp 4 4 0 10\r\n",
         "vrnlevel: Level description: an order is a \"town\" or a \"cell\".\n"},
    };
    TestSupport::TempDir dir;
    for (const auto& c : cases) {
        const std::string description = dir.File("bad.txt");
        std::ofstream(description) << c.description;
        std::ofstream(dir.File("story.txt")) << c.script;
        std::string output = c.output;
        for (size_t at = output.find('@'); at != std::string::npos; at = output.find('@', at))
            output.replace(at, 1, dir.Path());
        const std::string tool = VRN_LEVEL_TOOL;
        const TestSupport::TCommandRun run =
            TestSupport::RunCommand("'" + tool + "' '" VRN_PROGRAM_DIR "' '" + dir.File("out") +
                                    "' '" + description + "' 2>&1");
        EXPECT_EQ(run.ExitCode, 1) << output;
        EXPECT_EQ(run.Output, output);
    }
}
