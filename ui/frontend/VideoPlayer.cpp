/*
 * Entry points to TVideoWindow::Play. PlayNamedVideo finds the named file under the data path's
 * Video folder in any case, and turns a missing file or a ClassLib::Exception into false.
 */
#include "ui/frontend/VideoPlayer.h"

#include "engine/core/Archive.h"
#include "platform/classlib/Exception.h"
#include "platform/classlib/Files.h"

namespace FrontEnd {

bool PlayVideo(TVideoWindow& window, const ClassLib::AnsiString& fileName) {
    return window.Play(fileName);
}

bool PlayNamedVideo(TVideoWindow& window, const char* name) {
    ClassLib::AnsiString file;
    if (!name || name[0] == 0 ||
        !ClassLib::FindPathIgnoringCase(Data::DataPath + "Video/" + name, file) ||
        !ClassLib::FileExists(file))
        return false;
    try {
        return PlayVideo(window, file);
    } catch (const ClassLib::Exception&) {
        return false;
    }
}

} // namespace FrontEnd
