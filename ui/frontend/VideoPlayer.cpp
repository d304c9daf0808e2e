#include "ui/frontend/VideoPlayer.h"

#include "engine/core/Archive.h"
#include "platform/classlib/Exception.h"
#include "platform/classlib/Files.h"

namespace FrontEnd {

bool PlayVideo(const ClassLib::AnsiString&) {
    return false;
}

bool PlayNamedVideo(const char* name) {
    ClassLib::AnsiString file;
    if (!name || name[0] == 0 ||
        !ClassLib::FindPathIgnoringCase(Data::DataPath + "Video/" + name, file) ||
        !ClassLib::FileExists(file))
        return false;
    try {
        return PlayVideo(file);
    } catch (const ClassLib::Exception&) {
        return false;
    }
}

} // namespace FrontEnd
