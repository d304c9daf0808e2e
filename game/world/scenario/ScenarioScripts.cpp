// The scenario's side of scripting: the alias table of the globals, the quest list
// and its evaluation pass, the conversation list with its triggers, and the queue
// of conversations waiting to be played.
#include "game/world/scenario/Scenario.h"

#include "platform/classlib/Exception.h"

#include <algorithm>

namespace GameData {

// Linear search by exact name. It returns -1 when no alias has that name, so callers must check
// the result before indexing the globals.
int32_t TScenario::GlobalAliasIndex(const AnsiString& name) const {
    for (const TGlobalAlias& alias : GlobalAliases)
        if (alias.Name == name)
            return alias.Index;
    return -1;
}

// An existing name gets its index overwritten, which keeps names unique. A new name goes at the
// end, so the table stays in first-insertion order.
void TScenario::SetGlobalAlias(const AnsiString& name, int32_t index) {
    for (TGlobalAlias& alias : GlobalAliases)
        if (alias.Name == name) {
            alias.Index = index;
            return;
        }
    GlobalAliases.push_back({name, index});
}

// The whole table is replaced. Because entries go through SetGlobalAlias, a name stored twice ends
// up as one entry with the later index. An index at or above GlobalCount throws, and the aliases
// read before it stay in the table.
void TScenario::LoadGlobalAliases(Data::TStream& stream) {
    GlobalAliases.clear();
    // Each alias holds its index and the length of its name.
    const int32_t count = Data::ReadCount(stream, 8);
    for (int32_t i = 0; i < count; ++i) {
        const auto index = stream.ReadValue<uint32_t>();
        // A script reaching through an alias must land inside the globals.
        if (index >= uint32_t(GlobalCount))
            throw Data::EInvalidData();
        SetGlobalAlias(Data::ReadStreamString(stream), int32_t(index));
    }
}

// The count comes first, then each index before its name. This is the order LoadGlobalAliases
// reads back.
void TScenario::SaveGlobalAliases(Data::TStream& stream) const {
    stream.WriteValue(static_cast<uint32_t>(GlobalAliases.size()));
    for (const TGlobalAlias& alias : GlobalAliases) {
        stream.WriteValue(static_cast<uint32_t>(alias.Index));
        Data::WriteStreamString(&stream, alias.Name);
    }
}

// Each loaded quest gets this scenario set on it before any UpdateQuests pass runs.
void TScenario::LoadQuestObjectives(Data::TStream* stream) {
    Quests.LoadFromStream(stream);
    for (TScenarioQuest* quest : Quests)
        quest->SetScenario(this);
}

void TScenario::SaveQuestObjectives(Data::TStream* stream) const {
    Quests.SaveToStream(stream);
}

// Quests with a State above 0 refresh their player from the hero first. After that, only the
// current player's quests are evaluated. With errors given, a script exception is recorded and the
// quest is skipped; with null, it propagates and ends the pass.
void TScenario::UpdateQuests(std::vector<AnsiString>* errors) {
    for (TScenarioQuest* quest : Quests) {
        if (quest->State > 0)
            quest->UpdatePlayerFromHero(false);
        if (quest->Player != CurrentPlayerIndex)
            continue;
        const int32_t before = quest->State;
        try {
            quest->UpdateQuest();
        } catch (const ClassLib::Exception& error) {
            if (!errors)
                throw;
            errors->push_back(error.Message);
            continue;
        }
        // A state change in either direction queues the final conversation whose ID matches.
        // QueueConversation ignores it if it is already running or queued.
        if (quest->State != before)
            if (TScenarioConversation* conversation =
                    Conversations.FindByID(static_cast<uint32_t>(quest->FinalConversationID)))
                QueueConversation(conversation);
    }
}

void TScenario::LoadConversations(Data::TStream* stream) {
    Conversations.LoadFromStream(stream);
    for (TScenarioConversation* conversation : Conversations)
        conversation->SetScenario(this);
}

void TScenario::SaveConversations(Data::TStream* stream) const {
    Conversations.SaveToStream(stream);
}

// Turn events start only when ActivationTurn equals Turn, every-turn events always start, and all
// others need OwnerID equal to objectID. The result is true only if this call grew the queue, so
// re-triggering a conversation that is already queued or running returns false.
bool TScenario::TriggerConversations(int32_t playerIndex, int32_t eventType, int32_t objectID) {
    const size_t queued = ConversationQueue.size();
    for (TScenarioConversation* conversation : Conversations) {
        if (!conversation->Active || conversation->OwnerType != eventType ||
            !conversation->IsTargetPlayer(playerIndex))
            continue;
        const bool starts = eventType == ceTurn        ? conversation->ActivationTurn == Turn
                            : eventType == ceEveryTurn ? true
                                                       : conversation->OwnerID == objectID;
        if (starts)
            QueueConversation(conversation);
    }
    return ConversationQueue.size() > queued;
}

// An activeMode of 1 requires an active conversation, 2 requires an inactive one, and any other
// value ignores Active. Unlike TriggerConversations, ceEveryTurn falls through to the OwnerID
// test. The first match in list order is returned.
TScenarioConversation* TScenario::FindConversation(int32_t playerIndex, int32_t eventType,
                                                   int activeMode, int32_t objectID) const {
    for (TScenarioConversation* conversation : Conversations) {
        if (conversation->OwnerType != eventType || !conversation->IsTargetPlayer(playerIndex) ||
            (activeMode == 1 && !conversation->Active) || (activeMode == 2 && conversation->Active))
            continue;
        if (eventType == ceTurn ? conversation->ActivationTurn == Turn
                                : conversation->OwnerID == objectID)
            return conversation;
    }
    return nullptr;
}

// Keeps the queue free of duplicates and of running conversations. The linear find makes each call
// proportional to the queue length.
void TScenario::QueueConversation(TScenarioConversation* conversation) {
    if (conversation->Running || std::find(ConversationQueue.begin(), ConversationQueue.end(),
                                           conversation) != ConversationQueue.end())
        return;
    ConversationQueue.push_back(conversation);
}

// Conversations come out in the order they were queued, and null is returned when the queue is
// empty.
TScenarioConversation* TScenario::PopQueuedConversation() {
    if (ConversationQueue.empty())
        return nullptr;
    TScenarioConversation* first = ConversationQueue.front();
    ConversationQueue.pop_front();
    return first;
}

} // namespace GameData
