/*
 * Runs and stores a scenario's scripted conversations: command dispatch through the fixed table,
 * local aliases, portrait checks and the save format. ExecuteCommand strips a tag's brackets and
 * records the rest as CurrentCommand for error messages. It then splits the command and calls the
 * matching row's handler. An unknown name, or a row without a handler, ends in ScriptError, which
 * always throws. Loading checks the stored portrait against the global creature library, which
 * must therefore be loaded.
 */
#include "game/script/Conversation.h"

#include "engine/core/StreamData.h"
#include "game/world/data/GlobalData.h"
#include "game/world/data/LoadedGlobalData.h"
#include "game/world/scenario/Scenario.h"
#include "platform/classlib/Exception.h"

namespace GameData {

using ClassLib::AnsiString;

void TConversation::ScriptError(const AnsiString& message) const {
    throw ClassLib::Exception(ClassLib::Format("[TConversation]\n%s\nCommand:%s ConversationID=%d",
                                               message, CurrentCommand, static_cast<int>(ID)));
}

bool TConversation::ExecuteCommand(std::string_view tag, AnsiString& output) {
    // The outer character at each end is dropped, so "<ABC>" gives "ABC". A tag shorter than two
    // characters gives an empty command.
    const std::string_view inner =
        tag.size() >= 2 ? tag.substr(1, tag.size() - 2) : std::string_view();
    CurrentCommand = AnsiString(inner);
    TCommandParts parts = SplitCommand(inner);
    const TScriptCommandInfo* row = nullptr;
    // Names are compared exactly, and the first matching row wins.
    for (const TScriptCommandInfo& candidate : Commands())
        if (!row && candidate.Name == std::string_view(parts.Name))
            row = &candidate;
    if (!row)
        ScriptError(ClassLib::Format("Unknown command: %s", parts.Name));
    if (!row->Handler)
        ScriptError(ClassLib::Format("Command not available yet: %s", parts.Name));
    return row->Handler(*this, parts.Params, output);
}

int32_t TConversation::FindAlias(const AnsiString& name) const {
    // The search is linear and ignores case; -1 means no such name.
    for (const TLocalAlias& alias : Aliases)
        if (ClassLib::SameText(alias.Name, name))
            return alias.Index;
    return -1;
}

void TConversation::SetLocalAlias(const AnsiString& name, int32_t index) {
    // An existing name is rebound in place and keeps its first spelling, so each name appears in
    // the list only once.
    for (TLocalAlias& alias : Aliases)
        if (ClassLib::SameText(alias.Name, name)) {
            alias.Index = index;
            return;
        }
    Aliases.push_back({name, index});
}

namespace {

// The talk dialog holds the sprite while it shows it, from the faces library where the
// units' portraits are; a face is checked wherever it comes from.
uint32_t CheckedFace(uint32_t spriteID) {
    // 0 means no portrait and is not looked up. The throw happens before any assignment, so
    // SetFace keeps the old face, and a bad stored ID stops the load.
    if (spriteID != 0 && Data2::LoadedGlobalData().CreatureLibrary.IndexOf(spriteID) < 0)
        throw ClassLib::Exception(
            ClassLib::Format("Sprite with given ID not found (%d).", static_cast<int>(spriteID)));
    return spriteID;
}

} // namespace

void TConversation::SetFace(uint32_t spriteID) {
    FaceID = CheckedFace(spriteID);
}

void TConversation::Clear() {
    Texts.clear();
    Aliases.clear();
    FaceID = 0;
    OwnerType = 0;
    OwnerID = 0;
    ActivationTurn = 0;
    TargetPlayers = 0;
    TalkingGroup = nullptr;
    ChosenAnswer = 0;
    DeleteRequested = false;
    Locals = {};
    OwnerName.clear();
    Name.clear();
    Active = true;
    Running = false;
}

// The order here must mirror SaveToStream field for field.
void TConversation::LoadFromStream(Data::TStream* stream) {
    TDataObject::LoadFromStream(stream);
    Data::ReadStreamString(stream, Name);
    OwnerType = stream->ReadValue<int32_t>();
    OwnerID = stream->ReadValue<int32_t>();
    FaceID = CheckedFace(stream->ReadValue<uint32_t>());
    Data::ReadStreamString(stream, OwnerName);
    ActivationTurn = stream->ReadValue<int32_t>();
    TargetPlayers = stream->ReadValue<uint16_t>();
    for (int32_t& local : Locals)
        local = stream->ReadValue<int32_t>();
    // Any byte but 0 reads as active; it is written back as 1.
    Active = stream->ReadValue<uint8_t>() != 0;
    // An alias holds its index and its name's length.
    const int32_t aliasCount = Data::ReadCount(*stream, 8);
    // Aliases and pages are appended after any already held.
    for (int32_t i = 0; i < aliasCount; ++i) {
        const int32_t index = stream->ReadValue<int32_t>();
        // The index comes before the name, as SaveToStream writes it.
        Aliases.push_back({Data::ReadStreamString(*stream), index});
    }
    // A page holds at least its length.
    const int32_t pageCount = Data::ReadCount(*stream, 4);
    Texts.reserve(size_t(pageCount));
    for (int32_t i = 0; i < pageCount; ++i)
        Texts.push_back(Data::ReadStreamString(*stream));
}

void TConversation::SaveToStream(Data::TStream* stream) const {
    TDataObject::SaveToStream(stream);
    Data::WriteStreamString(stream, Name);
    stream->WriteValue(OwnerType);
    stream->WriteValue(OwnerID);
    stream->WriteValue(FaceID);
    Data::WriteStreamString(stream, OwnerName);
    stream->WriteValue(ActivationTurn);
    stream->WriteValue(TargetPlayers);
    for (const int32_t local : Locals)
        stream->WriteValue(local);
    stream->WriteValue(static_cast<uint8_t>(Active ? 1 : 0));
    // Counts are written as int32, which is how ReadCount reads them back.
    stream->WriteValue(static_cast<int32_t>(Aliases.size()));
    for (const TLocalAlias& alias : Aliases) {
        stream->WriteValue(alias.Index);
        Data::WriteStreamString(stream, alias.Name);
    }
    stream->WriteValue(static_cast<int32_t>(Texts.size()));
    for (const AnsiString& page : Texts)
        Data::WriteStreamString(stream, page);
}

void InstallConversations(TScenario& scenario) {
    // Each stored conversation the scenario loads is then created as a TConversation, so this must
    // run before loading.
    scenario.Conversations.Factory = [] { return std::make_unique<TConversation>(); };
}

} // namespace GameData
