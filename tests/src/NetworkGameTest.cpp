// Network games of real game programs on this machine (127.0.0.1 only), each in a
// folder of its own, headless, their persons scripted: one hosts the skirmish from the
// menu and the other joins it, both choose sides in the lobby and play; their states
// agree at every end of turn; a third program finds the session closed and is turned
// away; a program that vanishes ends its peer's game with a message.
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int GameTimeoutMs = 20 * 60 * 1000; // generous: a sanitized build on two cores
constexpr const char* LostMessage = "message The connection to the other players was lost.";

class TPeer {
public:
    TPeer(uint16_t port, const std::string& role, int side, int turns, bool computer = false) {
        std::ofstream(FDir.File("data.ini")) << "[Main]\r\nDataPath=" VRN_GAME_DATA "/\r\n";
        std::vector<std::string> arguments{FDir.Path(), std::to_string(port), role,
                                           std::to_string(side), std::to_string(turns)};
        if (computer)
            arguments.push_back("computer");
        FProcess = std::make_unique<TestSupport::TChildProcess>(NETPEER, arguments);
    }

    // Reads what the program has said within waitMs; false once its output ended.
    bool Poll(int waitMs) {
        std::string line;
        if (!FProcess->ReadLine(line, waitMs))
            return false;
        Lines.push_back(line);
        return true;
    }
    bool Said(const std::string& line) const {
        for (const std::string& said : Lines)
            if (said == line)
                return true;
        return false;
    }
    bool SaidStart(const std::string& prefix) const { return !WithStart(prefix).empty(); }
    std::vector<std::string> WithStart(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& said : Lines)
            if (said.compare(0, prefix.size(), prefix) == 0)
                found.push_back(said);
        return found;
    }
    // "turn T player P" -> digest, up to the last turn played by the script: the
    // computer players play on while the programs close.
    std::map<std::string, std::string> Digests(int lastTurn) const {
        std::map<std::string, std::string> digests;
        for (const std::string& line : WithStart("turn ")) {
            const size_t at = line.find(" digest ");
            if (std::atoi(line.c_str() + 5) <= lastTurn)
                digests[line.substr(0, at)] = line.substr(at + 8);
        }
        return digests;
    }
    std::string All() const {
        std::ostringstream text;
        for (const std::string& line : Lines)
            text << line << "\n";
        return text.str();
    }
    void Kill() { FProcess->Kill(); }
    std::optional<int> WaitForExit(int ms) { return FProcess->WaitForExit(ms); }

    std::vector<std::string> Lines;

private:
    TestSupport::TempDir FDir;
    std::unique_ptr<TestSupport::TChildProcess> FProcess;
};

class NetworkGame : public ::testing::Test {
protected:
    NetworkGame() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("VRN_LAN_PLAY");
    }
    // A search port of this test's own, so that other tests' sessions are not found.
    static uint16_t Port(int offset) { return uint16_t(20000 + (getpid() * 2 + offset) % 20000); }

    // Reads from the peers until done() holds; false after the time-out or when every
    // peer's output has ended.
    static bool PollUntil(const std::vector<TPeer*>& peers, const std::function<bool()>& done,
                          int timeoutMs = GameTimeoutMs) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            bool any = false;
            for (TPeer* peer : peers)
                any = peer->Poll(5) || any;
            (void)any;
        }
        return true;
    }
};

TEST_F(NetworkGame, TwoProgramsPlayInStepAndAThirdIsTurnedAway) {
    constexpr int turns = 20;
    TPeer host(Port(0), "host", 1, turns);
    ASSERT_TRUE(PollUntil(
        {&host}, [&] { return host.Said("menu"); }, 120000))
        << host.All();
    // A third program sees the open session before the game starts.
    TPeer third(Port(0), "third", 0, 0);
    ASSERT_TRUE(PollUntil(
        {&host, &third}, [&] { return third.Said("seen"); }, 120000))
        << third.All();
    TPeer guest(Port(0), "join", 2, turns);
    ASSERT_TRUE(PollUntil({&host, &guest, &third},
                          [&] { return host.SaidStart("started") && guest.SaidStart("started"); }))
        << host.All() << "---\n"
        << guest.All();
    EXPECT_TRUE(host.Said("started 1"));
    EXPECT_TRUE(guest.Said("started 1"));

    // The game has begun: its session takes nobody else.
    ASSERT_TRUE(PollUntil({&host, &guest, &third}, [&] { return third.SaidStart("refused"); }))
        << third.All();
    EXPECT_TRUE(third.Said("closed"));
    EXPECT_EQ(third.WaitForExit(60000), 0);

    const auto finished = [](const TPeer& peer) {
        return peer.Said("done") || peer.SaidStart("message") || peer.Said("ended");
    };
    ASSERT_TRUE(PollUntil({&host, &guest}, [&] { return finished(host) && finished(guest); }))
        << host.All() << "---\n"
        << guest.All();
    EXPECT_TRUE(host.Said("done")) << host.All();
    EXPECT_TRUE(guest.Said("done")) << guest.All();

    // Every end of turn of both programs, the same state.
    const auto hostDigests = host.Digests(turns), guestDigests = guest.Digests(turns);
    EXPECT_GE(hostDigests.size(), size_t(3 * (turns - 1)));
    EXPECT_EQ(hostDigests, guestDigests);
    // Both sides bought at their inns, and groups fought.
    for (const TPeer* peer : {&host, &guest}) {
        const std::vector<std::string> purchases = peer->WithStart("purchase ");
        ASSERT_FALSE(purchases.empty()) << peer->All();
        int before = 0, after = 0;
        std::istringstream(purchases.front().substr(9)) >> before >> after;
        EXPECT_LT(after, before) << purchases.front();
    }
    EXPECT_TRUE(host.Said("fight") || guest.Said("fight")) << host.All();
    EXPECT_EQ(host.WaitForExit(60000), 0);
    EXPECT_EQ(guest.WaitForExit(60000), 0);
}

TEST_F(NetworkGame, AProgramThatVanishesEndsItsPeersGameWithAMessage) {
    TPeer host(Port(1), "host", 1, 50);
    ASSERT_TRUE(PollUntil(
        {&host}, [&] { return host.Said("menu"); }, 120000))
        << host.All();
    TPeer guest(Port(1), "join", 2, 50);
    ASSERT_TRUE(PollUntil({&host, &guest}, [&] { return guest.SaidStart("turn "); }))
        << host.All() << "---\n"
        << guest.All();
    host.Kill();
    ASSERT_TRUE(PollUntil(
        {&guest}, [&] { return guest.Said(LostMessage); }, 120000))
        << guest.All();
    EXPECT_EQ(guest.WaitForExit(60000), 0);
}

} // namespace
