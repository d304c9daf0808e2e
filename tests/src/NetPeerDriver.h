// One machine of a network game played by a script: it goes through the menu's
// multiplayer pages as a person would (host or join, a side in the lobby, confirm),
// then plays its side's turns with the actions the map and town screens post, and
// reports on standard output what a test compares between the machines:
//
//   menu | lobby | started <mode> | turn <turn> player <index> digest <hex>
//   fight | purchase <gold before> <gold after> | closed | refused <why>
//   message <text> | done
#pragma once

#include "engine/app/DPFrame.h"
#include "game/world/players/PlayerAction.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace Main {
class TGame;
}
namespace GameData {
class TPlayer;
class TGroup;
} // namespace GameData

namespace NetPeer {

enum class TRole { Host, Join, Third };

struct TOptions {
    TRole Role = TRole::Host;
    uint16_t Port = 0;
    int32_t Side = 1;
    int32_t Turns = 20;
    // The side is played by the computer player of this machine instead of the script.
    bool Computer = false;
};

class TDriver {
public:
    explicit TDriver(TOptions options) : FOptions(options) {}
    // Hooks the game's story screens and action reports.
    void Install(Main::TGame& game);
    // Once per update of the main loop.
    void Step();

private:
    enum class TStage { Menu, Sessions, Scenarios, Lobby, Game, Finished };

    void StepStage();
    void StepMenu();
    void StepSessions();
    void StepThird();
    void StepLobby();
    void StepGame();
    void PlanTurn(GameData::TPlayer& player);
    void Finish();
    static void Say(const std::string& line);

    TOptions FOptions;
    Main::TGame* FGame = nullptr;
    TStage FStage = TStage::Menu;
    int FTicks = 0;
    // This machine's turn: the actions still to post, one after another.
    std::deque<GameData::TPlayerAction> FPlan;
    int32_t FPlannedTurn = -1;
    bool FPurchased = false;
    int32_t FGoldBeforePurchase = -1;
    int FFinishTicks = -1;
    bool FInStep = false;
    bool FSawSession = false;
    std::unique_ptr<DPFrame::TSessionRecord> FSeenSession;
};

} // namespace NetPeer
