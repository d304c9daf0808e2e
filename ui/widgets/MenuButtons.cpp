/*
 * Sizes and draws the menus' buttons and check boxes. A button picks its font from its state,
 * draws its background sprite, then its text at the stored offset, then whatever the base button
 * draws. A check box picks one of six box sprites from its checked state plus its hover or pressed
 * offset, then draws its text beside the box in the normal font. Clicks on a button or check box
 * play the click sound before the base class handles them, and a label's empty Click skips both.
 */
#include "ui/widgets/MenuButtons.h"

#include "engine/graphics/GfxFont.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteDrawing.h"
#include "ui/widgets/WidgetArt.h"

namespace Main {

TMenuButton::TMenuButton(DXWin::TDXGroup* parent, DXWin::TDXWindow* ownerWindow)
    : TDXButton(parent, ownerWindow) {}

void TMenuButton::SetFonts(Gfx::TFont* normal, Gfx::TFont* hover, Gfx::TFont* pressed,
                           Gfx::TFont* disabled) {
    FFonts = {normal, hover, pressed, disabled};
}

void TMenuButton::AutoSize() {
    if (FBackground)
        SetSize(FBackground->Width, FBackground->Height);
    else if (FFonts.Normal == nullptr)
        SetSize(100, 30);
    else
        SetSize(FFonts.Normal->TextWidth(FText), FFonts.Normal->CellHeight());
}

// Call after the text and size are final, because SetText and SetSize do not re-centre. Each half
// is rounded down on its own: with a width of 100 and text 41 wide, FTextX = 50 - 20 = 30.
void TMenuButton::CenterTextHorizontally() {
    const int textWidth = FFonts.Normal ? FFonts.Normal->TextWidth(FText) : 0;
    FTextX = Width() / 2 - textWidth / 2;
}

void TMenuButton::CenterTextVertically() {
    const int cellHeight = FFonts.Normal ? FFonts.Normal->CellHeight() : 0;
    FTextY = Height() / 2 - cellHeight / 2;
}

// Disabled wins over hover and press, and a press counts only while the mouse is over the button.
// If the font for that state is null, Draw draws no text.
Gfx::TFont* TMenuButton::StateFont() const {
    if (!Enabled())
        return FFonts.Disabled;
    if (!Hovered())
        return FFonts.Normal;
    return Pressed() ? FFonts.Pressed : FFonts.Hover;
}

void TMenuButton::Draw(Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) {
    if (FBackground)
        Gfx::DrawSprite(FBackground, target, 0, bounds.left, bounds.top, &bounds);
    if (const Gfx::TFont* font = StateFont())
        font->DrawString(target, bounds.left + FTextX, bounds.top + FTextY, &bounds, 0, FText);
    TDXButton::Draw(target, bounds);
}

void TMenuButton::Click() {
    PlayWidgetSound(TWidgetSound::Click);
    TDXButton::Click();
}

// Left empty so a label neither plays the click sound nor reaches TDXButton::Click.
void TButtonLabel::Click() {}

void TIconTextButton::Draw(Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) {
    TMenuButton::Draw(target, bounds);
    // Drawn after the button, so the icon lies over the background and the text.
    if (FIcon)
        Gfx::DrawSprite(FIcon, target, 0, bounds.left + FIconX - FIcon->HotSpotX,
                        bounds.top + FIconY - FIcon->HotSpotY, &bounds);
}

TMenuCheckBox::TMenuCheckBox(DXWin::TDXGroup* parent, DXWin::TDXWindow* ownerWindow)
    : TDXCheckBox(parent, ownerWindow) {}

void TMenuCheckBox::SetFonts(Gfx::TFont* normal, Gfx::TFont* hover, Gfx::TFont* pressed,
                             Gfx::TFont* disabled) {
    FFonts = {normal, hover, pressed, disabled};
}

// If there is no normal font or no checked-normal sprite, the size stays unchanged.
void TMenuCheckBox::AutoSize() {
    const Gfx::TSprite* box = FSprites[cbsCheckedNormal];
    if (FFonts.Normal && box)
        SetSize(FFonts.Normal->TextWidth(FText) + box->Width + CheckBoxTextGap,
                FFonts.Normal->CellHeight());
}

void TMenuCheckBox::Draw(Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) {
    // The state offset depends on the enum order normal, hover, pressed within each group. For
    // example, unchecked and pressed gives 3 + 2 = cbsUncheckedPressed.
    const int first = Checked() ? cbsCheckedNormal : cbsUncheckedNormal;
    int state = 0;
    if (Enabled() && Hovered())
        state = Pressed() ? 2 : 1;
    Gfx::TSprite* box = FSprites[static_cast<size_t>(first + state)];
    if (FFonts.Normal && box) {
        // The box is centred vertically in bounds, while the text starts at the top.
        const int boxY = (bounds.top + bounds.bottom - box->Height) / 2;
        Gfx::DrawSprite(box, target, 0, bounds.left, boxY, &bounds);
        FFonts.Normal->DrawString(target, bounds.left + box->Width + CheckBoxTextGap, bounds.top,
                                  &bounds, 0, FText);
    }
    TDXCheckBox::Draw(target, bounds);
}

void TMenuCheckBox::Click() {
    PlayWidgetSound(TWidgetSound::Click);
    TDXCheckBox::Click();
}

} // namespace Main
