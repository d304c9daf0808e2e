// What each lobby player tells the others through its player data: the side it chose
// and whether it has confirmed. Peers' data are read as untrusted bytes.
#pragma once

#include "platform/classlib/AnsiString.h"
#include "platform/net/DirectPlayTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace FrontEnd {

#pragma pack(push, 1)
struct TLobbyPlayerData {
    int32_t Side = 0; // 0 spectator, 1..4 a side of the scenario
    uint8_t Ready = 0;
    uint8_t Unused[3] = {};
};
#pragma pack(pop)
static_assert(sizeof(TLobbyPlayerData) == 8);

constexpr int MaxLobbyPlayers = 8;
constexpr int MaxSides = 4;

// Data of another size reads as a spectator still choosing.
TLobbyPlayerData ReadLobbyPlayerData(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> LobbyPlayerBytes(int32_t side, bool ready);

// One enumerated lobby player and its data.
struct TLobbyPlayer {
    Win32::DPID ID = 0;
    ClassLib::AnsiString Name;
    TLobbyPlayerData Data;
};

// What the lobby derives from the players' data. A player on a side the scenario does
// not have is not ready, whatever its data say, so no game starts with it.
struct TLobbyState {
    int32_t LocalSide = 0;
    bool LocalReady = false;
    bool AllReady = false;
    bool SideConflict = false;
    bool OthersReady = false;
};
TLobbyState DeriveLobbyState(const std::vector<TLobbyPlayer>& players, Win32::DPID localID,
                             int32_t sides);
// A side the scenario offers, or a spectator.
bool IsValidSide(int32_t side, int32_t sides);
// For each of the game's five players, the session player whose messages act for it:
// the one who chose its side, else the host, whose computer plays it. The host numbers
// the session's players in order and creates its own as it opens the session, so its
// player has the lowest number, on every machine alike. 0 without players.
std::array<Win32::DPID, 5> SideHolders(const std::vector<TLobbyPlayer>& players, int32_t sides);

// A session of this program that can be joined: open to new players, not full, of this
// version, and on a scenario this machine has.
constexpr uint32_t ProgramVersion = 100;
bool IsJoinableSession(const Win32::DPSESSIONDESC2& desc, bool scenarioKnown);
// The two lines of a session's row; scenarioTitle is null for a scenario not known here.
std::array<ClassLib::AnsiString, 2> SessionRowText(const Win32::DPSESSIONDESC2& desc,
                                                   const ClassLib::AnsiString* scenarioTitle,
                                                   int32_t width, int32_t height);

} // namespace FrontEnd
