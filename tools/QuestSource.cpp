/*
 * Reads quest and objective definitions from source text into TQuestSource records, and turns a
 * record into a game quest objective. TQuestReader walks the text line by line: "quest" and
 * "objective" lines start a task, and other keys are applied to the latest task. A "check" key
 * either reads lines up to "end" from the same cursor or loads a file through the supplied reader
 * function. Start checks the task that came before it, and Read checks the last task, so every
 * task is checked for a check script and some text. Every fault throws with the source name and a
 * line number.
 */
#include "tools/QuestSource.h"

#include "game/world/scenario/Scenario.h"
#include "platform/classlib/Exception.h"

namespace Tools {

using ClassLib::AnsiString;

namespace {

// The lines of a check script file, without their line ends.
std::vector<AnsiString> SplitLines(std::string_view text) {
    std::vector<AnsiString> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // The last line is kept even without a '\n', and a final '\n' adds no empty line. Blank
        // lines in the file are kept, unlike in an inline check.
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.emplace_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// The diary colours a piece "<n>...<n>" by LOCALn and refuses a text with any other
// mark; such a text is caught here rather than when the player opens the diary.
const char* ColourMarkFault(std::string_view text) {
    // Reads the mark at the front of the text, drops it along with its '>', and tells whether it
    // holds a number from 0 up to LocalCount - 1.
    const auto readMark = [&](int& number) {
        const size_t close = text.find('>');
        if (close == std::string_view::npos)
            return false;
        const bool valid = ClassLib::TryStrToInt(text.substr(1, close - 1), number) && close > 1 &&
                           number >= 0 && number < GameData::LocalCount;
        text.remove_prefix(close + 1);
        return valid;
    };
    // For example, "<3>gold<3>" passes. "<3>gold<4>" fails on the mismatch, "<x>" fails on the
    // mark, and "<3>gold" fails as unclosed. The text outside marked pieces is not looked at.
    for (size_t open = text.find('<'); open != std::string_view::npos; open = text.find('<')) {
        text.remove_prefix(open);
        int first = 0, second = 0;
        if (!readMark(first))
            return "a colour mark is \"<n>\" with n from 0 to 31";
        const size_t end = text.find('<');
        if (end == std::string_view::npos)
            return "a colour mark is not closed";
        text.remove_prefix(end);
        if (!readMark(second) || second != first)
            return "a coloured piece ends with the mark it starts with";
    }
    return nullptr;
}

class TQuestReader {
public:
    TQuestReader(std::string_view text, std::string_view name, const TSourceFileReader& readFile)
        : FText(text), FName(name), FReadFile(readFile) {}

    std::vector<TQuestSource> Read() {
        for (AnsiString line; NextLine(line);) {
            if (line.empty() || line.starts_with("#"))
                continue;
            const size_t blank = line.find(' ');
            const AnsiString key = line.substr(0, blank);
            const AnsiString value =
                blank == AnsiString::npos ? AnsiString() : ClassLib::Trim(line.substr(blank));
            if (key == "quest" || key == "objective") {
                Start(key == "quest" ? GameData::qtQuest : GameData::qtObjective, value);
                continue;
            }
            if (FRead.empty())
                Fail("a task must start with \"quest <ID> <name>\" or \"objective <ID> <name>\"");
            Apply(FRead.back(), key, value);
        }
        Finish();
        // The records are moved out, so a reader is good for one Read only.
        return std::move(FRead);
    }

private:
    bool NextLine(AnsiString& line) {
        if (FPos >= FText.size())
            return false;
        const size_t end = FText.find('\n', FPos);
        const std::string_view raw =
            FText.substr(FPos, end == std::string_view::npos ? std::string_view::npos : end - FPos);
        FPos = end == std::string_view::npos ? FText.size() : end + 1;
        ++FLine;
        line = ClassLib::Trim(raw);
        return true;
    }

    void Start(int32_t type, const AnsiString& value) {
        // The task before this one must be complete before a new one starts.
        Finish();
        TQuestSource task;
        task.Type = type;
        const size_t nameStart = value.find(' ');
        const int32_t id = Number(value.substr(0, nameStart));
        // IDs must be above 0 and unique within the source, checked against every task read so
        // far.
        if (id <= 0)
            Fail("a task's ID is above 0");
        for (const TQuestSource& other : FRead)
            if (other.ID == uint32_t(id))
                Fail(ClassLib::Format("a second task with ID %d", id));
        task.ID = uint32_t(id);
        if (nameStart != AnsiString::npos)
            task.Name = ClassLib::Trim(value.substr(nameStart));
        if (task.Name.empty())
            Fail("a task needs a name after its ID");
        FRead.push_back(std::move(task));
        // Remembered so that Finish can report a missing script or text at the task's header line.
        FTaskLine = FLine;
    }

    // What every task needs, checked once all its lines are read.
    void Finish() {
        if (FRead.empty())
            return;
        const TQuestSource& task = FRead.back();
        if (task.CheckLines.empty())
            FailAt(FTaskLine, ClassLib::Format("task %d has no check script", int(task.ID)));
        if (task.Text.empty())
            FailAt(FTaskLine, ClassLib::Format("task %d has no text", int(task.ID)));
    }

    void Apply(TQuestSource& task, const AnsiString& key, const AnsiString& value) {
        if (key == "player") {
            task.Player = Number(value);
            if (task.Player < 0 || task.Player >= GameData::MaxPlayers)
                Fail(ClassLib::Format("player %d is not within 0..%d", task.Player,
                                      GameData::MaxPlayers - 1));
        } else if (key == "hero") {
            if (task.Type != GameData::qtQuest)
                Fail("only a quest has a hero");
            task.HeroName = value;
        } else if (key == "given") {
            // A quest has a hero only once a conversation gives it.
            if (task.Type != GameData::qtObjective)
                Fail("only an objective is held from the start; GIVEQUEST gives a quest");
            task.Given = true;
        } else if (key == "hidden") {
            task.Hidden = true;
        } else if (key == "final") {
            task.FinalConversationID = Number(value);
        } else if (key == "text") {
            if (const char* fault = ColourMarkFault(value))
                Fail(fault);
            // Each text line is checked for colour marks on its own, so a coloured piece cannot
            // span two text lines. The lines are joined with a space.
            task.Text = task.Text.empty() ? value : task.Text + " " + value;
        } else if (key == "check") {
            if (!task.CheckLines.empty())
                Fail("a task has one check script");
            task.CheckLines = value.empty() ? ReadCheck() : ReadCheckFile(value);
            if (task.CheckLines.empty())
                Fail("the check script is empty");
        } else {
            Fail(ClassLib::Format("unknown line \"%s\"", key));
        }
    }

    std::vector<AnsiString> ReadCheck() {
        std::vector<AnsiString> lines;
        for (AnsiString line; NextLine(line);) {
            if (line == "end")
                return lines;
            if (!line.empty())
                lines.push_back(line);
        }
        Fail("a check has no \"end\"");
    }

    std::vector<AnsiString> ReadCheckFile(const AnsiString& file) {
        std::string text;
        try {
            // A missing reader and a failing read both end up in the same handler, which rethrows
            // with the file name and this line.
            text = FReadFile ? FReadFile(file) : throw ClassLib::Exception("no files to read from");
        } catch (const ClassLib::Exception& error) {
            Fail(ClassLib::Format("check script \"%s\": %s", file, error.Message));
        }
        return SplitLines(text);
    }

    int32_t Number(const AnsiString& text) const {
        int value = 0;
        if (!ClassLib::TryStrToInt(text, value))
            Fail(ClassLib::Format("\"%s\" is not a number", text));
        return value;
    }

    [[noreturn]] void Fail(const AnsiString& message) const { FailAt(FLine, message); }
    [[noreturn]] void FailAt(int line, const AnsiString& message) const {
        throw ClassLib::Exception(
            ClassLib::Format("Quest source '%s', line %d: %s", AnsiString(FName), line, message));
    }

    std::string_view FText;
    std::string_view FName;
    // A reference: the function passed in must outlive the reader, as it does within
    // ReadQuestSource.
    const TSourceFileReader& FReadFile;
    size_t FPos = 0;
    int FLine = 0;
    int FTaskLine = 0;
    std::vector<TQuestSource> FRead;
};

} // namespace

std::vector<TQuestSource> ReadQuestSource(std::string_view text, std::string_view name,
                                          const TSourceFileReader& readFile) {
    return TQuestReader(text, name, readFile).Read();
}

std::unique_ptr<GameData::TQuestObjective> MakeQuestObjective(const TQuestSource& source) {
    auto task = std::make_unique<GameData::TQuestObjective>();
    task->ID = source.ID;
    task->Type = source.Type;
    task->Name = source.Name;
    task->Player = source.Player;
    task->HeroName = source.HeroName;
    task->Text = source.Text;
    task->FinalConversationID = source.FinalConversationID;
    task->Hidden = source.Hidden ? 1 : 0;
    task->Check.SetScriptLines(source.CheckLines);
    // The check script takes the task's ID.
    task->Check.ID = source.ID;
    return task;
}

} // namespace Tools
