// A loaded game takes the texts of its conversations and quests from the level file,
// so that a game saved with older texts plays with the level's current ones.
#pragma once

namespace GameData {
class TScenario;
}

namespace GameSession {

// For each conversation and quest that the level also has (same identifier): pages,
// portrait, speaker and trigger values of the conversation; script, text, diary
// visibility and follow-up conversation of the quest. Their saved state (activation,
// progress, variables) stays; those the level lacks keep what was saved.
void RefreshFromLevelFile(GameData::TScenario& loaded, const GameData::TScenario& level);

} // namespace GameSession
