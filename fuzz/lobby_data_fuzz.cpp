// The lobby's reading of what other machines send: a session description as a search
// answer carries it, then the player data of up to ten lobby players. Input: a length
// byte and that many bytes of a wire frame, then a byte with the scenario's sides, then
// players as (length byte, data). Every derived value must stay in range.
#include "platform/net/DirectPlayWire.h"
#include "ui/frontend/LobbyPlayerData.h"

#include <cstdint>
#include <cstdlib>
#include <variant>
#include <vector>

using namespace FrontEnd;

namespace {

void CheckSession(const uint8_t* data, size_t size) {
    Win32::DPWire::TFrame frame;
    try {
        frame = Win32::DPWire::Decode(data, size);
    } catch (const Win32::DPWire::EWireError&) {
        return;
    }
    const auto* reply = std::get_if<Win32::DPWire::TSearchReply>(&frame);
    if (!reply)
        return;
    const Win32::DPWire::TSessionInfo& info = reply->Session;
    Win32::DPSESSIONDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = info.Flags;
    desc.guidInstance = info.Instance;
    desc.dwMaxPlayers = info.MaxPlayers;
    desc.dwCurrentPlayers = info.CurrentPlayers;
    desc.lpszSessionNameA = info.Name.c_str();
    desc.dwUser1 = info.User[0];
    desc.dwUser2 = info.User[1];
    desc.dwUser3 = info.User[2];
    desc.dwUser4 = info.User[3];
    const ClassLib::AnsiString title = "Border Skirmish";
    for (const bool known : {false, true}) {
        const bool joinable = IsJoinableSession(desc, known);
        if (joinable && (!known || desc.dwUser1 != ProgramVersion))
            std::abort();
        SessionRowText(desc, known ? &title : nullptr, 48, 48);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t at = 0;
    if (at < size) {
        const size_t length = std::min<size_t>(data[at++], size - 1);
        CheckSession(data + at, length);
        at += length;
    }
    const int32_t sides = at < size ? int32_t(data[at++] % 8) : 2;
    std::vector<TLobbyPlayer> players;
    for (Win32::DPID id = 1; at < size && players.size() < 10; ++id) {
        const size_t declared = data[at++];
        const size_t length = std::min(declared, size - at);
        players.push_back({id, "", ReadLobbyPlayerData({data + at, data + at + length})});
        at += length;
    }
    const TLobbyState state = DeriveLobbyState(players, 1, sides);
    if (state.LocalSide < 0 || state.LocalSide > MaxSides || state.LocalSide > sides)
        std::abort();
    // Nobody on a side the scenario lacks is ready; a game started from this state
    // writes only the players a scenario can have.
    if (state.AllReady)
        for (const TLobbyPlayer& player : players)
            if (!IsValidSide(player.Data.Side, sides))
                std::abort();
    return 0;
}
