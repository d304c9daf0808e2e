/*
 * Converts lobby players' 8-byte player data to and from side and ready values, and derives the
 * lobby's shared state from the players. DeriveLobbyState and SideHolders both judge sides through
 * IsValidSide, so a side the scenario lacks counts as neither taken nor ready. Session helpers
 * decide whether an enumerated session can be joined and build its two row strings from the
 * version, sides and player counts carried in the description.
 */
#include "ui/frontend/LobbyPlayerData.h"

#include <algorithm>
#include <cstring>

namespace FrontEnd {

TLobbyPlayerData ReadLobbyPlayerData(const std::vector<uint8_t>& bytes) {
    TLobbyPlayerData data;
    // Any other length gives the default spectator who is not ready; the unused bytes are never
    // read.
    if (bytes.size() != sizeof(TLobbyPlayerData))
        return data;
    // Side is copied in this machine's byte order, matching what LobbyPlayerBytes writes.
    std::memcpy(&data.Side, bytes.data(), sizeof(data.Side));
    data.Ready = bytes[4];
    return data;
}

std::vector<uint8_t> LobbyPlayerBytes(int32_t side, bool ready) {
    std::vector<uint8_t> bytes(sizeof(TLobbyPlayerData), 0);
    std::memcpy(bytes.data(), &side, sizeof(side));
    bytes[4] = ready ? 1 : 0;
    return bytes;
}

bool IsValidSide(int32_t side, int32_t sides) {
    // Side must be from 0 up to both the scenario's side count and 4, e.g. with 2 sides, side 3 is
    // refused.
    return side >= 0 && side <= sides && side <= MaxSides;
}

TLobbyState DeriveLobbyState(const std::vector<TLobbyPlayer>& players, Win32::DPID localID,
                             int32_t sides) {
    TLobbyState state;
    // Both start true, so an empty list reports all ready; LocalReady stays false when the local
    // ID is absent.
    state.AllReady = true;
    state.OthersReady = true;
    std::array<int, MaxSides + 1> taken{};
    for (const TLobbyPlayer& player : players) {
        const bool valid = IsValidSide(player.Data.Side, sides);
        const bool ready = valid && player.Data.Ready != 0;
        if (player.ID == localID) {
            // An invalid local side reads as spectator 0.
            state.LocalSide = valid ? player.Data.Side : 0;
            state.LocalReady = ready;
        } else if (!ready) {
            state.OthersReady = false;
        }
        if (!ready)
            state.AllReady = false;
        // Spectators never conflict; a second player on the same side sets the flag, and the index
        // stays within 1..4 because the side is valid.
        if (valid && player.Data.Side > 0 && ++taken[size_t(player.Data.Side)] > 1)
            state.SideConflict = true;
    }
    return state;
}

std::array<Win32::DPID, 5> SideHolders(const std::vector<TLobbyPlayer>& players, int32_t sides) {
    // Index 0 is the spectator slot and is never given to a side holder.
    std::array<Win32::DPID, 5> holders{};
    if (players.empty())
        return holders;
    const auto host =
        std::min_element(players.begin(), players.end(),
                         [](const TLobbyPlayer& a, const TLobbyPlayer& b) { return a.ID < b.ID; });
    // Every side starts with the lowest ID; when two players chose the same side, the later one in
    // the list holds it.
    holders.fill(host->ID);
    for (const TLobbyPlayer& player : players)
        if (player.Data.Side > 0 && IsValidSide(player.Data.Side, sides))
            holders[size_t(player.Data.Side)] = player.ID;
    return holders;
}

bool IsJoinableSession(const Win32::DPSESSIONDESC2& desc, bool scenarioKnown) {
    constexpr uint32_t closed = Win32::DPSESSION_NEWPLAYERSDISABLED | Win32::DPSESSION_JOINDISABLED;
    return (desc.dwFlags & closed) == 0 && desc.dwCurrentPlayers < desc.dwMaxPlayers &&
           desc.dwUser1 == ProgramVersion && scenarioKnown;
}

std::array<ClassLib::AnsiString, 2> SessionRowText(const Win32::DPSESSIONDESC2& desc,
                                                   const ClassLib::AnsiString* scenarioTitle,
                                                   int32_t width, int32_t height) {
    const bool known = desc.dwUser1 == ProgramVersion && scenarioTitle;
    const char* name = desc.lpszSessionNameA ? desc.lpszSessionNameA : "";
    // The version 100 shows as "1.0".
    const int major = int(desc.dwUser1 / 100), minor = int(desc.dwUser1 % 100);
    ClassLib::AnsiString first =
        ClassLib::Format("%s (%s)", known ? scenarioTitle->c_str() : "???", name);
    if (!known)
        return {first, ClassLib::Format("Version %d.%d", major, minor)};
    return {first, ClassLib::Format("Sides: %d, Players %d/%d, Size %dx%d, Version %d.%d",
                                    int(desc.dwUser3), int(desc.dwCurrentPlayers),
                                    int(desc.dwMaxPlayers), int(width), int(height), major, minor)};
}

} // namespace FrontEnd
