// Two players of a level trading seats: every index naming one names the other, the rest
// stays, and what the description cannot rewrite is refused.
#include "tools/levels/ExchangeSeats.h"
#include "platform/classlib/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Three players (the wild side, two sides) with a group, a town, an order and an
// objective each, a neutral group and town, and a conversation for both sides.
Tools::TLevelDescription Fixture() {
    const std::string text = R"(
        "duel" "Duel" "B" 16 16 1 1 0 0 0
        3  "Wild" 1 0 0 8 1   "West" 0 1 100 1 8   "East" 1 2 200 14 8
        4  0 8 2 1 4   1 2 8 1 1   2 13 8 2 2 3   255 8 12 1 3
        3  1 1 6 "Westhold" 1 1 0   2 13 6 "Easthold" 1 2 0   255 8 6 "Mill" 0 0
        orders 3
          1 town 1 6 0 0
          2 cell 2 8 1 60
          WESTBACK 20  1 town 1 6 0 20
    )";
    Tools::TLevelDescription level =
        Tools::ReadLevelDescription(std::vector<uint8_t>(text.begin(), text.end()));
    for (const int player : {1, 2, 0}) {
        Tools::TQuestSource objective;
        objective.ID = uint32_t(90 + player);
        objective.Type = GameData::qtObjective;
        objective.Player = player;
        level.Quests.push_back(objective);
    }
    level.Scripts.push_back({"both.txt", "conversation 7 Both\nowner 7 0\nplayers 6\n"
                                         "page\n  <SET(GLOBAL20,1)>\nend\n"});
    return level;
}

TEST(ExchangeSeats, EveryIndexOfOneSideNamesTheOtherAndTheRestStays) {
    const Tools::TLevelDescription shipped = Fixture();
    Tools::TLevelDescription level = Fixture();
    Tools::ExchangeSeats(level, 1, 2);

    ASSERT_EQ(level.Players.size(), 3u);
    EXPECT_EQ(level.Players[0].Name, "Wild");
    EXPECT_EQ(level.Players[1].Name, "East");
    EXPECT_EQ(level.Players[1].Gold, 200) << "a side keeps its whole line";
    EXPECT_EQ(level.Players[1].StartX, 14);
    EXPECT_EQ(level.Players[2].Name, "West");
    EXPECT_EQ(level.Players[2].Colour, 1);

    // Each group, town, order and objective keeps its place and cells, only its player
    // changes.
    const std::vector<int> groupOwners{0, 2, 1, 255}, townOwners{2, 1, 255};
    for (size_t i = 0; i < level.Groups.size(); ++i) {
        EXPECT_EQ(level.Groups[i].Owner, groupOwners[i]) << "group " << i;
        EXPECT_EQ(level.Groups[i].X, shipped.Groups[i].X);
    }
    for (size_t i = 0; i < level.Cities.size(); ++i) {
        EXPECT_EQ(level.Cities[i].Owner, townOwners[i]) << level.Cities[i].Caption;
        EXPECT_EQ(level.Cities[i].Caption, shipped.Cities[i].Caption);
    }
    const std::vector<int> orderPlayers{2, 1, 2};
    for (size_t i = 0; i < level.Orders.size(); ++i)
        EXPECT_EQ(level.Orders[i].Player, orderPlayers[i]) << "order " << i;
    EXPECT_EQ(level.Orders[2].Alias, "WESTBACK") << "an order's alias goes with it";
    EXPECT_EQ(level.Orders[2].Global, 20);
    const std::vector<int> questPlayers{2, 1, 0};
    for (size_t i = 0; i < level.Quests.size(); ++i)
        EXPECT_EQ(level.Quests[i].Player, questPlayers[i]) << level.Quests[i].ID;

    // Trading back gives the level as written.
    Tools::ExchangeSeats(level, 2, 1);
    for (size_t i = 0; i < level.Players.size(); ++i)
        EXPECT_EQ(level.Players[i].Name, shipped.Players[i].Name);
    for (size_t i = 0; i < level.Groups.size(); ++i)
        EXPECT_EQ(level.Groups[i].Owner, shipped.Groups[i].Owner);
    for (size_t i = 0; i < level.Orders.size(); ++i)
        EXPECT_EQ(level.Orders[i].Player, shipped.Orders[i].Player);
    for (size_t i = 0; i < level.Quests.size(); ++i)
        EXPECT_EQ(level.Quests[i].Player, shipped.Quests[i].Player);
}

TEST(ExchangeSeats, RefusesAPlayerOutOfRangeAndAConversationForOneSideOnly) {
    for (const auto& [a, b] : std::vector<std::pair<int, int>>{{1, 3}, {-1, 2}}) {
        Tools::TLevelDescription level = Fixture();
        EXPECT_THROW(Tools::ExchangeSeats(level, a, b), ClassLib::Exception) << a << " " << b;
        EXPECT_EQ(level.Players[1].Name, "West") << "nothing changed";
    }
    // Meant for player 1 only: its mask would still name the seat, not the side.
    Tools::TLevelDescription level = Fixture();
    level.Scripts.push_back(
        {"west.txt",
         "conversation 8 West\nowner 7 0\nplayers 2\npage\n  <SET(GLOBAL21,1)>\nend\n"});
    EXPECT_THROW(Tools::ExchangeSeats(level, 1, 2), ClassLib::Exception);
    EXPECT_EQ(level.Players[1].Name, "West") << "nothing changed";
    EXPECT_NO_THROW(Tools::ExchangeSeats(level, 0, 0)) << "a player trading with itself";
}

} // namespace
