// What the talk dialog would make of a conversation page, judged from its source: the
// dialog takes the speaker from the first three characters of the page's text and shows
// every other "<0>", "<1>" or "<2>" as it stands, so a speaker mark belongs at the start
// of every text the page can produce, and nowhere else.
#pragma once

#include "platform/classlib/AnsiString.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace Tools {

struct TTalkPageFault {
    size_t Offset = 0; // where in the page's source
    ClassLib::AnsiString Message;
};

// The first fault along any path through the page's conditions and loops; none for a
// page the dialog shows as written (or a page that shows nothing).
std::optional<TTalkPageFault> FindTalkPageFault(std::string_view page);

} // namespace Tools
