// A campaign level as its human-readable source describes it: map size and terrain
// settings, players, groups and cities, and optionally guard tasks, the sides' standing
// orders, script files, quests and objectives, areas, heroes, and what the builder binds
// for the scripts.
// The builder turns it into a scenario and opens the market (the four merchants and
// their prices) in every town a player holds.
#pragma once

#include "tools/QuestSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tools {

struct TLevelPlayer {
    std::string Name;
    int Type = 0; // 0 local, 1 computer
    int Colour = 0;
    int Gold = 0;
    int StartX = 0; // cells
    int StartY = 0;
};

struct TLevelGroup {
    int Owner = 255; // player index, 255 for a neutral group
    int X = 0;
    int Y = 0;
    std::vector<int> Units; // unit prototype identifiers, one to three
};

struct TLevelCity {
    int Owner = 255;
    int X = 0; // top-left of its 2 x 2 cells
    int Y = 0;
    std::string Caption;
    std::vector<int> Defenders; // unit prototype identifiers of its first row
    std::vector<int> Civilians; // unit prototype identifiers the inn offers for hire
};

// A computer player's group that holds its own cell: a guard task whose identifier the
// level's scripts read through a global alias.
struct TLevelGuard {
    std::string Alias; // the global's name in scripts, in capitals
    int Global = 0;    // the global that holds the task's identifier
    int X = 0;         // the guarding group's cell, the one it guards
    int Y = 0;
    int Radius = 0; // cells around it that count as held
};

// A side's standing order, followed whenever the computer plays it: march on a town
// (and, for its own town, hold it with the defenders it starts with) or walk to the area
// of a cell. Its task recruits the player's free units by its priority. An order the
// scripts steer (start, stop) has an alias: a global holds its task's identifier.
struct TLevelOrder {
    std::string Alias; // empty for an order no script names
    int Global = 0;
    int Player = 0;
    bool Town = false; // a town's task, else a walk to the cell
    int X = 0;         // the town's top-left cell, or the cell walked to
    int Y = 0;
    int Radius = 0; // cells around the cell that count as arrived; 0 for a town
    int Priority = 0;
};

// The cells of a rectangle, corners included, as a scenario area the scripts name by ID.
struct TLevelArea {
    uint32_t ID = 0;
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// A unit of a described group made a hero with its own name.
struct TLevelHero {
    int X = 0; // the group's cell
    int Y = 0;
    int Slot = 0; // the unit's place in the group's list
    std::string Name;
};

// What a script global holds from the start: a town's identifier, the pixel it stands
// on (its map position), or the index of the player holding it (a side named by its
// town rather than by its place in the order of play).
enum class TLevelBindingKind { TownID, TownX, TownY, TownOwner };

struct TLevelBinding {
    int Global = 0;
    TLevelBindingKind Kind = TLevelBindingKind::TownID;
    int City = 0; // index into the cities
};

// A conversation that starts when a group enters the town.
struct TLevelTownEvent {
    uint32_t ConversationID = 0;
    int City = 0;
};

// A script file's text, read with the description from a file.
struct TLevelScript {
    std::string File; // its path, for messages
    std::string Text;
};

struct TLevelDescription {
    std::string Stem; // file names: Stem + ".scn", Stem + ".bkg"
    std::string Title;
    std::string Briefing;
    int Width = 0; // cells
    int Height = 0;
    uint32_t Seed = 0;
    int Hilliness = 0;    // the highest height of the land
    int WaterPercent = 0; // share of the map under water
    int Trees = 0;
    int Rocks = 0;
    std::vector<TLevelPlayer> Players;
    std::vector<TLevelGroup> Groups;
    std::vector<TLevelCity> Cities;
    // Optional, after the cities. Files are named relative to the description's folder.
    std::vector<TLevelGuard> Guards;
    std::vector<TLevelOrder> Orders;
    std::vector<std::string> ScriptFiles; // conversations and events (ConversationSource.h)
    std::vector<std::string> QuestFiles;  // quests and objectives (QuestSource.h)
    std::vector<TLevelArea> Areas;
    std::vector<TLevelHero> Heroes;
    std::vector<TLevelBinding> Bindings;
    std::vector<TLevelTownEvent> TownEvents;
    // The identifier peers know the scenario by; 0 keeps it out of network play.
    uint32_t NetworkID = 0;
    // The named files' contents, read with the description from a file.
    std::vector<TLevelScript> Scripts;
    std::vector<TQuestSource> Quests;
};

// Reads the description with the game's text data rules (blanks separate tokens,
// ";" starts a comment, quotes group words). Raises an Exception naming the fault. Only
// the file reader reads the script files; their faults name the file and the line.
TLevelDescription ReadLevelDescription(const std::vector<uint8_t>& text);
TLevelDescription ReadLevelDescriptionFile(const std::string& path);

} // namespace Tools
