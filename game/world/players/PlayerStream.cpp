/*
 * Reads and writes a player's saved state as one fixed sequence of fields, so LoadFromStream must
 * read exactly the order that SaveFields writes. SaveToStream writes the full state.
 * SaveSharedState writes the same layout but with the type forced to local, an empty name, no AI
 * state and an empty met-prototype list.
 */
#include "game/world/players/Player.h"

#include "game/world/fog/Fog.h"
#include "game/world/players/ComputerPlayer.h"
#include "game/world/scenario/Scenario.h"

namespace GameData {

namespace {

// The list is cleared first, so the loaded texts replace any it held rather than adding to them.
void LoadTexts(Data::TStream* stream, ClassLib::TStringList& texts) {
    texts.Clear();
    // Each text holds at least its length.
    const int32_t count = Data::ReadCount(*stream, 4);
    for (int32_t i = 0; i < count; ++i)
        texts.Add(Data::ReadStreamString(*stream));
}

void SaveTexts(Data::TStream* stream, const ClassLib::TStringList& texts) {
    // The count is written as a 4-byte unsigned value, the width LoadTexts reads it back with.
    stream->WriteValue(static_cast<uint32_t>(texts.Count()));
    for (const AnsiString& text : texts)
        Data::WriteStreamString(stream, text);
}

} // namespace

void TPlayer::LoadFromStream(Data::TStream* stream) {
    TDataObject::LoadFromStream(stream);
    Type = stream->ReadValue<uint8_t>();
    // An out-of-range type stops the load here, before any later field is read.
    Data::CheckData(Type <= ptRemote);
    Gold = stream->ReadValue<int32_t>();
    Color = stream->ReadValue<uint8_t>();
    Data::ReadStreamString(stream, Name);
    SpriteID = stream->ReadValue<uint32_t>();
    Fog->LoadFromStream(stream);
    // The fog's image is rebuilt right after its data loads, so it matches the loaded fog.
    Fog->UpdateImage();
    for (uint8_t& relation : Relations) {
        relation = stream->ReadValue<uint8_t>();
        Data::CheckData(relation <= reFriendly);
    }
    Blocked = stream->ReadValue<uint8_t>();
    Spotted = stream->ReadValue<uint8_t>();
    const int32_t areaCount = Data::ReadCount(*stream, 4);
    for (int32_t i = 0; i < areaCount; ++i) {
        const auto id = stream->ReadValue<uint32_t>();
        // An area ID of zero fails the load before it is looked up among the scenario's areas.
        Data::CheckData(id != 0);
        RevealedAreas.Add(Scenario->Areas.GetByID(id));
    }
    AI->LoadFromStream(*stream);
    Area.LoadFromStream(stream);
    LoadTexts(stream, Texts1);
    LoadTexts(stream, Texts2);
    MetPrototypes.LoadFromStream(stream);
}

void TPlayer::SaveToStream(Data::TStream* stream) const {
    SaveFields(stream, false);
}

void TPlayer::SaveSharedState(Data::TStream* stream) const {
    SaveFields(stream, true);
}

void TPlayer::SaveFields(Data::TStream* stream, bool shared) const {
    TDataObject::SaveToStream(stream);
    // The shared copy stores every player as local and nameless, whatever it is on this machine.
    stream->WriteValue(shared ? uint8_t(ptLocal) : Type);
    stream->WriteValue(Gold);
    stream->WriteValue(Color);
    Data::WriteStreamString(stream, shared ? AnsiString() : Name);
    stream->WriteValue(SpriteID);
    Fog->SaveToStream(stream);
    for (uint8_t relation : Relations)
        stream->WriteValue(relation);
    stream->WriteValue(Blocked);
    stream->WriteValue(Spotted);
    stream->WriteValue(static_cast<uint32_t>(RevealedAreas.Count()));
    for (const TArea* area : RevealedAreas)
        stream->WriteValue(area->ID);
    // Only the full save carries the AI's state; the shared copy goes straight on to the area.
    if (!shared)
        AI->SaveToStream(*stream);
    Area.SaveToStream(stream);
    SaveTexts(stream, Texts1);
    SaveTexts(stream, Texts2);
    // Only players a person plays keep their meetings, and a player is remote on one
    // machine and the computer's on another; the list feeds the encyclopedia, no rule.
    if (shared)
        Data::TDynamicArray<uint32_t>().SaveToStream(stream);
    else
        MetPrototypes.SaveToStream(stream);
}

} // namespace GameData
