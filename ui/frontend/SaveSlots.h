// The slots of the save folder as the menu lists them: which file names are slots, the
// header of each, the first slot number free for a new save, newest first.
#pragma once

#include "platform/classlib/AnsiString.h"
#include "ui/game/SavedGames.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace FrontEnd {

using ClassLib::AnsiString;

constexpr int SlotCount = 100;

struct TSaveGame {
    Main::TSaveHeader Header{};
    AnsiString FileName;       // without folder
    bool Autosave = false;     // written at the start of a level
    bool TurnAutosave = false; // "autosave.sav", written at the start of each turn
    int32_t Slot = 0;
    int64_t FileTime = 0; // last write, seconds
    // Its level is one the campaign has: only then can it be loaded.
    bool Loadable = true;
};

// "07.sav" is slot 7, "auto03.sav" slot 3, "autosave.sav" slot 0; -1 for a name that is
// no slot (the file is not listed).
int SlotOfFileName(const AnsiString& fileName);
// The name is the autosave of each turn's start ("autosave.sav", in any case).
bool IsTurnAutosaveName(const AnsiString& fileName);
// -1, 0 or 1 as the first last-write time is earlier, the same or later.
int CompareFileTime(int64_t first, int64_t second);
// "%.2d.sav" of the slot.
AnsiString SlotFileName(int slot);

class TSaveGameList {
public:
    // Reads the header of every slot file of the save folder; files that cannot be read
    // are left out. levelCount: the campaign's levels, for telling loadable saves.
    void Scan(int levelCount);
    void Clear();
    // Smallest slot 0..99 no listed file holds, -1 when all are taken.
    int FirstFreeSlot() const { return FFirstFreeSlot; }
    int Count() const { return int(FSaves.size()); }
    const TSaveGame& operator[](int index) const { return *FSaves[size_t(index)]; }
    void Remove(int index);

private:
    std::vector<std::unique_ptr<TSaveGame>> FSaves; // newest first
    int FFirstFreeSlot = -1;
};

} // namespace FrontEnd
