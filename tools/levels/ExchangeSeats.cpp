/*
 * Swaps two players' entries in a level description and renumbers every group owner, city owner,
 * order player and quest player that named either of them. It first checks that both indices exist
 * and that no conversation in the level's scripts targets exactly one of the two.
 */
#include "tools/levels/ExchangeSeats.h"

#include "platform/classlib/Exception.h"
#include "tools/ConversationSource.h"

#include <utility>

namespace Tools {

void ExchangeSeats(TLevelDescription& level, int a, int b) {
    const int players = int(level.Players.size());
    // Both indices must lie in 0 to players − 1.
    if (a < 0 || a >= players || b < 0 || b >= players)
        throw ClassLib::Exception(ClassLib::Format(
            "Level: players %d and %d cannot trade seats among %d players.", a, b, players));
    // All checks run before any change, so a throw leaves the level as it was.
    for (const TLevelScript& script : level.Scripts)
        for (const auto& conversation : ReadConversationSource(script.Text, script.File))
            if (conversation->IsTargetPlayer(a) != conversation->IsTargetPlayer(b))
                throw ClassLib::Exception(ClassLib::Format(
                    "Level: conversation %d is meant for one of the players trading seats.",
                    int(conversation->ID)));
    // Maps a to b, b to a and every other index to itself: with a = 0 and b = 2, owner 2 becomes 0
    // and owner 1 stays 1.
    const auto exchanged = [a, b](int index) { return index == a ? b : index == b ? a : index; };
    std::swap(level.Players[size_t(a)], level.Players[size_t(b)]);
    for (TLevelGroup& group : level.Groups)
        group.Owner = exchanged(group.Owner);
    for (TLevelCity& city : level.Cities)
        city.Owner = exchanged(city.Owner);
    for (TLevelOrder& order : level.Orders)
        order.Player = exchanged(order.Player);
    for (TQuestSource& quest : level.Quests)
        quest.Player = exchanged(quest.Player);
}

} // namespace Tools
