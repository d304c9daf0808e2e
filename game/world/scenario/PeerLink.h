// The peer link: what a scenario keeps of the network game it plays in. The numbering
// of the players' actions, the flags that end a network game and its cause, the state
// digests of the ends of turn, the players of the session that hold the sides, and the
// watch over a remote player's wait. None of it is stored or digested. The network
// itself is a small interface (TPeerNetwork) that the session's owner installs: the
// game object and the tests' network drivers give the scenario one over the DirectPlay
// framework (game/netlink/); a scenario without one plays a local game.
#pragma once

#include "game/world/scenario/DigestChecker.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace GameData {

// What a remote player's replay waits for: nothing from its peer (this machine's own
// execution), the peer's next message, or the actions numbered before a message
// that came ahead of the counter.
enum TRemoteWait : uint8_t { rwNone = 0, rwMessage = 1, rwSequence = 2 };
// Update ticks (100 a second). Every game says it is alive at the interval, however
// long its person thinks; a peer's game that has said nothing at all for the silence
// limit has stopped. The actions missing before an early message come within moments.
constexpr uint32_t AliveIntervalTicks = 5 * 100;
constexpr uint32_t RemoteSilenceLimitTicks = 2 * 60 * 100;
constexpr uint32_t RemoteSequenceLimitTicks = 60 * 100;

// Why a network game ended, for the players to be told.
enum class TGameEnd : uint8_t {
    None,
    Left,       // a player's machine left the session
    Silent,     // a player's machine stopped answering
    OutOfStep,  // a machine's game went its own way
    Unreadable, // a player's machine sent what the game cannot read
    Lost,       // the session itself was lost
};

// The sender of the session's own (system) messages, which come in DirectPlay's layout
// (platform/net/DirectPlayTypes.h); the players of the session have other identifiers.
constexpr uint32_t SystemSender = 0;

// True for the session's system messages after which the game cannot go on: a player
// gone, the session lost, the host gone.
bool EndsConnection(uint32_t systemMessage);

// The network a scenario's peers play over, as the session's owner provides it. Player
// identifiers are the session's (DirectPlay player IDs). A session that fails raises
// Base::EDirectPlayError (engine/core/DXErrors.h).
class TPeerNetwork {
public:
    virtual ~TPeerNetwork() = default;
    // Sends the bytes from the player to every player of the session, guaranteed and in
    // order.
    virtual void SendToAll(uint32_t from, const void* data, uint32_t size) = 0;
    // The next message for the player to: true with its sender (SystemSender for the
    // session's own) and its bytes; false, bytes untouched, when none waits. With
    // systemOnly, only the session's own messages are taken; the others wait.
    virtual bool Receive(uint32_t to, bool systemOnly, uint32_t& from,
                         std::vector<uint8_t>& bytes) = 0;
};

class TPeerLink {
public:
    // Back to a new game's state; the network, this machine's player and the first
    // cause that ended a network game stay.
    void Clear();

    bool IsNetworked() const { return Network != nullptr; }
    // Players call it under their lock: the next action's sequence number.
    uint32_t TakeActionNumber() { return ActionCounter.fetch_add(1); }
    // A player's turn begins: messages numbered below the counter now were meant for an
    // earlier turn.
    void BeginTurn() { TurnFirstAction = ActionCounter.load(); }
    // Sends to every peer, guaranteed; a session that is gone ends the game the way a
    // lost peer ends it (Lost) rather than raising.
    void SendToPeers(const void* data, uint32_t size);
    // The next message for this machine's player, as TPeerNetwork::Receive; raises as it
    // does. Only for a networked game.
    bool Receive(uint32_t& from, std::vector<uint8_t>& bytes);

    // Whether a message from that session player may act for the player at the index.
    bool MayActFor(uint32_t sender, int playerIndex) const;
    // Whether that session player holds any side (a spectator holds none).
    bool HoldsAnySide(uint32_t sender) const;
    // The session player holding the side of the player at the index; 0 for none.
    uint32_t HolderOf(int playerIndex) const;

    // Any thread: the network game ends for the cause, naming the peer (0: none). The
    // first cause is the one told; later ones only raise the flags.
    void EndNetworkGame(TGameEnd cause, uint32_t peer);
    // A system message of the session: a player's machine that left ends the game, a
    // spectator's is only noted (TakeDepartedSpectators); so does a lost session.
    // True when the game ends by it.
    bool TakeSystemMessage(const std::vector<uint8_t>& bytes);
    // Main thread: the spectators that left since the last call.
    std::vector<uint32_t> TakeDepartedSpectators();

    // Main thread, every update: tells the peers at the interval that this game still
    // runs. While a remote player is on turn (remoteOnTurn, its side held by holder) its
    // replay reads the session, and the ticks it waits without progress are counted up
    // to the limit; otherwise a peer that left is noticed here, between frames, instead
    // of at the next remote turn.
    void WatchConnection(bool remoteOnTurn, uint32_t holder);

    // Players' actions: every posted action takes the next number, on every machine.
    std::atomic<uint32_t> ActionCounter{0};
    // Raised when a player's machine left, went silent or sent what cannot be read, or
    // the network failed; the game controller closes the game.
    std::atomic<uint8_t> ConnectionLost{0};
    // Raised when this machine's state digest differs from a peer's, or a peer's digest
    // message is malformed: the games have gone apart, and the controller closes this one.
    std::atomic<uint8_t> OutOfStep{0};
    // The first cause that ended the network game and the session player it names
    // (0: none); set with the flag above by EndNetworkGame.
    std::atomic<uint8_t> EndCause{uint8_t(TGameEnd::None)};
    std::atomic<uint32_t> EndPeer{0};
    // This machine's and the peers' digests at the ends of turns.
    TDigestChecker Digests;
    // The network game's network (not owned; null in a local game) and this machine's
    // player in its session.
    TPeerNetwork* Network = nullptr;
    uint32_t LocalPlayerID = 0;
    // The session player whose messages act for each player, the same on every machine
    // from the start of the game; 0: nobody's, as for a spectator.
    std::array<uint32_t, 5> NetworkPlayers{};
    // The number the current player's first action takes: a message numbered below it
    // was meant for an earlier turn.
    std::atomic<uint32_t> TurnFirstAction{0};
    // What a remote player's replay waits for from its peer; the game counts the update
    // ticks it waits without progress and ends the game at the limit.
    std::atomic<uint8_t> RemoteWait{rwNone};
    // Raised by the replay for every action of the peer it posts, and for every alive
    // message of the machine it waits on.
    std::atomic<uint32_t> RemoteProgress{0};

private:
    // Tells the peers, at the interval, that this game still runs.
    void SayAlive();
    // Counts the ticks a remote player's replay has waited on its peer.
    void WatchRemoteWait(uint32_t holder);

    std::mutex FDepartedLock;
    std::vector<uint32_t> FDepartedSpectators;
    uint32_t FAliveTicks = 0;
    struct TRemoteWatch {
        uint8_t Wait = rwNone;
        uint32_t Progress = 0;
        uint32_t Counter = 0;
        uint32_t Ticks = 0;
    } FRemoteWatch;
};

} // namespace GameData
