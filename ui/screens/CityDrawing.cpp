// The town window's drawing: the backdrop, the caption, the merchant's frame, the
// portrait cells and the unit being dragged; the sprites it holds while a town is open.
#include "ui/screens/CityWindow.h"

#include "engine/graphics/GfxFont.h"
#include "engine/graphics/GfxPixels.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteDrawing.h"
#include "game/world/cities/City.h"
#include "game/world/data/GlobalData.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "platform/display/DDrawTypes.h"
#include "ui/game/Game.h"
#include "ui/game/MapWindow.h"
#include "ui/game/UnitDrawing.h"
#include "ui/screens/CityArt.h"
#include "ui/screens/FaceControl.h"
#include "ui/widgets/MenuButtons.h"
#include "ui/widgets/WidgetArt.h"

namespace Main {

using namespace GameData;

namespace {

// The caption and the banner are both centred on x 400, the middle of the 800-pixel backdrop
// copied below; the banner's top is at BannerY and the caption's text sits 4 pixels lower.
constexpr int CaptionCentreX = 400, BannerY = 15, CaptionY = 19;
constexpr int MerchantFrameX = 18, MerchantFrameY = 15;
constexpr int MerchantPictureX = 27, MerchantPictureY = 24;
constexpr int CaptionFont = 0;
// Light letters on the dark cloth of the banner.
constexpr uint32_t CaptionColour = 0xF4E6C0;
constexpr int NameFont = 2;
// Portrait frames: neutral, lit, and one per player index from the first.
constexpr int gsNeutralFrame = 1059;
constexpr int gsLitFrame = 1060;
constexpr int gsFirstOwnerFrame = 1136;
constexpr int OwnerFrameCount = 5;

// Draws frame 0 with its corner at x, y, clipped to clip. A null sprite, or one with no drawable
// frame, is skipped, so a missing interface slot leaves a gap instead of failing.
void DrawAt(Gfx::TSprite* sprite, Win32::IDirectDrawSurface7* target, int x, int y,
            const Win32::RECT& clip) {
    if (sprite && sprite->DrawableFrameCount() > 0)
        Gfx::DrawSprite(sprite, target, 0, x, y, &clip);
}

// Half-open test: the left and top edges count as inside and the right and bottom edges do not, so
// two cells that touch never both claim the same point.
bool Inside(const Win32::RECT& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

} // namespace

// Without a town only the child controls are drawn. Otherwise the order sets the layering:
// backdrop, banner, caption and merchant art first, then TVRNWindow::Draw puts the controls over
// them, and the dragged portrait last so it floats above every panel.
void TCityWindow::Draw(Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) {
    if (!FCity) {
        TVRNWindow::Draw(target, bounds);
        return;
    }
    const TMapWindow* map = FGame.MapWindow();
    // The map window's rendered picture is copied whole, 800 by 600, as the backdrop. With no map
    // window or no surface nothing is copied, and the banner lands on whatever the target already
    // held.
    if (Win32::IDirectDrawSurface7* picture = map ? map->RenderSurface() : nullptr) {
        Win32::RECT whole{0, 0, 800, 600};
        Win32::RECT onScreen{bounds.left, bounds.top, bounds.left + 800, bounds.top + 600};
        target->Blt(&onScreen, picture, &whole, Win32::DDBLT_WAIT, nullptr);
    }
    if (Gfx::TSprite* banner = CommonSprite(csCaptionBanner))
        DrawAt(banner, target, bounds.left + CaptionCentreX - banner->Width / 2,
               bounds.top + BannerY, bounds);
    // An open merchant replaces the town's caption with its own Text1, upper-cased like the
    // town's, and adds its frame and portrait.
    const TMerchant* merchant = OpenMerchant != omNone ? Building(OpenMerchant) : nullptr;
    if (Gfx::TFont* font = InterfaceFont(CaptionFont)) {
        const ClassLib::AnsiString caption =
            ClassLib::UpperCase(merchant ? merchant->Text1 : FCity->Caption);
        font->DrawString(target, bounds.left + CaptionCentreX - font->TextWidth(caption) / 2,
                         bounds.top + CaptionY, &bounds, Gfx::PackColor16(CaptionColour), caption);
    }
    if (merchant) {
        DrawAt(CommonSprite(csMerchantFrame), target, bounds.left + MerchantFrameX,
               bounds.top + MerchantFrameY, bounds);
        DrawAt(MerchantPicture, target, bounds.left + MerchantPictureX,
               bounds.top + MerchantPictureY, bounds);
    }
    // The gold text is set on every frame from the current player, before the controls are drawn,
    // so a purchase shows in the very frame that follows it.
    if (const TPlayer* player = FScenario ? FScenario->CurrentPlayer : nullptr) {
        GoldDisplay->SetText(ClassLib::IntToStr(player->Gold));
        GoldDisplay->CenterTextHorizontally();
    }

    TVRNWindow::Draw(target, bounds);

    // The dragged portrait keeps the grab offset taken in MouseDown. For example, pressed 12, 8
    // inside its cell with the mouse now at 300, 200, its corner is drawn at 288, 192 from bounds.
    // Its size is the face control's portrait box.
    if (Dragging && PressedUnit) {
        const int left = bounds.left + MouseX - GrabX, top = bounds.top + MouseY - GrabY;
        const Win32::RECT rect{left, top,
                               left + TFaceControl::PortraitRight - TFaceControl::PortraitLeft,
                               top + TFaceControl::PortraitBottom - TFaceControl::PortraitTop};
        // The copy uses the gate group's frame rule and no lit frame, and is always drawn as
        // available, whatever panel it came from.
        DrawUnitFace(CellFrame(cpnGateGroup, *PressedUnit), nullptr, PressedUnit,
                     InterfaceFont(NameFont), {}, ufPortrait | ufAvailable, rect, target);
    }
}

// Chooses a cell's frame. The owner's frame is picked by scenario index; the neutral frame is used
// for no player, no scenario, an index outside the five owner frames, or an owner hidden by the
// rule below.
Gfx::TSprite* TCityWindow::CellFrame(int panel, const TUnit& unit) const {
    const TPlayer* player = FCity ? FCity->GetUnitPlayer(unit) : nullptr;
    // Another player's defenders look alike: the town's, not whose they are.
    if (panel == cpnDefenders && !(LocalPlayer() && OwnsTown()))
        player = nullptr;
    // For example, the player at index 2 gets sprite 1138; an index of 5 or more, or a negative
    // one, falls back to the neutral frame.
    const int index = player && FScenario ? FScenario->IndexOfPlayer(player) : -1;
    return CommonSprite(index >= 0 && index < OwnerFrameCount ? gsFirstOwnerFrame + index
                                                              : gsNeutralFrame);
}

void TCityWindow::DrawCell(int panel, int row, int column, const Win32::RECT& rect,
                           Win32::IDirectDrawSurface7* target) {
    const TUnit* unit = UnitAt(panel, row, column);
    const TFaceControl* control = PanelControl(panel);
    const bool hovered = control && control->Hovered() && Inside(rect, MouseX, MouseY);
    // An empty place shows only the cell's background sprite.
    if (!unit) {
        DrawAt(CommonSprite(csPortraitCell), target, rect.left, rect.top, rect);
        // An empty place lights up as a drop target.
        if (Dragging && hovered)
            DrawAt(CommonSprite(gsLitFrame), target, rect.left, rect.top, rect);
        return;
    }
    // Only the gate group marks a selection, so a selected unit shown in another panel is not lit.
    const bool selected = panel == cpnGateGroup && unit == SelectedUnit();
    uint32_t flags = ufPortrait;
    // While its copy is being dragged, the pressed unit's own cell is drawn without ufAvailable.
    if (!(Dragging && unit == PressedUnit))
        flags |= ufAvailable;
    // A hovered cell, or the selected gate unit, gets the overlay with the lit frame.
    if (hovered || selected)
        flags |= ufOverlay;
    DrawUnitFace(CellFrame(panel, *unit), CommonSprite(gsLitFrame), unit, InterfaceFont(NameFont),
                 {}, flags, rect, target);
}

namespace {

// An ID of 0 means no picture and is never looked up.
Gfx::TSprite* TryAcquire(Gfx::TSpriteList& library, uint32_t id) {
    return id != 0 ? library.TryAcquireSprite(id) : nullptr;
}

} // namespace

// Releases whatever is already held first, so reopening for another town does not keep the old
// sprites. The town's picture comes from LeadingValues[0]; each enabled building's button picture
// comes from its Value1; disabled buildings leave their slot null.
void TCityWindow::AcquireSprites() {
    ReleaseSprites();
    if (!FCity || !FScenario)
        return;
    Gfx::TSpriteList& library = FScenario->SpriteLibrary;
    TownPicture = TryAcquire(library, FCity->LeadingValues[0]);
    for (int i = 0; i < CityBuildingCount; ++i)
        if (const TMerchant* merchant = Building(i); merchant && merchant->Enabled)
            ButtonPictures[size_t(i)] = TryAcquire(library, merchant->Value1);
}

void TCityWindow::ReleaseSprites() {
    // After the game has let its scenario go, the library went with the sprites.
    if (FScenario && FGame.Scenario.get() == FScenario) {
        Gfx::TSpriteList& library = FScenario->SpriteLibrary;
        library.ReleaseSpriteByPointer(TownPicture);
        library.ReleaseSpriteByPointer(BuildingPicture);
        library.ReleaseSpriteByPointer(MerchantPicture);
        for (Gfx::TSprite* picture : ButtonPictures)
            library.ReleaseSpriteByPointer(picture);
    }
    // The pointers are cleared in every case, so none is left pointing into a library that is
    // gone.
    TownPicture = BuildingPicture = MerchantPicture = nullptr;
    ButtonPictures = {};
}

} // namespace Main
