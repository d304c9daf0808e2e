/*
 * Turns conversation source text into conversations in a single pass over its lines. Read splits
 * each line into a key and a value: "conversation" starts a new conversation, and every other key
 * is applied by Apply to the latest one. A "page" key hands the same cursor to ReadPage, which
 * takes lines until "end" and checks the joined text. The text cursor and line counter are shared
 * by all these methods, so every fault reports the line just read, except page faults, which are
 * traced back to their own line.
 */
#include "tools/ConversationSource.h"

#include "platform/classlib/Exception.h"
#include "tools/TalkPageCheck.h"

#include <vector>

namespace Tools {

using ClassLib::AnsiString;
using GameData::TConversation;

namespace {

// A single-use reader: it holds views of the text and name, so both must outlive it.
class TSourceReader {
public:
    TSourceReader(std::string_view text, std::string_view name) : FText(text), FName(name) {}

    std::vector<std::unique_ptr<TConversation>> Read() {
        std::vector<std::unique_ptr<TConversation>> read;
        // Comment lines and blank lines are skipped. They may appear anywhere outside a page.
        for (AnsiString line; NextLine(line);) {
            if (line.empty() || line.starts_with("#"))
                continue;
            // The key is the first word and the value is the trimmed rest; a line of one word gets
            // an empty value.
            const size_t blank = line.find(' ');
            const AnsiString key = line.substr(0, blank);
            const AnsiString value =
                blank == AnsiString::npos ? AnsiString() : ClassLib::Trim(line.substr(blank));
            if (key == "conversation") {
                read.push_back(std::make_unique<TConversation>());
                // For example, "conversation 7 Intro" gives ID 7 and Name "Intro". "conversation
                // 7" gives ID 7 and leaves the name unset.
                const size_t nameStart = value.find(' ');
                read.back()->ID = uint32_t(Number(value.substr(0, nameStart)));
                if (nameStart != AnsiString::npos)
                    read.back()->Name = ClassLib::Trim(value.substr(nameStart));
                continue;
            }
            // Any key seen before the first "conversation" line is a fault, since there is nothing
            // to apply it to.
            if (read.empty())
                Fail("a conversation must start with \"conversation <ID> <name>\"");
            Apply(*read.back(), key, value);
        }
        return read;
    }

private:
    // Takes the text up to the next '\n', or to the end of the text for a final line without one.
    // Each line read raises FLine, so line numbers start at 1.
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

    void Apply(TConversation& conversation, const AnsiString& key, const AnsiString& value) {
        if (key == "owner") {
            const size_t blank = value.find(' ');
            if (blank == AnsiString::npos)
                Fail("owner needs a type and an ID");
            // "owner 2 15" gives OwnerType 2 and OwnerID 15.
            conversation.OwnerType = Number(value.substr(0, blank));
            conversation.OwnerID = Number(ClassLib::Trim(value.substr(blank)));
        } else if (key == "turn") {
            conversation.ActivationTurn = Number(value);
        } else if (key == "players") {
            conversation.TargetPlayers = uint16_t(Number(value));
        } else if (key == "active") {
            conversation.Active = Number(value) != 0;
        } else if (key == "speaker") {
            conversation.OwnerName = value;
        } else if (key == "face") {
            conversation.FaceID = uint32_t(Number(value));
        } else if (key == "page") {
            // Pages are added in the order written. ReadPage moves the cursor past the page's
            // "end" line, so Read carries on after the page.
            conversation.Texts.push_back(ReadPage());
        } else {
            Fail(ClassLib::Format("unknown line \"%s\"", key));
        }
    }

    AnsiString ReadPage() {
        AnsiString page;
        // Where each source line begins in the page, for the faults found in it.
        std::vector<std::pair<size_t, int>> lineStarts;
        for (AnsiString line; NextLine(line);) {
            if (line == "end") {
                CheckPage(page, lineStarts);
                return page;
            }
            if (line.empty())
                continue;
            if (!page.empty())
                page += ' ';
            lineStarts.emplace_back(page.size(), FLine);
            page += line;
        }
        // Reached only when the text ends inside a page.
        Fail("a page has no \"end\"");
    }

    void CheckPage(const AnsiString& page, const std::vector<std::pair<size_t, int>>& lineStarts) {
        const std::optional<TTalkPageFault> fault = FindTalkPageFault(page);
        if (!fault)
            return;
        int line = FLine;
        for (const auto& [start, number] : lineStarts)
            if (start <= fault->Offset)
                line = number;
        FailAt(line, fault->Message);
    }

    int32_t Number(const AnsiString& text) const {
        int value = 0;
        if (!ClassLib::TryStrToInt(text, value))
            Fail(ClassLib::Format("\"%s\" is not a number", text));
        return value;
    }

    [[noreturn]] void Fail(const AnsiString& message) const { FailAt(FLine, message); }

    [[noreturn]] void FailAt(int line, const AnsiString& message) const {
        if (FName.empty())
            throw ClassLib::Exception(
                ClassLib::Format("Conversation source, line %d: %s", line, message));
        throw ClassLib::Exception(ClassLib::Format("Conversation source '%s', line %d: %s",
                                                   AnsiString(FName), line, message));
    }

    std::string_view FText;
    std::string_view FName;
    size_t FPos = 0;
    int FLine = 0;
};

} // namespace

std::vector<std::unique_ptr<TConversation>> ReadConversationSource(std::string_view text,
                                                                   std::string_view name) {
    return TSourceReader(text, name).Read();
}

} // namespace Tools
