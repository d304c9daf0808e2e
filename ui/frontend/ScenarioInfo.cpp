/*
 * Lists the network-playable scenarios of an archive. Each entry whose name ends in ".scn" has its
 * header read into a TScenarioInfo, and entries that fail to read or carry a zero network
 * identifier are dropped. FindScenarioIn then matches an identifier against the list and returns a
 * position in it.
 */
#include "ui/frontend/ScenarioInfo.h"

#include "game/world/scenario/ScenarioHeader.h"

#include <cctype>
#include <exception>

namespace FrontEnd {

bool IsScenarioFileName(const AnsiString& name) {
    static constexpr char Extension[] = ".scn";
    constexpr size_t length = sizeof(Extension) - 1;
    // Names shorter than ".scn" cannot match. The comparison is lowercase, so "MAP.SCN" matches.
    if (name.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(uint8_t(name[name.size() - length + i])) != Extension[i])
            return false;
    return true;
}

namespace {

// Null when the file cannot be read or is not offered for network play.
std::unique_ptr<TScenarioInfo> ReadScenarioInfo(const Data::TArchive& archive,
                                                const AnsiString& name, bool prepareSurfaces) {
    auto info = std::make_unique<TScenarioInfo>();
    GameData::TScenarioHeader header{};
    try {
        const auto stream = archive.OpenFile(name);
        // The scenario's stream starts with its object identifier, as every stored object.
        stream->ReadValue<uint32_t>();
        GameData::ReadScenarioHeader(*stream, header, info->Title, info->Preview);
    } catch (const std::exception&) {
        return nullptr;
    }
    if (header.Networked == 0)
        return nullptr;
    info->FileName = name;
    info->Identifier = header.Networked;
    // The number of sides comes from the header's HeaderValue field.
    info->Sides = int32_t(header.HeaderValue);
    info->Width = header.Width;
    info->Height = header.Height;
    // A preview without pixels is never drawn.
    if (prepareSurfaces && info->Preview.Width > 0 && info->Preview.Height > 0 &&
        info->Preview.DrawableFrameCount() > 0)
        info->Preview.PrepareSurfaces(false);
    return info;
}

} // namespace

TScenarioList ReadScenarioList(const Data::TArchive& archive, bool prepareSurfaces) {
    TScenarioList list;
    for (int i = 0; i < archive.Count(); ++i) {
        const AnsiString name = archive.GetFileName(i);
        if (!IsScenarioFileName(name))
            continue;
        if (auto info = ReadScenarioInfo(archive, name, prepareSurfaces))
            list.push_back(std::move(info));
    }
    return list;
}

int FindScenarioIn(const TScenarioList& list, uint32_t identifier) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->Identifier == identifier)
            return int(i);
    return -1;
}

} // namespace FrontEnd
