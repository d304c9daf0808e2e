// The scenarios that can be played over the network, as their files' headers describe
// them: listed for the host, matched with the sessions found, and loaded by the lobby.
#pragma once

#include "engine/core/Archive.h"
#include "engine/graphics/Sprite.h"
#include "platform/classlib/AnsiString.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace FrontEnd {

using ClassLib::AnsiString;

struct TScenarioInfo {
    AnsiString FileName;
    // Names the scenario between peers; 0 is never listed.
    uint32_t Identifier = 0;
    int32_t Sides = 0;
    AnsiString Title;
    Gfx::TSprite Preview;
    // Cells.
    int32_t Width = 0;
    int32_t Height = 0;
};

using TScenarioList = std::vector<std::unique_ptr<TScenarioInfo>>;

// Every ".scn" entry of the archive (the extension in any case) whose header reads and
// names an identifier, in archive order. prepareSurfaces readies the previews for drawing.
TScenarioList ReadScenarioList(const Data::TArchive& archive, bool prepareSurfaces);
// The first scenario with that identifier, -1 when none.
int FindScenarioIn(const TScenarioList& list, uint32_t identifier);
// True for "name.scn" in any case; "name.scn.bak" is not.
bool IsScenarioFileName(const AnsiString& name);

} // namespace FrontEnd
