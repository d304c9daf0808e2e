/*
 * Gives each unbuilt screen the line the player sees in its place. A value outside the five named
 * screens falls past the switch to the general line.
 */
#include "ui/game/ScreenPlaceholders.h"

namespace Main {

ClassLib::AnsiString TGameScreenPlaceholders::MissingMessage(TGameScreen screen) {
    switch (screen) {
    case TGameScreen::TownWindow:
        return "The town window is not available yet.";
    case TGameScreen::TransferWindow:
        return "The transfer window is not available yet.";
    case TGameScreen::CreaturePedia:
        return "The creature encyclopedia is not available yet.";
    case TGameScreen::MainMenu:
        return "The main menu is not available yet.";
    case TGameScreen::Credits:
        return "The credits are not available yet.";
    }
    return "This screen is not available yet.";
}

} // namespace Main
