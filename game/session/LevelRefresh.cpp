#include "game/session/LevelRefresh.h"

#include "game/script/Conversation.h"
#include "game/script/QuestObjective.h"
#include "game/world/scenario/Scenario.h"

namespace GameSession {

using namespace GameData;

namespace {

// Both scenarios were read with the scripting library's factories: every stored
// conversation and quest is of its kinds.
void RefreshConversation(TConversation& loaded, const TConversation& level) {
    loaded.Texts = level.Texts;
    try {
        loaded.SetFace(level.FaceID);
    } catch (const std::exception&) {
        // The level itself names that portrait: the talk dialog shows the page without it.
        loaded.FaceID = level.FaceID;
    }
    loaded.OwnerName = level.OwnerName;
    loaded.OwnerType = level.OwnerType;
    loaded.OwnerID = level.OwnerID;
    loaded.ActivationTurn = level.ActivationTurn;
}

void RefreshQuest(TQuestObjective& loaded, const TQuestObjective& level) {
    loaded.Check.SetScriptLines(level.Check.GetScriptLines());
    loaded.Text = level.Text;
    loaded.Hidden = level.Hidden;
    loaded.FinalConversationID = level.FinalConversationID;
}

} // namespace

void RefreshFromLevelFile(TScenario& loaded, const TScenario& level) {
    for (TScenarioConversation* conversation : loaded.Conversations)
        if (const TScenarioConversation* source = level.Conversations.FindByID(conversation->ID))
            RefreshConversation(static_cast<TConversation&>(*conversation),
                                static_cast<const TConversation&>(*source));
    for (TScenarioQuest* quest : loaded.Quests)
        if (const TScenarioQuest* source = level.Quests.FindByID(quest->ID))
            RefreshQuest(static_cast<TQuestObjective&>(*quest),
                         static_cast<const TQuestObjective&>(*source));
}

} // namespace GameSession
