// The quests and objectives of the sample campaign read from data/scripts: the ford
// quest takes its check from the script file the sample tests play, and a source that
// does not fit the format is refused with its name and line.
#include "tools/QuestSource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace GameData;

namespace {

// Reads the whole file from data/scripts as one string and throws ClassLib::Exception when it
// cannot be opened. It is also handed to ReadQuestSource as its loader, and the "check
// nowhere.txt" case below expects this exact message inside the reader's own error.
std::string SourceFile(const std::string& name) {
    std::ifstream file(VRN_SOURCE_DIR "/data/scripts/" + name);
    if (!file)
        throw ClassLib::Exception("Cannot open '" + name + "'.");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(QuestSource, TheFirstLevelsTasksReadWithTheirChecks) {
    const std::vector<Tools::TQuestSource> tasks =
        Tools::ReadQuestSource(SourceFile("level1-quests.txt"), "level1-quests.txt", SourceFile);
    // One quest (ID 40) followed by one objective (ID 41), in source order.
    ASSERT_EQ(tasks.size(), 2u);
    const Tools::TQuestSource& quest = tasks[0];
    EXPECT_EQ(quest.ID, 40u);
    EXPECT_EQ(quest.Type, qtQuest);
    EXPECT_EQ(quest.Name, "The Old Ford");
    EXPECT_EQ(quest.Player, 1);
    // A quest starts ungiven; the fault cases show that a "given" line on a quest is refused,
    // because GIVEQUEST gives it.
    EXPECT_FALSE(quest.Given);
    EXPECT_EQ(quest.FinalConversationID, 503);
    EXPECT_EQ(quest.Text, "The ferryman fears the river took the old ford. Scout it south-east "
                          "of the keep before turn 12 is out.");
    // The very script the sample quest test plays, line for line.
    TQuestObjective played;
    // Splitting with getline drops the line endings, so whatever joining SetScriptLines does
    // applies alike to both sides of the comparison below.
    std::vector<ClassLib::AnsiString> lines;
    std::istringstream file(SourceFile("level1-quest.txt"));
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    played.Check.SetScriptLines(lines);
    // The check takes the task's ID, and the state starts at qsNotGiven because Given is false.
    const std::unique_ptr<TQuestObjective> made = Tools::MakeQuestObjective(quest);
    EXPECT_EQ(made->Check.Script, played.Check.Script);
    EXPECT_EQ(made->Check.ID, 40u);
    EXPECT_EQ(made->State, qsNotGiven);

    const Tools::TQuestSource& objective = tasks[1];
    EXPECT_EQ(objective.ID, 41u);
    EXPECT_EQ(objective.Type, qtObjective);
    EXPECT_TRUE(objective.Given);
    EXPECT_FALSE(objective.Hidden);
    EXPECT_EQ(objective.Text,
              "Drive the raiders out of the vale: take <2>Ashford<2> and keep Varnholt Keep.");
    // An inline check keeps one entry per script line, so its first and last lines can be compared
    // directly.
    EXPECT_EQ(objective.CheckLines.front(), "<GETCONTROLLER(GLOBAL12)>");
    EXPECT_EQ(objective.CheckLines.back(), "<ENDIF>");
}

TEST(QuestSource, AFaultNamesTheSourceAndTheLine) {
    // Each message is what follows the fixed "Quest source 'tasks.txt', " prefix.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"# tasks\ntext Alone.\n",
         "line 2: a task must start with \"quest <ID> <name>\" or \"objective <ID> <name>\""},
        {"quest 40\n", "line 1: a task needs a name after its ID"},
        {"quest x Ford\n", "line 1: \"x\" is not a number"},
        {"quest 40 Ford\ntext Go.\ncheck\n<SETRESULT(1)>\n", "line 4: a check has no \"end\""},
        {"quest 40 Ford\ngiven\n",
         "line 2: only an objective is held from the start; GIVEQUEST gives a quest"},
        {"objective 41 Ford\nplayer 5\n", "line 2: player 5 is not within 0..4"},
        {"objective 41 Ford\ntext Go <2>now<3>.\n",
         "line 2: a coloured piece ends with the mark it starts with"},
        {"objective 41 Ford\ntext Go <32>now<32>.\n",
         "line 2: a colour mark is \"<n>\" with n from 0 to 31"},
        {"objective 41 Ford\ntext Go.\ncheck nowhere.txt\n",
         "line 3: check script \"nowhere.txt\": Cannot open 'nowhere.txt'."},
        // What a task lacks is told at the line that starts it.
        {"# tasks\nobjective 41 Ford\ntext Go.\n\nobjective 42 Hill\n",
         "line 2: task 41 has no check script"},
        {"objective 41 Ford\ncheck\n<SETRESULT(1)>\nend\n", "line 1: task 41 has no text"},
        {"objective 41 Ford\ntext Go.\ncheck\nend\n", "line 4: the check script is empty"},
        {"objective 41 Ford\ntext Go.\ncheck\n<SETRESULT(1)>\nend\nobjective 41 Again\n",
         "line 6: a second task with ID 41"},
    };
    // A case the reader accepts is reported with its source text; any other exception type escapes
    // the catch and fails the test.
    for (const auto& c : cases) {
        try {
            Tools::ReadQuestSource(c.text, "tasks.txt", SourceFile);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ClassLib::Exception& error) {
            EXPECT_EQ(error.Message, std::string("Quest source 'tasks.txt', ") + c.message);
        }
    }
}

} // namespace
