// The network a scenario's peer link plays over (GameData::TPeerNetwork), as the
// DirectPlay framework provides it: messages go to every player of the session,
// guaranteed, and are read as addressed to this machine's player.
#pragma once

#include "game/world/scenario/PeerLink.h"

namespace DPFrame {
class TDPFramework;
}
namespace GameData {
class TScenario;
}

namespace NetLink {

class TDirectPlayNetwork final : public GameData::TPeerNetwork {
public:
    // The framework stays the caller's and must outlive every scenario playing over it.
    explicit TDirectPlayNetwork(DPFrame::TDPFramework& framework) : FFramework(framework) {}

    void SendToAll(uint32_t from, const void* data, uint32_t size) override;
    bool Receive(uint32_t to, bool systemOnly, uint32_t& from,
                 std::vector<uint8_t>& bytes) override;

    DPFrame::TDPFramework& Framework() const { return FFramework; }

private:
    DPFrame::TDPFramework& FFramework;
};

// The framework the scenario's network game plays over; null for a local game or a
// network of another kind.
DPFrame::TDPFramework* FrameworkOf(const GameData::TScenario& scenario);

} // namespace NetLink
