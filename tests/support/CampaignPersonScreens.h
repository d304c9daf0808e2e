// The scripted person's seat at the game object with its screens: the fight dialog's
// automatic button, the talk dialog's page, the town window, the command bar's end of
// turn.
#pragma once

#include "game/session/TownScreen.h"
#include "tests/support/CampaignPerson.h"
#include "ui/game/ButtonWindow.h"
#include "ui/game/Game.h"
#include "ui/game/TalkDialog.h"

namespace TestSupport {

class TScreenPersonSeat : public TPersonSeat {
public:
    explicit TScreenPersonSeat(Main::TGame& game) : FGame(game) {}

    GameData::TScenario* Scenario() const override { return FGame.Scenario.get(); }
    bool Fighting() const override { return FGame.FightDialog && FGame.FightDialog->Fighting(); }
    void AssignFightCommands() override { FGame.FightDialog->AssignAutomatically(); }
    bool PageWaiting() const override { return FGame.TalkDialog != nullptr; }
    bool PageOffers(int32_t answer) const override {
        return FGame.TalkDialog && FGame.TalkDialog->Offers(answer);
    }
    bool TakesOrders() const override { return FGame.Active && !FGame.Talking(); }
    const GameData::TCity* OpenTown() const override {
        return FGame.TownWindow ? FGame.TownWindow->Town() : nullptr;
    }
    void EndTurn(GameData::TPlayer& player) override {
        // A game object without the map screen's command bar takes the action itself.
        if (Main::TButtonWindow* bar = FGame.CommandBar())
            bar->EndTurnClick();
        else
            player.PostAction(true, GameData::TEndTurnAction{}.Encode());
    }

private:
    Main::TGame& FGame;
};

} // namespace TestSupport
