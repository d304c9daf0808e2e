/*
 * Carries the scenario's peer messages over the DirectPlay framework. Sends go to all players with
 * guaranteed delivery, and receives pass the framework's sender ID straight through as the sender.
 */
#include "game/netlink/DirectPlayNetwork.h"

#include "engine/app/DPFrame.h"
#include "game/world/scenario/Scenario.h"

namespace NetLink {

// Receive hands DirectPlay's sender on unchanged, so the scenario's system sender ID must equal
// DirectPlay's system ID.
static_assert(GameData::SystemSender == Win32::DPID_SYSMSG);

void TDirectPlayNetwork::SendToAll(uint32_t from, const void* data, uint32_t size) {
    FFramework.Send(from, Win32::DPID_ALLPLAYERS, Win32::DPSEND_GUARANTEED, data, size);
}

bool TDirectPlayNetwork::Receive(uint32_t to, bool systemOnly, uint32_t& from,
                                 std::vector<uint8_t>& bytes) {
    // With DPRECEIVE_FROMPLAYER the sender is what is asked for: the system's messages.
    Win32::DPID sender = Win32::DPID_SYSMSG;
    const uint32_t flags = systemOnly ? Win32::DPRECEIVE_TOPLAYER | Win32::DPRECEIVE_FROMPLAYER
                                      : Win32::DPRECEIVE_TOPLAYER;
    if (!FFramework.Receive(sender, to, flags, bytes))
        return false;
    from = sender;
    return true;
}

DPFrame::TDPFramework* FrameworkOf(const GameData::TScenario& scenario) {
    // The cast gives null for a network of another kind, and also when the link has no network.
    const auto* network = dynamic_cast<const TDirectPlayNetwork*>(scenario.Link.Network);
    return network ? &network->Framework() : nullptr;
}

} // namespace NetLink
