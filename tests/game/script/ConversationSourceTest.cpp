// The conversation sources refuse a page the talk dialog would not show as written: a
// speaker mark anywhere but at the start of the page's text (the dialog shows it as it
// stands), text before the speaker mark (the dialog refuses the page), or a block left
// open; the fault names the file and the line.
#include "tools/ConversationSource.h"
#include "platform/classlib/Exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ReadError(const std::string& pageLines) {
    const std::string source =
        "conversation 501 Greeting\nspeaker Ferryman\npage\n" + pageLines + "end\n";
    try {
        Tools::ReadConversationSource(source, "talk.txt");
    } catch (const ClassLib::Exception& error) {
        return error.Message;
    }
    return "";
}

TEST(ConversationSource, AcceptsPagesWhoseEveryTextStartsWithItsSpeaker) {
    const char* const pages[] = {
        "<TEXT><1>Hello<CRLF>world<ENDTEXT>\n<CHOICE>Yes<ENDCHOICE><CHOICE>No<ENDCHOICE>\n",
        // Each branch has its own start.
        "<GETCHOSEN><IFEQUAL(LOCAL0,1)>\n<TEXT><1>Ride on.<ENDTEXT>\n<ELSE>\n"
        "<TEXT><2>Not now.<ENDTEXT><ENDIF>\n",
        "<text><0>lower case<endtext>\n",
        "<TEXT><1>Then I shall ring.<ENDTEXT>\n<LOOP(3)><TEXT><CRLF>Dong!<ENDTEXT><ENDLOOP>\n",
        // A page that shows nothing is not shown at all.
        "<SET(GLOBAL1,1)><NOTE>Noted <0> as it is.<ENDNOTE>\n",
        "<IFTRUE(GLOBAL1)><TEXT><1>Only sometimes.<ENDTEXT><ENDIF>\n",
    };
    for (const char* page : pages)
        EXPECT_EQ(ReadError(page), "") << page;
}

TEST(ConversationSource, RefusesAPageTheTalkDialogWouldNotShowAsWritten) {
    const std::string misplaced = "the speaker mark <0> is not at the start of the page's text: "
                                  "the talk dialog would show it as it stands";
    const std::string noSpeaker = "the page's text does not start with a speaker mark <0>, <1> "
                                  "or <2>: the talk dialog would refuse it";
    const struct {
        const char* page;
        int line;
        std::string fault;
    } cases[] = {
        // The narrator cannot ring in the middle of the ferryman's page.
        {"<TEXT><1>Then I shall ring.<ENDTEXT>\n<LOOP(3)><TEXT><CRLF><0>Dong!<ENDTEXT><ENDLOOP>\n",
         5, misplaced},
        {"<TEXT><1>Hello<ENDTEXT>\n<TEXT><CRLF><0>Hello<ENDTEXT>\n", 5, misplaced},
        {"<TEXT><1>Will you?<ENDTEXT>\n<CHOICE><0>Yes<ENDCHOICE>\n", 5, misplaced},
        // A loop's second pass follows its first.
        {"<LOOP(2)>\n<TEXT><0>Dong!<ENDTEXT>\n<ENDLOOP>\n", 5, misplaced},
        {"<TEXT><CRLF><1>Hello<ENDTEXT>\n", 4, noSpeaker},
        // A command writes into the page outside a block too.
        {"<SHOWNAME><TEXT><1>Hello<ENDTEXT>\n", 4, noSpeaker},
        {"<IFTRUE(GLOBAL1)><TEXT><1>Hello<ENDTEXT><ENDIF>\n<TEXT><CRLF>again<ENDTEXT>\n", 5,
         noSpeaker},
        {"<CHOICE>Yes<ENDCHOICE>\n", 4, noSpeaker},
        {"<TEXT><1>Hello\n", 4, "no <ENDTEXT> closes this <TEXT>"},
        {"<TEXT><1>A<IFTRUE(1)>B<ENDIF><ENDTEXT>\n", 4, "<IFTRUE(1)> cannot stand inside <TEXT>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(ReadError(c.page), "Conversation source 'talk.txt', line " +
                                         std::to_string(c.line) + ": " + c.fault);
    }
}

} // namespace
