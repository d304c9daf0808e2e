/*
 * Parses a level's text description into a TLevelDescription and checks each value as it is read.
 * The fixed part comes first: stem, title, briefing, map size, terrain figures, players, groups
 * and cities. Optional keyword sections follow. Each reader checks ranges and cross-references
 * against the parts of the level already read, so the order is fixed: players before groups,
 * groups before guards and heroes, and cities before orders, bindings and town conversations.
 * ReadLevelDescriptionFile then loads the script and quest files that the description names. Every
 * failure throws ClassLib::Exception with a message naming the field.
 */
#include "tools/levels/LevelDescription.h"

#include "engine/core/TextReader.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/HeroIDs.h"
#include "platform/classlib/Exception.h"
#include "platform/classlib/Streams.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Tools {

namespace {

// Turns a read error at the end of the text into a message naming the missing field. Bounds are
// inclusive, so a width of 130 against 4..128 fails with "width 130 is not within 4..128".
int ReadInt(Data::TTextReader& text, int low, int high, const char* what) {
    int value = 0;
    try {
        value = Data::ReadTokenInt(text);
    } catch (const ClassLib::EReadError&) {
        throw ClassLib::Exception(
            ClassLib::Format("Level description: the text ends before the %s.", what));
    }
    if (value < low || value > high)
        throw ClassLib::Exception(ClassLib::Format("Level description: %s %d is not within %d..%d.",
                                                   what, value, low, high));
    return value;
}

// The count is checked against low..high and each prototype against 1..10000. Groups pass 1..3, so
// an empty group is rejected, while a city's defenders and civilians may be empty.
std::vector<int> ReadUnitList(Data::TTextReader& text, int low, int high) {
    const int count = ReadInt(text, low, high, "unit count");
    std::vector<int> units;
    for (int i = 0; i < count; ++i)
        units.push_back(ReadInt(text, 1, 10000, "unit prototype"));
    return units;
}

// A global counts as bound if a guard, a binding or a named order already holds it. Orders without
// an alias are skipped because their Global is not read. Only entries already read are checked, so
// a duplicate is caught when the second one is read.
bool GlobalTaken(const TLevelDescription& level, int global) {
    return std::any_of(level.Guards.begin(), level.Guards.end(),
                       [&](const TLevelGuard& g) { return g.Global == global; }) ||
           std::any_of(level.Bindings.begin(), level.Bindings.end(),
                       [&](const TLevelBinding& b) { return b.Global == global; }) ||
           std::any_of(level.Orders.begin(), level.Orders.end(), [&](const TLevelOrder& o) {
               return !o.Alias.empty() && o.Global == global;
           });
}

// Guards and named orders share one alias space. Unnamed orders have an empty Alias, which never
// matches because callers pass only words that passed IsAlias.
bool AliasTaken(const TLevelDescription& level, const std::string& alias) {
    return std::any_of(level.Guards.begin(), level.Guards.end(),
                       [&](const TLevelGuard& g) { return g.Alias == alias; }) ||
           std::any_of(level.Orders.begin(), level.Orders.end(),
                       [&](const TLevelOrder& o) { return o.Alias == alias; });
}

// The interpreter reads a page's tags in capitals, and aliases match exactly.
bool IsAlias(const std::string& word) {
    // Only A to Z qualify, so "GATE1", "Gate" and "GATE_A" are all rejected.
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// With 3 players, the guard's global must lie in 3..GlobalCount-1, leaving GLOBAL0..GLOBAL2 to the
// sides. The radius is 0..10.
TLevelGuard ReadGuard(Data::TTextReader& text, const TLevelDescription& level) {
    TLevelGuard guard;
    guard.Alias = Data::ReadTokenString(text);
    if (!IsAlias(guard.Alias))
        throw ClassLib::Exception("Level description: a guard's alias is a word in capitals.");
    // The first globals tell whether each side still plays.
    guard.Global =
        ReadInt(text, int(level.Players.size()), GameData::GlobalCount - 1, "guard global");
    guard.X = ReadInt(text, 0, level.Width - 1, "guard x");
    guard.Y = ReadInt(text, 0, level.Height - 1, "guard y");
    guard.Radius = ReadInt(text, 0, 10, "guard radius");
    const auto guarding =
        std::find_if(level.Groups.begin(), level.Groups.end(),
                     [&](const TLevelGroup& g) { return g.X == guard.X && g.Y == guard.Y; });
    // The guard's cell must hold a group, and find_if takes the first group at that cell. Owner
    // 255 names no player and is tested before Players is indexed. The owner's Type must be 1, the
    // computer type according to the error message.
    if (guarding == level.Groups.end() || guarding->Owner == 255 ||
        level.Players[size_t(guarding->Owner)].Type != 1)
        throw ClassLib::Exception(
            "Level description: a guard's cell holds no group of a computer player.");
    if (AliasTaken(level, guard.Alias))
        throw ClassLib::Exception("Level description: two tasks share an alias.");
    if (GlobalTaken(level, guard.Global))
        throw ClassLib::Exception(
            ClassLib::Format("Level description: GLOBAL%d is bound twice.", guard.Global));
    return guard;
}

TLevelOrder ReadOrder(Data::TTextReader& text, const TLevelDescription& level) {
    TLevelOrder order;
    // Any side may be computer-played (a game without a person, a network seat nobody
    // takes), so the person's side has orders too. An order the scripts name starts with
    // its alias and global, any other with its player.
    const std::string first = Data::ReadTokenString(text);
    // A first word that parses as an integer is always taken as a player. An out-of-range number
    // therefore fails here rather than being treated as an alias.
    if (ClassLib::TryStrToInt(first, order.Player)) {
        if (order.Player < 0 || order.Player >= int(level.Players.size()))
            throw ClassLib::Exception(
                ClassLib::Format("Level description: order's player %d is not within 0..%d.",
                                 order.Player, int(level.Players.size()) - 1));
    } else {
        if (!IsAlias(first))
            throw ClassLib::Exception(
                "Level description: an order starts with its player or an alias in capitals.");
        if (AliasTaken(level, first))
            throw ClassLib::Exception("Level description: two tasks share an alias.");
        order.Alias = first;
        // A named order reads its global and then its player, the reverse of the unnamed form,
        // where the player came first.
        order.Global =
            ReadInt(text, int(level.Players.size()), GameData::GlobalCount - 1, "order global");
        if (GlobalTaken(level, order.Global))
            throw ClassLib::Exception(
                ClassLib::Format("Level description: GLOBAL%d is bound twice.", order.Global));
        order.Player = ReadInt(text, 0, int(level.Players.size()) - 1, "order's player");
    }
    const std::string kind = Data::ReadTokenString(text);
    if (kind != "town" && kind != "cell")
        throw ClassLib::Exception("Level description: an order is a \"town\" or a \"cell\".");
    order.Town = kind == "town";
    order.X = ReadInt(text, 0, level.Width - 1, "order x");
    order.Y = ReadInt(text, 0, level.Height - 1, "order y");
    // A town order has no radius, so its range collapses to 0..0. A cell order allows 0..10.
    order.Radius = ReadInt(text, 0, order.Town ? 0 : 10, "order radius");
    order.Priority = ReadInt(text, 0, 100, "order priority");
    // A town order's X and Y must equal a city's own X and Y exactly. Any other cell the town may
    // cover does not match.
    if (order.Town &&
        std::none_of(level.Cities.begin(), level.Cities.end(), [&](const TLevelCity& city) {
            return city.X == order.X && city.Y == order.Y;
        }))
        throw ClassLib::Exception("Level description: a town's order names no town's cell.");
    return order;
}

// False at the end of the text.
bool NextWord(Data::TTextReader& text, std::string& word) {
    try {
        word = Data::ReadTokenString(text);
    } catch (const ClassLib::EReadError&) {
        return false;
    }
    return true;
}

// A town by its index among the cities or by its caption.
int ReadTown(Data::TTextReader& text, const TLevelDescription& level) {
    const std::string town = Data::ReadTokenString(text);
    int index = 0;
    if (ClassLib::TryStrToInt(town, index)) {
        if (index < 0 || index >= int(level.Cities.size()))
            throw ClassLib::Exception(
                ClassLib::Format("Level description: no town with index %d.", index));
        return index;
    }
    for (size_t i = 0; i < level.Cities.size(); ++i)
        if (level.Cities[i].Caption == town)
            return int(i);
    throw ClassLib::Exception(ClassLib::Format("Level description: no town \"%s\".", town.c_str()));
}

TLevelArea ReadArea(Data::TTextReader& text, const TLevelDescription& level) {
    TLevelArea area;
    // IDs start at 1 and run up to 2^30.
    area.ID = uint32_t(ReadInt(text, 1, 1 << 30, "area ID"));
    area.Left = ReadInt(text, 0, level.Width - 1, "area left");
    area.Top = ReadInt(text, 0, level.Height - 1, "area top");
    // Right and bottom are read with the left and top as their lower bounds, so an area covers at
    // least one cell. For example, left 5 and right 5 give a single column.
    area.Right = ReadInt(text, area.Left, level.Width - 1, "area right");
    area.Bottom = ReadInt(text, area.Top, level.Height - 1, "area bottom");
    // IDs only have to be unique among the areas read so far, which covers every pair by the end.
    for (const TLevelArea& other : level.Areas)
        if (other.ID == area.ID)
            throw ClassLib::Exception("Level description: two areas share an ID.");
    return area;
}

// The hero's group is the first group at the hero's cell. Its slot must index that group's units,
// so a group of 3 allows slots 0..2.
TLevelHero ReadHero(Data::TTextReader& text, const TLevelDescription& level) {
    TLevelHero hero;
    hero.X = ReadInt(text, 0, level.Width - 1, "hero x");
    hero.Y = ReadInt(text, 0, level.Height - 1, "hero y");
    const auto group =
        std::find_if(level.Groups.begin(), level.Groups.end(),
                     [&](const TLevelGroup& g) { return g.X == hero.X && g.Y == hero.Y; });
    if (group == level.Groups.end())
        throw ClassLib::Exception("Level description: a hero's cell holds no group.");
    hero.Slot = ReadInt(text, 0, int(group->Units.size()) - 1, "hero's place in the group");
    hero.Name = Data::ReadTokenString(text);
    if (hero.Name.empty())
        throw ClassLib::Exception("Level description: a hero needs a name.");
    // A group leads with one hero at most.
    for (const TLevelHero& other : level.Heroes)
        if (other.X == hero.X && other.Y == hero.Y)
            throw ClassLib::Exception("Level description: two heroes in one group.");
    return hero;
}

// The four kind words map to the four TLevelBindingKind values, and the town that follows is read
// by index or by caption.
TLevelBinding ReadBinding(Data::TTextReader& text, const TLevelDescription& level) {
    TLevelBinding binding;
    // The first globals tell whether each side still plays.
    binding.Global =
        ReadInt(text, int(level.Players.size()), GameData::GlobalCount - 1, "bound global");
    if (GlobalTaken(level, binding.Global))
        throw ClassLib::Exception(
            ClassLib::Format("Level description: GLOBAL%d is bound twice.", binding.Global));
    const std::string kind = Data::ReadTokenString(text);
    if (kind == "town")
        binding.Kind = TLevelBindingKind::TownID;
    else if (kind == "town-x")
        binding.Kind = TLevelBindingKind::TownX;
    else if (kind == "town-y")
        binding.Kind = TLevelBindingKind::TownY;
    else if (kind == "owner")
        binding.Kind = TLevelBindingKind::TownOwner;
    else
        throw ClassLib::Exception(
            ClassLib::Format("Level description: a global binds \"town\", \"town-x\", "
                             "\"town-y\" or \"owner\", not \"%s\".",
                             kind.c_str()));
    binding.City = ReadTown(text, level);
    return binding;
}

TLevelTownEvent ReadTownEvent(Data::TTextReader& text, const TLevelDescription& level) {
    TLevelTownEvent event;
    event.ConversationID = uint32_t(ReadInt(text, 1, 1 << 30, "conversation ID"));
    event.City = ReadTown(text, level);
    return event;
}

// Appends rather than replaces, so a section word that appears twice adds to its list. Its limit
// then applies to each occurrence separately, not to the total.
template <typename T, typename Read>
void ReadSection(Data::TTextReader& text, std::vector<T>& into, int most, const char* what,
                 Read read) {
    const int count = ReadInt(text, 0, most, what);
    for (int i = 0; i < count; ++i)
        into.push_back(read());
}

// Each optional section starts with its word and its count. The older form had a guard
// count first, without its word, and could end with one conversations' file.
void ReadScriptSections(Data::TTextReader& text, TLevelDescription& level) {
    // An empty remainder is allowed: a level with no script sections ends here.
    std::string word;
    if (!NextWord(text, word))
        return;
    int guards = 0;
    // The older form starts with a bare guard count of 0..20 instead of the "guards" word.
    if (ClassLib::TryStrToInt(word, guards)) {
        if (guards < 0 || guards > 20)
            throw ClassLib::Exception(
                ClassLib::Format("Level description: guard count %d is not within 0..20.", guards));
        for (int i = 0; i < guards; ++i)
            level.Guards.push_back(ReadGuard(text, level));
        // In the older form the text may end right after its guards.
        if (!NextWord(text, word))
            return;
    }
    do {
        // Reads one file name for the scripts and quests sections. The names are stored as written
        // and resolved later by ReadLevelDescriptionFile.
        const auto name = [&] { return std::string(Data::ReadTokenString(text)); };
        if (word == "guards")
            ReadSection(text, level.Guards, 20, "guard count",
                        [&] { return ReadGuard(text, level); });
        else if (word == "scripts")
            ReadSection(text, level.ScriptFiles, 20, "script file count", name);
        else if (word == "quests")
            ReadSection(text, level.QuestFiles, 20, "quest file count", name);
        else if (word == "areas")
            ReadSection(text, level.Areas, 100, "area count",
                        [&] { return ReadArea(text, level); });
        else if (word == "heroes")
            // Each named hero takes one of the hero keys' identifiers.
            ReadSection(text, level.Heroes, int(GameData::HeroUnitIDs.size()), "hero count",
                        [&] { return ReadHero(text, level); });
        else if (word == "globals")
            ReadSection(text, level.Bindings, 100, "bound global count",
                        [&] { return ReadBinding(text, level); });
        else if (word == "orders")
            ReadSection(text, level.Orders, 40, "order count",
                        [&] { return ReadOrder(text, level); });
        else if (word == "network")
            level.NetworkID = uint32_t(ReadInt(text, 1, 1 << 30, "network identifier"));
        else if (word == "towns")
            ReadSection(text, level.TownEvents, 100, "town conversation count",
                        [&] { return ReadTownEvent(text, level); });
        else {
            // An unknown word is an error unless it is the last word in the text. The last word is
            // kept as one more script file, the older form's conversations file.
            std::string after;
            if (NextWord(text, after))
                throw ClassLib::Exception(
                    ClassLib::Format("Level description: unknown section \"%s\".", word.c_str()));
            level.ScriptFiles.push_back(word);
        }
    } while (NextWord(text, word));
}

} // namespace

// The stem must have 1 to 8 characters.
TLevelDescription ReadLevelDescription(const std::vector<uint8_t>& bytes) {
    ClassLib::TMemoryStream source(bytes);
    Data::TTextReader text(source);
    TLevelDescription level;
    level.Stem = Data::ReadTokenString(text);
    if (level.Stem.empty() || level.Stem.size() > 8)
        throw ClassLib::Exception("Level description: the file stem needs 1 to 8 characters.");
    level.Title = Data::ReadTokenString(text);
    level.Briefing = Data::ReadTokenString(text);
    // Both sides are 4..128 and multiples of 4, so 64 by 48 is accepted and 66 is rejected.
    level.Width = ReadInt(text, 4, 128, "width");
    level.Height = ReadInt(text, 4, 128, "height");
    if (level.Width % 4 != 0 || level.Height % 4 != 0)
        throw ClassLib::Exception("Level description: map sizes are multiples of 4.");
    level.Seed = static_cast<uint32_t>(ReadInt(text, 0, 1 << 30, "seed"));
    level.Hilliness = ReadInt(text, 0, 20, "hilliness");
    level.WaterPercent = ReadInt(text, 0, 60, "water percent");
    level.Trees = ReadInt(text, 0, 4000, "tree count");
    level.Rocks = ReadInt(text, 0, 1000, "rock count");
    // The player count is bounded by GameData::MinPlayers and MaxPlayers. Later fields that name a
    // player are checked against the count read here.
    const int players = ReadInt(text, GameData::MinPlayers, GameData::MaxPlayers, "player count");
    for (int i = 0; i < players; ++i) {
        TLevelPlayer player;
        player.Name = Data::ReadTokenString(text);
        player.Type = ReadInt(text, 0, 1, "player type");
        player.Colour = ReadInt(text, 0, 7, "colour");
        player.Gold = ReadInt(text, 0, 1000000, "gold");
        player.StartX = ReadInt(text, 0, level.Width - 1, "start x");
        player.StartY = ReadInt(text, 0, level.Height - 1, "start y");
        level.Players.push_back(player);
    }
    const int groups = ReadInt(text, 0, 200, "group count");
    for (int i = 0; i < groups; ++i) {
        TLevelGroup group;
        // 255 means no owner and is the only value above the player count that is accepted.
        group.Owner = ReadInt(text, 0, 255, "group owner");
        if (group.Owner != 255 && group.Owner >= players)
            throw ClassLib::Exception("Level description: a group names no player.");
        group.X = ReadInt(text, 0, level.Width - 1, "group x");
        group.Y = ReadInt(text, 0, level.Height - 1, "group y");
        group.Units = ReadUnitList(text, 1, 3);
        level.Groups.push_back(group);
    }
    const int cities = ReadInt(text, 0, 50, "city count");
    for (int i = 0; i < cities; ++i) {
        TLevelCity city;
        city.Owner = ReadInt(text, 0, 255, "city owner");
        if (city.Owner != 255 && city.Owner >= players)
            throw ClassLib::Exception("Level description: a city names no player.");
        // A city's top-left cell stops one cell short of the right edge and two short of the
        // bottom.
        city.X = ReadInt(text, 0, level.Width - 2, "city x");
        city.Y = ReadInt(text, 0, level.Height - 3, "city y");
        city.Caption = Data::ReadTokenString(text);
        city.Defenders = ReadUnitList(text, 0, 3);
        city.Civilians = ReadUnitList(text, 0, 3);
        level.Cities.push_back(city);
    }
    // All fixed fields must be read first, because the section readers check against players,
    // groups and cities.
    ReadScriptSections(text, level);
    return level;
}

namespace {

std::string ReadWholeFile(const std::string& name) {
    // Read in binary so line ends reach the caller unchanged.
    std::ifstream source(name, std::ios::binary);
    if (!source)
        throw ClassLib::Exception(ClassLib::Format("Cannot open '%s'.", name.c_str()));
    return std::string(std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>());
}

} // namespace

// Parses the description and then loads each script and quest file it names. Names are resolved
// against the description's own folder, not the working directory.
TLevelDescription ReadLevelDescriptionFile(const std::string& path) {
    const std::string text = ReadWholeFile(path);
    TLevelDescription level = ReadLevelDescription(std::vector<uint8_t>(text.begin(), text.end()));
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const auto resolve = [](const std::filesystem::path& from, const std::string& name) {
        // With the path "data/levels/level1.txt", the name "../scripts/a.txt" resolves to
        // "data/scripts/a.txt" through lexically_normal. No file system lookup is made.
        return (from / name).lexically_normal().string();
    };
    for (const std::string& file : level.ScriptFiles) {
        const std::string name = resolve(folder, file);
        // Each script keeps its resolved name beside its text.
        level.Scripts.push_back({name, ReadWholeFile(name)});
    }
    for (const std::string& file : level.QuestFiles) {
        const std::string name = resolve(folder, file);
        // A check script file lies beside the quests that name it.
        const std::filesystem::path questFolder = std::filesystem::path(name).parent_path();
        const std::vector<TQuestSource> quests =
            ReadQuestSource(ReadWholeFile(name), name, [&](const std::string& check) {
                return ReadWholeFile(resolve(questFolder, check));
            });
        // Quests from all files are concatenated in the order the files were listed.
        level.Quests.insert(level.Quests.end(), quests.begin(), quests.end());
    }
    return level;
}

} // namespace Tools
