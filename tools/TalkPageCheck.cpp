/*
 * Checks a conversation page's source by walking it tag by tag. At each point it tracks two
 * things, merged over both branches of every condition and over zero, one or two passes of every
 * loop: whether the page's text may still be empty, and whether it may already hold something.
 * Text written while the page may be empty is a fault, and so is a speaker mark met once text may
 * exist. A fault throws with its offset, and FindTalkPageFault catches it, so only the first one
 * is reported. Tags are compared upper-cased, and the closing tags of blocks are matched with
 * nesting counted.
 */
#include "tools/TalkPageCheck.h"

#include <cctype>

namespace Tools {

using ClassLib::AnsiString;

namespace {

constexpr size_t None = std::string_view::npos;
constexpr std::string_view EndIf = "<ENDIF>", Else = "<ELSE>";

// What the page's text may hold at a point, over all paths that reach it.
struct TSoFar {
    // True while some path reaching this point has written nothing yet; it starts true because
    // every page begins empty.
    bool MayBeEmpty = true;
    // True once some path may have written a speaker mark or text.
    bool MayHaveText = false;
};

// Joins two paths by OR-ing each flag, so a check that would fail on either path fails after the
// join. For example, a then-branch of {false, true} and an empty else of {true, false} give {true,
// true}, which fails both Text and a speaker mark.
TSoFar Either(TSoFar a, TSoFar b) {
    return {a.MayBeEmpty || b.MayBeEmpty, a.MayHaveText || b.MayHaveText};
}

struct TTag {
    size_t Start = 0;
    size_t Stop = 0;  // just past its ">" (or the end of the text it was read from)
    AnsiString Upper; // as the interpreter compares it
};

bool IsSpeakerMark(const AnsiString& tag) {
    return tag == "<0>" || tag == "<1>" || tag == "<2>";
}

// The commands that write into the page besides the speaker marks and line breaks.
bool WritesText(const AnsiString& tag) {
    // The name runs from after "<" up to the first "(" or ">", so "<SHOWNAME(2)>" compares as
    // "SHOWNAME".
    const std::string_view name = std::string_view(tag).substr(1, tag.find_first_of("(>") - 1);
    return name == "SHOWNAME" || name == "SHOWEXPRESSION" || name == "SHOWQUESTHERONAME" ||
           name == "CRLF";
}

struct TFaultFound {
    TTalkPageFault Fault;
};

class TPageWalker {
public:
    explicit TPageWalker(std::string_view page) : FPage(page) {}

    // Starts from an empty page; the resulting state is dropped because faults leave by exception.
    void Walk() { Walk(0, FPage.size(), TSoFar{}); }

private:
    // The interpreter's top level over [begin, end).
    TSoFar Walk(size_t begin, size_t end, TSoFar soFar) {
        size_t pos = begin;
        for (;;) {
            // Characters outside tags at this level are never looked at; only those between tags
            // inside a TEXT or CHOICE block count as written.
            const size_t open = Find('<', pos, end);
            if (open == None)
                return soFar;
            const TTag tag = ReadTag(open, end);
            pos = tag.Stop;
            const AnsiString& t = tag.Upper;
            if (t.starts_with("<IF")) {
                const size_t endIf = FindClosing(pos, end, EndIf, "<IF");
                if (endIf == None)
                    Fail(tag.Start, "no <ENDIF> closes this <IF..>");
                // With no <ELSE>, the then-branch runs up to the <ENDIF>, and the path that skips
                // it keeps the state from before the <IF>.
                const size_t elseAt = FindElse(pos, endIf);
                const TSoFar then = Walk(pos, elseAt == None ? endIf : elseAt, soFar);
                const TSoFar other =
                    elseAt == None ? soFar : Walk(elseAt + Else.size(), endIf, soFar);
                soFar = Either(then, other);
                pos = endIf + EndIf.size();
            } else if (t == "<CRLF>") {
                // a line break between blocks is no text
            } else if (t == "<TEXT>") {
                soFar = Block(tag, end, soFar, "<ENDTEXT>");
                pos = FBlockEnd;
            } else if (t == "<CHOICE>") {
                // The choice itself counts as written text, so a speaker mark must come before it
                // even when the block is empty.
                soFar = Block(tag, end, Text(tag.Start, soFar), "<ENDCHOICE>");
                pos = FBlockEnd;
            } else if (t.starts_with("<NOTE")) {
                pos = SkipNote(tag, end);
            } else if (t.starts_with("<LOOP") || t.starts_with("<WHILE")) {
                const bool loop = t.starts_with("<LOOP");
                const std::string_view close = loop ? "<ENDLOOP>" : "<ENDWHILE>";
                const size_t closeAt = FindClosing(pos, end, close, loop ? "<LOOP" : "<WHILE");
                if (closeAt == None)
                    Fail(tag.Start, ClassLib::Format("no %s closes this %s..>", AnsiString(close),
                                                     loop ? "<LOOP" : "<WHILE"));
                // The body may run any number of times: twice shows what a pass leaves
                // for the next one.
                const TSoFar once = Walk(pos, closeAt, soFar);
                // For example, a body of just "<0>" passes once from an empty page, but the second
                // pass starts with text possible and fails on the repeated mark.
                const TSoFar twice = Walk(pos, closeAt, Either(soFar, once));
                // soFar itself is joined in for the path where the body does not run at all.
                soFar = Either(soFar, Either(once, twice));
                pos = closeAt + close.size();
            } else {
                soFar = Command(tag, soFar);
            }
        }
    }

    // A text or answer block from its opening tag; FBlockEnd is set past its closing tag.
    TSoFar Block(const TTag& opening, size_t end, TSoFar soFar, std::string_view close) {
        size_t pos = opening.Stop;
        for (;;) {
            const size_t open = Find('<', pos, end);
            if (open == None)
                Fail(opening.Start,
                     ClassLib::Format("no %s closes this %s", AnsiString(close), opening.Upper));
            // Characters between the previous tag and this one are the block's written text.
            if (open > pos)
                soFar = Text(pos, soFar);
            const TTag tag = ReadTag(open, end);
            pos = tag.Stop;
            const AnsiString& t = tag.Upper;
            if (t == close) {
                FBlockEnd = pos;
                return soFar;
            }
            // These openers fail here instead of being walked as nested blocks; loop and other
            // tags fall through to Command.
            if (t == "<TEXT>" || t == "<CHOICE>" || t.starts_with("<NOTE(") || t.starts_with("<IF"))
                Fail(tag.Start, ClassLib::Format("%s cannot stand inside %s", t, opening.Upper));
            soFar = Command(tag, soFar);
        }
    }

    TSoFar Command(const TTag& tag, TSoFar soFar) {
        if (IsSpeakerMark(tag.Upper)) {
            // The mark itself counts as text afterwards, so a second mark on any path also fails
            // here.
            if (soFar.MayHaveText)
                Fail(tag.Start,
                     ClassLib::Format("the speaker mark %s is not at the start of the page's "
                                      "text: the talk dialog would show it as it stands",
                                      tag.Upper));
            return {false, true};
        }
        return WritesText(tag.Upper) ? Text(tag.Start, soFar) : soFar;
    }

    // Text written at `at`: the dialog needs a speaker mark before it.
    TSoFar Text(size_t at, TSoFar soFar) {
        if (soFar.MayBeEmpty)
            Fail(at, "the page's text does not start with a speaker mark <0>, <1> or <2>: the "
                     "talk dialog would refuse it");
        return {false, true};
    }

    size_t SkipNote(const TTag& opening, size_t end) {
        // The first <ENDNOTE> ends the note; tags inside are read only to step past them, with no
        // nesting counted.
        for (size_t pos = opening.Stop;;) {
            const size_t open = Find('<', pos, end);
            if (open == None)
                Fail(opening.Start, "no <ENDNOTE> closes this <NOTE>");
            const TTag tag = ReadTag(open, end);
            if (tag.Upper == "<ENDNOTE>")
                return tag.Stop;
            pos = tag.Stop;
        }
    }

    TTag ReadTag(size_t open, size_t end) const {
        const size_t close = Find('>', open, end);
        // A tag with no ">" runs to `end`, so the walk still moves forward.
        const size_t stop = close == None ? end : close + 1;
        return {open, stop, ClassLib::UpperCase(FPage.substr(open, stop - open))};
    }

    // The "<" of the closing tag that matches an opening one before `from`.
    size_t FindClosing(size_t from, size_t end, std::string_view close,
                       std::string_view open) const {
        // The level starts at one for the opener already read; each nested opener with the same
        // prefix raises it and each closer lowers it. For example, "<IF a><IF b><ENDIF><ENDIF>"
        // searched from after the first tag returns the second <ENDIF>.
        int level = 1;
        for (size_t at = Find('<', from, end); at != None; at = Find('<', at + 1, end)) {
            if (StartsWith(at, end, close)) {
                if (--level == 0)
                    return at;
            } else if (StartsWith(at, end, open)) {
                ++level;
            }
        }
        return None;
    }

    // The "<ELSE>" of the outer level before endIf, None when it has none.
    size_t FindElse(size_t from, size_t endIf) const {
        // Because endIf is the matching closer, each nested <IF..> is balanced by its own <ENDIF>
        // before the level returns to one.
        int level = 1;
        for (size_t at = Find('<', from, endIf); at != None; at = Find('<', at + 1, endIf)) {
            if (StartsWith(at, endIf, EndIf))
                --level;
            else if (StartsWith(at, endIf, "<IF"))
                ++level;
            else if (level == 1 && StartsWith(at, endIf, Else))
                return at;
        }
        return None;
    }

    bool StartsWith(size_t at, size_t end, std::string_view keyword) const {
        if (end - at < keyword.size())
            return false;
        // The keywords are upper case and each page character is upper-cased, so matching ignores
        // the page's case.
        for (size_t i = 0; i < keyword.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(FPage[at + i])) != keyword[i])
                return false;
        return true;
    }

    size_t Find(char c, size_t from, size_t end) const {
        // Cutting the page at `end` before searching keeps a match from lying past `end`; a `from`
        // at or past `end` yields None.
        return FPage.substr(0, end).find(c, from);
    }

    [[noreturn]] static void Fail(size_t at, const AnsiString& message) {
        // Unwinds the whole walk from any depth of recursion.
        throw TFaultFound{{at, message}};
    }

    std::string_view FPage;
    // Set by Block just before it returns, so the caller can resume after the closing tag.
    size_t FBlockEnd = 0;
};

} // namespace

std::optional<TTalkPageFault> FindTalkPageFault(std::string_view page) {
    try {
        TPageWalker(page).Walk();
    } catch (const TFaultFound& found) {
        return found.Fault;
    }
    return std::nullopt;
}

} // namespace Tools
