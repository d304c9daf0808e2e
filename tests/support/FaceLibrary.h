// A faces library of tiny portraits with the given sprite IDs, for tests whose
// conversations show them: loading a conversation checks its face there.
#pragma once

#include "tools/ArchiveWriter.h"
#include "tools/SpriteWriter.h"

#include <cstdint>
#include <set>
#include <vector>

namespace TestSupport {

inline Tools::TBytes FaceLibrary(const std::set<uint32_t>& ids) {
    std::vector<Tools::TBytes> records;
    for (const uint32_t id : ids) {
        Tools::TSpriteOptions options;
        options.ID = id;
        records.push_back(
            Tools::EncodeSprite({{2, 2, std::vector<uint32_t>(4, 0xFF808080)}}, options));
    }
    return Tools::EncodeSpriteLibrary(1, records);
}

} // namespace TestSupport
