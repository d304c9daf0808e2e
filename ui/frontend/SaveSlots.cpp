/*
 * Finds the slot files of the save folder, reads each one's header into a TSaveGame, and keeps the
 * results in a TSaveGameList, newest first. Scan clears the list and enumerates "*.sav" with
 * AddSlotFile as the callback, passing a TScan through the context pointer. It then marks the slot
 * numbers in use to find the lowest free one, and sorts by file time. Remove drops a record from
 * the list only, not from the disk.
 */
#include "ui/frontend/SaveSlots.h"

#include "engine/core/Base.h"
#include "platform/classlib/Exception.h"

#include <algorithm>
#include <cctype>

namespace FrontEnd {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Passed to AddSlotFile through the untyped context argument of EnumerateFiles.
struct TScan {
    std::vector<std::unique_ptr<TSaveGame>>* Saves;
    int LevelCount;
};

void AddSlotFile(const AnsiString& path, const Base::TFindData& data, void* context) {
    TScan& scan = *static_cast<TScan*>(context);
    const AnsiString name = ClassLib::ExtractFileName(path);
    const int slot = SlotOfFileName(name);
    if (slot < 0)
        return;
    auto save = std::make_unique<TSaveGame>();
    // A file that is no saved game of ours is simply not a slot.
    if (!Main::ReadSaveHeader(name, save->Header))
        return;
    save->FileName = name;
    // A nonzero LevelStart in the header makes the file a level-start autosave, whatever its name.
    save->Autosave = save->Header.LevelStart != 0;
    save->TurnAutosave = IsTurnAutosaveName(name);
    save->Slot = slot;
    save->FileTime = data.ModifiedTime;
    // Loadable only for levels 1 up to the campaign's level count.
    save->Loadable = save->Header.Level >= 1 && save->Header.Level <= scan.LevelCount;
    scan.Saves->push_back(std::move(save));
}

} // namespace

int CompareFileTime(int64_t first, int64_t second) {
    return first < second ? -1 : first > second ? 1 : 0;
}

// Traces: "12.sav" gives 12, "auto03.sav" gives 3 from StrToIntDef("03"), "AutoSave.SAV" gives 0.
// "auto" with two characters that are not a number falls back to slot 0, and a negative number
// gives -1.
int SlotOfFileName(const AnsiString& fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == AnsiString::npos || ClassLib::LowerCase(fileName.substr(dot)) != ".sav")
        return -1;
    const AnsiString stem = fileName.substr(0, dot);
    if (stem.size() == 2 && IsDigit(stem[0]) && IsDigit(stem[1]))
        return (stem[0] - '0') * 10 + (stem[1] - '0');
    const AnsiString lower = ClassLib::LowerCase(stem);
    if (stem.size() == 6 && lower.compare(0, 4, "auto") == 0) {
        const int slot = ClassLib::StrToIntDef(stem.substr(4), 0);
        return slot >= 0 ? slot : -1;
    }
    if (lower == "autosave")
        return 0;
    return -1;
}

bool IsTurnAutosaveName(const AnsiString& fileName) {
    return ClassLib::LowerCase(fileName) == "autosave.sav";
}

AnsiString SlotFileName(int slot) {
    // "%.2d" pads to two digits: slot 7 gives "07.sav".
    return ClassLib::Format("%.2d%s", slot, ".sav");
}

void TSaveGameList::Scan(int levelCount) {
    Clear();
    TScan scan{&FSaves, levelCount};
    Base::EnumerateFiles(Main::SaveFolder() + "*" + ".sav", AddSlotFile, &scan);
    // Slot numbers of SlotCount or more are listed but mark nothing. Two files may share a number,
    // such as "07.sav" and "auto07.sav", and both are listed.
    std::vector<bool> taken(SlotCount, false);
    for (const auto& save : FSaves)
        if (save->Slot < SlotCount)
            taken[size_t(save->Slot)] = true;
    const auto free = std::find(taken.begin(), taken.end(), false);
    FFirstFreeSlot = free == taken.end() ? -1 : int(free - taken.begin());
    // The stable sort keeps enumeration order among saves with equal times.
    std::stable_sort(FSaves.begin(), FSaves.end(), [](const auto& a, const auto& b) {
        return CompareFileTime(a->FileTime, b->FileTime) > 0;
    });
}

void TSaveGameList::Clear() {
    FSaves.clear();
    FFirstFreeSlot = -1;
}

void TSaveGameList::Remove(int index) {
    if (index >= 0 && index < Count())
        FSaves.erase(FSaves.begin() + index);
}

} // namespace FrontEnd
