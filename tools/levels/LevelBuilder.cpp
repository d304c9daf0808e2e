/*
 * Turns a level description into the level's files and its saved scenario. BuildLevel generates
 * the terrain, draws the background, scenery, banner and prototype files, opens the sprite
 * libraries from those bytes, then fills a new scenario in a fixed order: players, scenery, groups
 * and towns, then the computer players' tasks, conversations, town events, quests, areas and
 * global bindings. Later steps look up what earlier ones added, such as the group on a guarded
 * cell, an order's player or a quest's closing conversation, and throw ClassLib::Exception when
 * the description names something that is not there. The scenario is saved into the .scn file
 * last.
 */
#include "tools/levels/LevelBuilder.h"

#include "game/ai/AIHandler.h"
#include "game/script/Conversation.h"
#include "game/script/QuestObjective.h"
#include "game/world/cities/City.h"
#include "game/world/data/LoadedGlobalData.h"
#include "game/world/groups/Group.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/objects/Doodle.h"
#include "game/world/units/HeroIDs.h"
#include "platform/classlib/Streams.h"
#include "tools/ConversationSource.h"
#include "tools/QuestSource.h"
#include "tools/TextDataFile.h"
#include "tools/content/ContentIds.h"
#include "tools/levels/LevelArt.h"
#include "tools/levels/Terrain.h"
#include "tools/levels/TownArt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

namespace Tools {

using namespace GameData;

namespace {

// One kind of scenery: its prototype identifier, its sprite in the scenery library, the cost it
// adds to its cell, and its name.
struct TSceneryKind {
    uint32_t ID;
    uint32_t SpriteID;
    int16_t CostDelta;
    const char* Name;
};

// Trees slow a walk; rocks close their cell.
constexpr TSceneryKind SceneryKinds[] = {
    {TreePrototypeID, TreeSpriteID, 3, "Tree"},
    {RockPrototypeID, RockSpriteID, 250, "Rock"},
};

// The record starts zeroed, so fields not set here stay 0 and the name stays terminated after
// strncpy copies at most its size less one.
TDoodlePrototype MakePrototype(const TSceneryKind& kind) {
    TDoodlePrototype prototype{};
    prototype.ID = kind.ID;
    prototype.SpriteID = kind.SpriteID;
    prototype.AnimationMode = daStill;
    prototype.PatchMode = dpOwnCell;
    prototype.CostDelta = kind.CostDelta;
    prototype.Layer = DefaultLayer;
    std::strncpy(prototype.Name, kind.Name, sizeof(prototype.Name) - 1);
    prototype.Loaded = 1;
    return prototype;
}

// Throws when no loaded unit prototype has the identifier; otherwise the new unit takes its
// starting values from that prototype.
std::unique_ptr<TUnit> MakeUnit(int prototypeID) {
    const Data2::TUnitPrototype* prototype = Data2::FindUnitPrototypeByID(prototypeID);
    if (!prototype)
        throw ClassLib::Exception(
            ClassLib::Format("Level: no unit prototype with identifier %d.", prototypeID));
    auto unit = std::make_unique<TUnit>();
    unit->InitFromPrototype(*prototype);
    return unit;
}

// Objects stand at the pixel centre of their cell, narrowed to 16 bits.
void PlaceAtCell(TMapObject& object, int x, int y) {
    const TPoint centre = CellToPixelCentre(x, y);
    object.X = int16_t(centre.X);
    object.Y = int16_t(centre.Y);
}

// Cells where scenery may not stand: within two cells of anything placed.
std::vector<uint8_t> ReservedCells(const TLevelDescription& level, const TTerrain& terrain) {
    // Starting from a copy of the water grid marks every water cell as taken.
    std::vector<uint8_t> reserved(terrain.Water);
    // Marks a square of side 2 * radius + 1 around (cx, cy), clipped to the map: radius 2 covers 5
    // x 5 cells.
    const auto reserve = [&](int cx, int cy, int radius) {
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x)
                if (x >= 0 && y >= 0 && x < terrain.Width && y < terrain.Height)
                    reserved[size_t(terrain.Index(x, y))] = 1;
    };
    for (const TLevelPlayer& player : level.Players)
        reserve(player.StartX, player.StartY, 2);
    for (const TLevelGroup& group : level.Groups)
        reserve(group.X, group.Y, 2);
    // A town stands on cells X..X+1, Y..Y+1 and leaves by row Y+2; the 7 x 7 square centred one
    // row down covers both with room around them.
    for (const TLevelCity& city : level.Cities)
        reserve(city.X, city.Y + 1, 3);
    // The scripts send groups into their areas; one over the whole map only counts what
    // stands on it.
    for (const TLevelArea& area : level.Areas) {
        // An area spanning the level's full extent is skipped; every other area is reserved cell
        // by cell.
        if (area.Left == 0 && area.Top == 0 && area.Right == level.Width - 1 &&
            area.Bottom == level.Height - 1)
            continue;
        for (int y = area.Top; y <= area.Bottom; ++y)
            for (int x = area.Left; x <= area.Right; ++x)
                reserved[size_t(terrain.Index(x, y))] = 1;
    }
    return reserved;
}

void AddScenery(TScenario& scenario, const TLevelDescription& level, const TTerrain& terrain) {
    std::vector<uint8_t> taken = ReservedCells(level, terrain);
    // Seeded from the level, so the same description places the same scenery on every build.
    TContentRandom random(uint64_t(level.Seed) * 31 + 7);
    const auto place = [&](uint32_t prototypeID, int count) {
        // With several prototypes sharing the identifier, the last one in the scenario is used.
        const TDoodlePrototype* prototype = nullptr;
        for (const TDoodlePrototype& p : scenario.DoodlePrototypes)
            if (p.ID == prototypeID)
                prototype = &p;
        // Give up on a crowded map rather than search forever.
        for (int placed = 0, tries = 0; placed < count && tries < count * 20; ++tries) {
            const int x = random.Below(terrain.Width);
            const int y = random.Below(terrain.Height);
            uint8_t& cell = taken[size_t(terrain.Index(x, y))];
            if (cell)
                continue;
            // Marking the cell keeps any later tree or rock off it.
            cell = 1;
            auto doodle = std::make_unique<TDoodle>(&scenario);
            PlaceAtCell(*doodle, x, y);
            doodle->SetPrototype(prototype);
            scenario.AddObject(std::move(doodle));
            ++placed;
        }
    };
    // Trees go first, so rocks only get the cells trees left free.
    place(TreePrototypeID, level.Trees);
    place(RockPrototypeID, level.Rocks);
}

void AddPlayers(TScenario& scenario, const TLevelDescription& level) {
    const int count = int(level.Players.size());
    for (int i = 0; i < count; ++i) {
        const TLevelPlayer& source = level.Players[size_t(i)];
        auto player = std::make_unique<TPlayer>(&scenario);
        // Type 0 makes the local player; any other value makes a computer player.
        player->Type = source.Type == 0 ? ptLocal : ptComputer;
        player->Name = source.Name;
        player->Color = uint8_t(source.Colour);
        player->Gold = source.Gold;
        player->SpriteID = FirstBannerID + uint32_t(source.Colour);
        // Every pair of players starts as enemies.
        for (int j = 0; j < count; ++j)
            if (j != i)
                player->Relations[size_t(j)] = reEnemy;
        // The player's area is the 3 x 3 block around the start, cut at the map's edge.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (scenario.IsCellOnMap(source.StartX + dx, source.StartY + dy))
                    player->Area.AddCell(
                        {int16_t(source.StartX + dx), int16_t(source.StartY + dy)});
        TPlayer* added = scenario.AddPlayer(std::move(player));
        // The banner is fetched once the player is in the scenario, by the identifier
        // DrawBannerLibrary gave that colour.
        added->Banner = scenario.PlayerSpriteLibrary.AcquireSpriteByID(added->SpriteID);
    }
}

// Below the identifiers the scenario hands out, so no other unit or object takes one.
static_assert(std::ranges::all_of(HeroUnitIDs, [](uint32_t id) { return id < FirstObjectID; }));

// Every unit of a player enters that player's planner, as it would joining in play. The
// named heroes take the hero keys' identifiers in the described order, before the planner
// records them.
void AddGroups(TScenario& scenario, const TLevelDescription& level) {
    for (const TLevelGroup& source : level.Groups) {
        auto group = std::make_unique<TGroup>(&scenario);
        PlaceAtCell(*group, source.X, source.Y);
        group->OwnerIndex = uint8_t(source.Owner);
        auto* added = static_cast<TGroup*>(scenario.AddObject(std::move(group)));
        // Units are made and added in slot order, so a hero's Slot counts from 0 in the group's
        // Units list.
        for (size_t slot = 0; slot < source.Units.size(); ++slot) {
            std::unique_ptr<TUnit> unit = MakeUnit(source.Units[slot]);
            bool named = false;
            // A hero matches by the group's cell and the slot; its index among the level's heroes
            // picks the key, so hero h takes HeroUnitIDs[h].
            for (size_t h = 0; h < level.Heroes.size(); ++h) {
                const TLevelHero& hero = level.Heroes[h];
                if (hero.X != source.X || hero.Y != source.Y || hero.Slot != int(slot))
                    continue;
                // The key limit is checked only for a hero that matches a unit here.
                if (h >= HeroUnitIDs.size())
                    throw ClassLib::Exception("Level: more named heroes than hero keys.");
                unit->IsHero = 1;
                unit->Name = hero.Name;
                unit->ID = HeroUnitIDs[h];
                named = true;
            }
            // The hero's identifier is already set when the unit is added, so the group and
            // planner receive it with its key.
            added->AddUnit(std::move(unit), !named, true);
        }
    }
}

// Towers at the corners, the banner, the owner's shield and a brazier at the gate.
void Decorate(TCity& city) {
    // The enumerators number the decoration kinds 0 to 3; each entry pairs a kind with two
    // offsets.
    enum { Banner, Watchtower, Shield, Brazier };
    const TCityDecoration decorations[] = {
        {Watchtower, -12, -14}, {Watchtower, 52, -14}, {Banner, 14, 16}, {Shield, 34, 30},
        {Watchtower, -12, 46},  {Watchtower, 52, 46},  {Brazier, 20, 62}};
    for (const TCityDecoration& decoration : decorations)
        city.Decorations.Add(decoration);
}

struct TOffer {
    uint32_t ID;
    uint32_t Price;
};

// Map spells (each with its battle spell) for the heroes of the first levels, dearer by
// the level they need.
constexpr TOffer SpellOffers[] = {{1, 120},  {2, 120},  {3, 120},  {17, 150}, {25, 100}, {38, 100},
                                  {40, 150}, {60, 150}, {4, 220},  {14, 220}, {15, 220}, {22, 200},
                                  {27, 220}, {33, 200}, {52, 220}, {53, 250}, {5, 350},  {13, 320},
                                  {29, 350}, {32, 320}, {35, 350}, {42, 350}};
// The soldiers' own skills.
constexpr TOffer SkillOffers[] = {{62, 150}, {63, 200}, {64, 250}};
// Skills that teach a battle spell, for heroes.
constexpr TOffer AbilityOffers[] = {{1, 200},  {2, 200},  {3, 200},  {38, 200},
                                    {14, 300}, {22, 300}, {52, 300}, {53, 300}};

void Offer(TPriceTable& prices, std::span<const TOffer> offers) {
    // Identifiers count from 1 and the table from 0, so spell 17 sets entry 16; entries not
    // offered are left untouched.
    for (const TOffer& offer : offers)
        prices[offer.ID - 1] = offer.Price;
}

void Open(TMerchant& merchant, int building, const char* name, const char* greeting) {
    // The building number, 0 to 3, picks the merchant's interior picture, portrait and button,
    // each from its own base identifier.
    const uint32_t b = uint32_t(building);
    merchant.Enabled = 1;
    merchant.Text1 = name;
    merchant.Text2 = greeting;
    merchant.PictureID = FirstInteriorID + b;
    merchant.Value3 = FirstMerchantPortraitID + b;
    merchant.Value1 = FirstBuildingButtonID + b;
}

// The four merchants with the prices of the sample bestiary, spells and skills.
void OpenMarket(TCity& city) {
    // Each merchant's building number is fixed here and selects its art in Open.
    Open(city.Innkeeper, 0, "Innkeeper", "Ale for the thirsty, and fellows who seek work.");
    city.Innkeeper.BeerPrice = 15;
    Open(city.Mage, 1, "Mage", "Mana and spells, for those with the gold and the wit.");
    city.Mage.ManaPrice = 3;
    Offer(city.Mage.SpellPrices, SpellOffers);
    // Named as the town's sign over his yard reads.
    Open(city.BattleMaster, 2, "Trainer", "Sweat in the yard now, bleed less in the field.");
    Offer(city.BattleMaster.SkillPrices, SkillOffers);
    Open(city.Herbalist, 3, "Herbalist", "Salves for wounds, and the lore of herbs.");
    city.Herbalist.HealPrice = 2;
    Offer(city.Herbalist.AbilityPrices, AbilityOffers);
}

// The towns in the described order.
std::vector<TCity*> AddCities(TScenario& scenario, const TLevelDescription& level) {
    std::vector<TCity*> cities;
    for (const TLevelCity& source : level.Cities) {
        auto city = std::make_unique<TCity>(&scenario);
        PlaceAtCell(*city, source.X, source.Y);
        city->Owner = uint8_t(source.Owner);
        city->GateGroup->OwnerIndex = uint8_t(source.Owner);
        city->Caption = source.Caption;
        city->Name = source.Caption;
        // The town covers the 2 x 2 cells from (X, Y) and leaves by the two cells of row Y + 2.
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                city->Footprint.AddCell({int16_t(source.X + dx), int16_t(source.Y + dy)});
        for (int dx = 0; dx < 2; ++dx)
            city->ExitArea.AddCell({int16_t(source.X + dx), int16_t(source.Y + 2)});
        Decorate(*city);
        auto* added = static_cast<TCity*>(scenario.AddObject(std::move(city)));
        // The town's own units serve whoever holds the town.
        const auto townUnit = [](int id) {
            std::unique_ptr<TUnit> unit = MakeUnit(id);
            unit->Marker = CityOwnerByte;
            return unit;
        };
        for (int id : source.Defenders) {
            // A defender is registered with the scenario before it takes a place in row 0;
            // AddDefender failing means that row is full, and the build stops.
            TUnit* unit = scenario.RegisterUnit(townUnit(id), true);
            if (!added->AddDefender(0, unit, true))
                throw ClassLib::Exception("Level: a city's first row holds three defenders.");
        }
        // Civilians are handed to the town directly, without the registration defenders get here.
        for (int id : source.Civilians)
            added->AddCivilian(townUnit(id), true, true);
        added->LeadingValues[0] = TownPictureID;
        added->MusicID = Content::TownMusicID;
        // Owner 255 leaves a town without merchants; every other owner opens all four.
        if (source.Owner != 255)
            OpenMarket(*added);
        cities.push_back(added);
    }
    return cities;
}

// The guarding group's units hold the task, which keeps just them: with priority 0 it
// recruits no others.
void AddGuards(TScenario& scenario, const TLevelDescription& level) {
    for (const TLevelGuard& guard : level.Guards) {
        // The guarded cell must hold a group whose owner has a computer planner; a missing group,
        // player or planner all end in the same exception.
        TGroup* group = scenario.GroupAtCell(guard.X, guard.Y, nullptr);
        TPlayer* player = group ? scenario.PlayerAt(group->OwnerIndex) : nullptr;
        auto* handler = player ? dynamic_cast<AIHandler::TAIHandler*>(player->AI.get()) : nullptr;
        if (!handler)
            throw ClassLib::Exception("Level: no computer player's group on a guarded cell.");
        auto task = std::make_unique<AIHandler::TAITask>(handler, true);
        task->Name = guard.Alias;
        task->SetGoToCell(guard.X, guard.Y, guard.Radius);
        task->Header->TaskType = AIHandler::ttGuardCell;
        task->SetPriority(0);
        // Only units the planner already records are assigned; empty slots and unknown units are
        // passed over.
        for (TUnit* unit : group->GroupUnits())
            if (AIHandler::TAIUnit* record = unit ? handler->FindAIUnit(unit) : nullptr)
                task->AssignUnit(*record);
        // The task's identifier goes into the guard's global, which the alias names for the
        // scripts.
        scenario.Globals[size_t(guard.Global)] = int32_t(task->ID);
        scenario.SetGlobalAlias(guard.Alias, guard.Global);
        // The planner's task list takes the task over from the unique_ptr.
        handler->Tasks.Add(task.release());
    }
}

// A town's order holds the defenders of the player's own town; other orders recruit
// as their priority allows.
void AddOrders(TScenario& scenario, const TLevelDescription& level) {
    for (const TLevelOrder& order : level.Orders) {
        TPlayer* player = scenario.PlayerAt(order.Player);
        auto* handler = player ? dynamic_cast<AIHandler::TAIHandler*>(player->AI.get()) : nullptr;
        if (!handler)
            throw ClassLib::Exception("Level: an order names no computer player.");
        auto task = std::make_unique<AIHandler::TAITask>(handler, true);
        if (order.Town) {
            TCity* town = nullptr;
            // The town is the city whose footprint holds the order's cell; if several do, the last
            // one found wins.
            for (TMapObject* object : scenario.Objects)
                if (object->Kind == okCity &&
                    static_cast<TCity*>(object)->Footprint.ContainsCell(order.X, order.Y))
                    town = static_cast<TCity*>(object);
            if (!town)
                throw ClassLib::Exception("Level: a town's order names no town.");
            task->SetCity(*town);
            // Defenders join the task only when the ordering player holds the town.
            if (town->GetOwner() == player)
                for (TUnit* unit : town->DefenderSlots)
                    if (AIHandler::TAIUnit* record = unit ? handler->FindAIUnit(unit) : nullptr)
                        task->AssignUnit(*record);
        } else {
            task->SetGoToCell(order.X, order.Y, order.Radius);
        }
        task->SetPriority(order.Priority);
        // An order without an alias writes no global.
        if (!order.Alias.empty()) {
            scenario.Globals[size_t(order.Global)] = int32_t(task->ID);
            scenario.SetGlobalAlias(order.Alias, order.Global);
        }
        handler->Tasks.Add(task.release());
    }
}

void AddConversations(TScenario& scenario, const TLevelDescription& level) {
    // Conversation identifiers must be unique across all scripts, whether repeated within one file
    // or spread over two.
    for (const TLevelScript& script : level.Scripts)
        for (std::unique_ptr<TConversation>& conversation :
             ReadConversationSource(script.Text, script.File)) {
            if (scenario.Conversations.FindByID(conversation->ID))
                throw ClassLib::Exception(
                    ClassLib::Format("Level: '%s' holds conversation %d a second time.",
                                     script.File.c_str(), int(conversation->ID)));
            conversation->SetScenario(&scenario);
            scenario.Conversations.Add(std::move(conversation));
        }
}

// Lookups go through here so that a missing conversation names its user in the error.
TConversation& FindConversation(const TScenario& scenario, uint32_t id, const char* user) {
    auto* found = static_cast<TConversation*>(scenario.Conversations.FindByID(id));
    if (!found)
        throw ClassLib::Exception(ClassLib::Format(
            "Level: %s names conversation %d, which no script holds.", user, int(id)));
    return *found;
}

// The conversations that start when a group enters a town wait for that town's ID.
void WireTownEvents(TScenario& scenario, const TLevelDescription& level,
                    const std::vector<TCity*>& cities) {
    for (const TLevelTownEvent& event : level.TownEvents) {
        TConversation& conversation = FindConversation(scenario, event.ConversationID, "a town");
        // A conversation started by a turn cannot be tied to a town; any other kind takes the
        // town's identifier as its owner.
        if (conversation.OwnerType == ceTurn || conversation.OwnerType == ceEveryTurn)
            throw ClassLib::Exception(ClassLib::Format(
                "Level: conversation %d starts on a turn, not in a town.", int(conversation.ID)));
        // event.City indexes the towns in description order, as AddCities returned them.
        conversation.OwnerID = int32_t(cities[size_t(event.City)]->ID);
    }
}

// An objective held from the start is given as a script would give it, stamp included.
void AddQuests(TScenario& scenario, const TLevelDescription& level) {
    // Duplicates are checked against every quest already in the list.
    for (const TQuestSource& source : level.Quests) {
        if (scenario.Quests.FindByID(source.ID))
            throw ClassLib::Exception(
                ClassLib::Format("Level: two quests or objectives with ID %d.", int(source.ID)));
        // Zero means no closing conversation; any other value must name one already read, which is
        // why conversations are added before quests.
        if (source.FinalConversationID != 0)
            FindConversation(scenario, uint32_t(source.FinalConversationID),
                             ClassLib::Format("quest %d", int(source.ID)).c_str());
        std::unique_ptr<TQuestObjective> task = MakeQuestObjective(source);
        task->SetScenario(&scenario);
        auto* added = static_cast<TQuestObjective*>(scenario.Quests.Add(std::move(task)));
        // The objective is given only after the quest is in the scenario.
        if (source.Given)
            added->GiveObjective(source.Player);
    }
}

void AddAreas(TScenario& scenario, const TLevelDescription& level) {
    for (const TLevelArea& source : level.Areas) {
        auto area = std::make_unique<TArea>();
        area->ID = source.ID;
        // Edges are inclusive: Left 2 to Right 4 gives three columns.
        for (int y = source.Top; y <= source.Bottom; ++y)
            for (int x = source.Left; x <= source.Right; ++x)
                area->AddCell({int16_t(x), int16_t(y)});
        scenario.Areas.Add(std::move(area));
    }
}

void BindGlobals(TScenario& scenario, const TLevelDescription& level,
                 const std::vector<TCity*>& cities) {
    for (const TLevelBinding& binding : level.Bindings) {
        // binding.City indexes the towns in description order, and binding.Global indexes
        // scenario.Globals.
        const TCity& city = *cities[size_t(binding.City)];
        int32_t& global = scenario.Globals[size_t(binding.Global)];
        switch (binding.Kind) {
        case TLevelBindingKind::TownID:
            global = int32_t(city.ID);
            break;
        case TLevelBindingKind::TownX:
            global = city.X;
            break;
        case TLevelBindingKind::TownY:
            global = city.Y;
            break;
        case TLevelBindingKind::TownOwner:
            global = city.Owner;
            break;
        }
    }
}

} // namespace

// The prototype file as text: a comment line naming the columns, the number of kinds, then one
// line per kind ending in its quoted name, built from the same MakePrototype records the scenario
// receives.
std::string SceneryPrototypeText() {
    std::string text = "; id sprite chance mode period patch height cost layer sound volume name\n";
    text += std::to_string(std::size(SceneryKinds)) + "\n";
    for (const TSceneryKind& kind : SceneryKinds) {
        const TDoodlePrototype p = MakePrototype(kind);
        // Copies: the record is packed.
        const unsigned values[] = {p.ID, p.SpriteID, p.StartChance, p.AnimationMode};
        const int period = p.AnimationPeriod, height = p.HeightDelta, cost = p.CostDelta;
        text += ClassLib::Format("%u %u %u %u %d %u %d %d %u %u %u \"%s\"\n", values[0], values[1],
                                 values[2], values[3], period, unsigned(p.PatchMode), height, cost,
                                 unsigned(p.Layer), unsigned(p.SoundID), unsigned(p.SoundVolume),
                                 kind.Name);
    }
    return text;
}

TBuiltLevel BuildLevel(const TLevelDescription& level) {
    // The terrain is generated once and shared by the background, the preview, the heights and
    // costs, and the scenery placement.
    const TTerrain terrain = GenerateTerrain(level);
    TBuiltLevel built;
    const std::string background = level.Stem + ".bkg";
    // The background file is the level's stem with .bkg, and the scenario records that same name
    // below.
    built.Files[background] = DrawBackground(terrain, level);
    built.Files[ScenerySpriteFile] = DrawSceneryLibrary();
    built.Files[BannerSpriteFile] = DrawBannerLibrary();
    built.Files[SceneryPrototypeFile] = TextDataFile(SceneryPrototypeText());

    built.Scenario = std::make_unique<TScenario>();
    TScenario& s = *built.Scenario;
    // Each player's planner is stored in the level with its units and tasks.
    AIHandler::InstallComputerPlayers(s);
    InstallQuestObjectives(s);
    InstallConversations(s);
    s.SetMapSize(level.Width, level.Height);
    s.BaseHeights = terrain.Heights;
    s.BaseCosts = terrain.Costs;
    s.PrototypeFileName = SceneryPrototypeFile;
    s.SpriteLibraryName = ScenerySpriteFile;
    s.PlayerSpriteLibraryName = BannerSpriteFile;
    s.BackgroundFileName = background;
    s.Description = level.Title;
    s.Briefing = level.Briefing;
    // The libraries read the bytes just built, so the banners and sprites fetched later are the
    // ones written to the files.
    s.SpriteLibrary.OpenDirectory(
        std::make_unique<ClassLib::TMemoryStream>(built.Files[ScenerySpriteFile]));
    s.PlayerSpriteLibrary.OpenDirectory(
        std::make_unique<ClassLib::TMemoryStream>(built.Files[BannerSpriteFile]));
    for (const TSceneryKind& kind : SceneryKinds)
        s.DoodlePrototypes.Add(MakePrototype(kind));
    s.BattleBackgrounds.Add(BattlePictureID);
    s.MapMusicID = Content::MapMusicID;
    s.ControllerMusicID = Content::BattleMusicID;
    // The background and preview enter the scenario through their encoded bytes, read as a stored
    // file would be.
    ClassLib::TMemoryStream backgroundStream(built.Files[background]);
    s.Background.LoadFromStream(&backgroundStream);
    ClassLib::TMemoryStream preview(DrawPreview(terrain, level));
    s.Preview.LoadFromStream(&preview);

    // Players come first so groups, guards and orders find their owners; scenery avoids groups and
    // towns by their described positions, so it may come before them.
    AddPlayers(s, level);
    AddScenery(s, level, terrain);
    AddGroups(s, level);
    const std::vector<TCity*> cities = AddCities(s, level);
    // Guards and orders need the groups and towns above; conversations must exist before town
    // events and quests refer to them.
    AddGuards(s, level);
    AddOrders(s, level);
    AddConversations(s, level);
    WireTownEvents(s, level, cities);
    AddQuests(s, level);
    AddAreas(s, level);
    BindGlobals(s, level, cities);
    s.RebuildTerrainGrids();

    // The level needs at least one player; the view opens centred on the first player's start,
    // clamped at the left and top edges.
    const TLevelPlayer& first = level.Players.front();
    // With 40-pixel cells, a start at cell 3 and a view 640 wide, 120 - 320 is negative, so Left
    // becomes 0.
    s.View.Left = std::max(0, first.StartX * CellSize - s.View.Width / 2);
    s.View.Top = std::max(0, first.StartY * CellSize - s.View.Height / 2);
    s.Turn = 1;
    // The sides the lobby offers: every player but the wild side.
    s.HeaderValue = uint32_t(level.Players.size() - 1);
    s.Networked = level.NetworkID;
    s.MaxTransferUnits = LevelTransferLimit;
    s.CurrentPlayerIndex = 0;
    s.CurrentPlayer = s.PlayerAt(0);
    // The game ends the level on the first report that finds a player's own global at 0;
    // every side starts still playing, and the level's scripts clear one to finish it.
    for (int i = 0; i < s.PlayerCount(); ++i)
        s.Globals[size_t(i)] = 1;
    // As loading leaves it, so that a loaded level saves to the same bytes.
    s.RebuildOccupancyGrid();
    s.UpdatePlayerVisibility(s.CurrentPlayer);
    s.LinkUnits();

    ClassLib::TMemoryStream out;
    // The saved bytes become the stem's .scn file beside the art files.
    s.SaveToStream(&out);
    built.Files[level.Stem + ".scn"] = out.Bytes();
    return built;
}

} // namespace Tools
