// The main menu over a network game's fight: a person who cannot answer leaves the
// fight for the menu, and comes back to it where it stood, or leaves the game.
#include "ui/screens/FightDialog.h"

#include "ui/game/Game.h"

namespace Main {

void TFightDialog::OpenMainMenu() {
    // Hidden, the fight stands still (nothing ticks it but a background fight's own
    // wait) and gives up the input it holds as a modal screen.
    Hide();
    if (!FGame.OpenMainMenuOver([this] { ReturnFromMenu(); }))
        Show();
}

void TFightDialog::ReturnFromMenu() {
    // A background fight's animation stands over the map; a shown fight in its place.
    if (Background || !Fighting())
        FGame.ShowMapScreen();
    if (!Fighting())
        return;
    Show();
    if (!Background)
        FGame.PlayBattleTrack();
}

} // namespace Main
