/*
 * Holds a sprite library in two forms. One is a list of owned sprites that are loaded or copied
 * all at once; the other is a directory opened over a stream, whose sprites are read on first
 * acquire and reference counted. The stream holds the tag GFXL, a count, a table of ID and offset
 * records, and then the sprite records. SaveToStream writes that table last, seeking back over a
 * gap it reserved. Acquire and release calls are meant to pair, and preloading marks an entry
 * Kept, which holds one reference that release never drops.
 */
#include "engine/graphics/SpriteList.h"

#include "engine/core/Archive.h"

#include <cstring>

namespace Gfx {

using Data::CheckData;

namespace {

[[noreturn]] void RaiseNotFound(uint32_t id) {
    throw ClassLib::Exception(
        ClassLib::Format("Sprite with given ID not found (%d).", static_cast<int>(id)));
}

// A sprite record takes at least four bytes plus a TSpriteHeader; this bounds both counts and
// offsets.
constexpr int64_t MinSpriteRecord = 4 + int64_t(sizeof(TSpriteHeader));

} // namespace

TSpriteList::~TSpriteList() {
    // The qualified call runs this class's Clear rather than an override.
    TSpriteList::Clear();
}

void TSpriteList::FreeDirectory() {
    // Pointers handed out by AcquireSprite are invalid after this, since the entries own their
    // sprites.
    FDirectory.clear();
    FSource.reset();
}

void TSpriteList::Clear() {
    FSprites.Clear();
    FreeDirectory();
}

void TSpriteList::Assign(const TDataObject* source) {
    const auto* other = dynamic_cast<const TSpriteList*>(source);
    if (!other) {
        TDataObject::Assign(source);
        return;
    }
    // Copies are appended without clearing FSprites, and each ID is set before Assign.
    for (const TSprite* sprite : other->FSprites) {
        auto copy = std::make_unique<TSprite>(SpriteFlags());
        copy->ID = sprite->ID;
        copy->Assign(sprite);
        FSprites.Add(std::move(copy));
    }
}

int32_t TSpriteList::ReadHeader(TStream& stream) {
    Data::ReadTag(stream, "GFXL");
    const auto count = stream.ReadValue<int32_t>();
    CheckData(count >= 0 && count <= MaxLibrarySprites);
    // Every sprite has its directory entry and at least a record header.
    CheckData(count <=
              stream.Remaining() / (int64_t(sizeof(TSpriteEntryRecord)) + MinSpriteRecord));
    return count;
}

void TSpriteList::LoadFromStream(TStream* stream) {
    TDataObject::LoadFromStream(stream);
    const int32_t count = ReadHeader(*stream);
    // The directory is skipped because the sprites follow it in order and are loaded sequentially.
    stream->Seek(int64_t(count) * int64_t(sizeof(TSpriteEntryRecord)), ClassLib::soFromCurrent);
    for (int32_t i = 0; i < count; ++i) {
        auto sprite = std::make_unique<TSprite>(SpriteFlags());
        sprite->LoadFromStream(stream);
        FSprites.Add(std::move(sprite));
    }
}

void TSpriteList::SaveToStream(TStream* stream) const {
    TDataObject::SaveToStream(stream);
    Data::WriteTag(*stream, "GFXL");
    const int32_t count = FSprites.Count();
    stream->WriteValue(count);
    const int64_t directoryStart = stream->GetPosition();
    std::vector<TSpriteEntryRecord> directory(size_t(count), TSpriteEntryRecord{});
    stream->Seek(int64_t(count) * int64_t(sizeof(TSpriteEntryRecord)), ClassLib::soFromCurrent);
    for (int32_t i = 0; i < count; ++i) {
        directory[size_t(i)].ID = FSprites[i]->ID;
        directory[size_t(i)].Offset = static_cast<uint32_t>(stream->GetPosition());
        FSprites[i]->SaveToStream(stream);
    }
    stream->SetPosition(directoryStart);
    if (count > 0)
        stream->WriteBuffer(directory.data(), int64_t(directory.size() * sizeof(directory[0])));
    // The stream is left at its end, after the sprites.
    stream->Seek(0, ClassLib::soFromEnd);
}

void TSpriteList::OpenDirectory(std::unique_ptr<TStream> stream) {
    // Any earlier directory and its sprites are dropped before the new stream is read.
    FreeDirectory();
    TDataObject::LoadFromStream(stream.get());
    const int32_t count = ReadHeader(*stream);
    std::vector<TSpriteEntryRecord> records(static_cast<size_t>(count));
    if (count > 0)
        stream->ReadBuffer(records.data(), int64_t(records.size() * sizeof(records[0])));
    const int64_t size = stream->GetSize();
    FDirectory.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        // Each record must at least fit in the stream; its contents are checked on loading.
        CheckData(int64_t(records[size_t(i)].Offset) + MinSpriteRecord <= size);
        FDirectory[size_t(i)].ID = records[size_t(i)].ID;
        FDirectory[size_t(i)].Offset = records[size_t(i)].Offset;
    }
    // The stream is kept so sprites can be read from their offsets later.
    FSource = std::move(stream);
}

void TSpriteList::LoadFromArchive(const Data::TArchive& archive, const ClassLib::AnsiString& name) {
    OpenDirectory(archive.OpenFile(name));
}

// This is a linear search; when IDs repeat, the first matching entry wins.
int TSpriteList::IndexOf(uint32_t id) const {
    for (size_t i = 0; i < FDirectory.size(); ++i)
        if (FDirectory[i].ID == id)
            return int(i);
    return -1;
}

TSprite* TSpriteList::AcquireSpriteByID(uint32_t id) {
    // ID 0 yields null without an error, while an unknown ID throws.
    if (id == 0)
        return nullptr;
    const int index = IndexOf(id);
    if (index < 0)
        RaiseNotFound(id);
    return AcquireSprite(index);
}

TSprite* TSpriteList::TryAcquireSprite(uint32_t id) {
    // Unlike AcquireSpriteByID, an unknown ID yields null here.
    const int index = id == 0 ? -1 : IndexOf(id);
    return index < 0 ? nullptr : AcquireSprite(index);
}

void TSpriteList::ReadSprite(TSprite& sprite, uint32_t offset) {
    FSource->SetPosition(offset);
    sprite.LoadFromStream(FSource.get());
}

TSprite* TSpriteList::AcquireSprite(int index) {
    // at() throws std::out_of_range for a bad index. The sprite is read only on its first acquire;
    // later acquires just count.
    TSpriteEntry& entry = FDirectory.at(size_t(index));
    if (!entry.Sprite) {
        auto sprite = std::make_unique<TSprite>(SpriteFlags());
        ReadSprite(*sprite, entry.Offset);
        entry.Sprite = std::move(sprite);
    }
    ++entry.References;
    return entry.Sprite.get();
}

void TSpriteList::ReleaseSpriteByPointer(TSprite* sprite) {
    if (!sprite)
        return;
    for (size_t i = 0; i < FDirectory.size(); ++i)
        if (FDirectory[i].Sprite.get() == sprite) {
            ReleaseSprite(int(i));
            return;
        }
}

void TSpriteList::ReleaseSprite(int index) {
    TSpriteEntry& entry = FDirectory.at(size_t(index));
    // Released more often than acquired: a kept sprite keeps its own reference.
    if (!entry.Sprite || entry.References <= (entry.Kept ? 1 : 0))
        return;
    // The last release destroys the sprite, and the next acquire reads it again.
    if (--entry.References == 0)
        entry.Sprite.reset();
}

void TSpriteList::TryPreloadSprite(uint32_t id) {
    const int index = id == 0 ? -1 : IndexOf(id);
    // Entries already kept are skipped, so Kept never accounts for more than one reference.
    if (index < 0 || FDirectory[size_t(index)].Kept)
        return;
    AcquireSprite(index);
    FDirectory[size_t(index)].Kept = true;
}

void TSpriteList::PreloadSprite(uint32_t id) {
    if (id != 0 && IndexOf(id) < 0)
        RaiseNotFound(id);
    TryPreloadSprite(id);
}

void TSpriteList::PreloadAll() {
    for (size_t i = 0; i < FDirectory.size(); ++i)
        if (!FDirectory[i].Kept) {
            AcquireSprite(int(i));
            FDirectory[i].Kept = true;
        }
}

// This finds without acquiring: it returns null when the sprite is not loaded now, and it adds no
// reference.
TSprite* TSpriteList::FindSprite(uint32_t id) const {
    const int index = id == 0 ? -1 : IndexOf(id);
    return index < 0 ? nullptr : FDirectory[size_t(index)].Sprite.get();
}

TSprite* TSpriteList::FindSpriteChecked(uint32_t id) const {
    if (id != 0 && IndexOf(id) < 0)
        RaiseNotFound(id);
    return FindSprite(id);
}

void TSpriteList::ReleaseSurfaces() {
    for (TSpriteEntry& entry : FDirectory)
        if (entry.Sprite && (entry.Sprite->Flags & sfSurfaceOnly))
            entry.Sprite->ReleaseSurfaces();
}

void TSpriteList::RecreateSurfaces() {
    // Only loaded sprites flagged sfSurfaceOnly are reread from their offsets before their
    // surfaces are prepared.
    for (TSpriteEntry& entry : FDirectory)
        if (entry.Sprite && (entry.Sprite->Flags & sfSurfaceOnly)) {
            ReadSprite(*entry.Sprite, entry.Offset);
            entry.Sprite->PrepareSurfaces(true);
        }
}

void TSpriteList::RestoreSurfaces() {
    RecreateSurfaces();
}

} // namespace Gfx
