// The main menu's sprites and fonts, held while it is shown, and its thumbnails: the
// picture of the running game captured for the next save, and a save's picture drawn.
#include "engine/app/D3DFramework.h"
#include "engine/graphics/GfxFont.h"
#include "engine/graphics/Sprite.h"
#include "engine/widgets/DXListBox.h"
#include "game/world/data/GlobalData.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuArt.h"

#include <cstring>

namespace FrontEnd {

using Data2::GlobalData;

namespace {

// The slot order matters: Draw, DrawHover and StyleControls read FSprites by position (0
// background, 1 beam, 2 ornament, 3 marker, 4 button).
constexpr uint32_t MenuSpriteIDs[8] = {msBackground, msBeam,      msHoverOrnament, msHoverMarker,
                                       msButton,     msOrnamentA, msOrnamentB,     msOptionsFrame};
// The thumbnail holds two bytes per pixel, so a row is twice its width in bytes.
constexpr int ThumbnailRowBytes = Main::ThumbnailWidth * 2;

Gfx::TSprite* AcquireSprite(uint32_t id) {
    // This gives null when there is no global data or the library lacks the ID. Surfaces are
    // prepared only when the sprite has none yet.
    Gfx::TSprite* sprite = GlobalData ? GlobalData->CommonLibrary.TryAcquireSprite(id) : nullptr;
    if (sprite && !sprite->HasSurfaces())
        sprite->PrepareSurfaces(false);
    return sprite;
}

void ReleaseSprite(Gfx::TSprite*& sprite) {
    if (sprite && GlobalData)
        GlobalData->CommonLibrary.ReleaseSpriteByPointer(sprite);
    // The pointer is nulled so that a second release does nothing.
    sprite = nullptr;
}

// Null while the global data has no font by that ID.
Gfx::TFont* AcquireFont(int id) {
    if (!GlobalData || GlobalData->FindFontDescription(id) < 0)
        return nullptr;
    return GlobalData->GetFont(id);
}

void ReleaseFont(Gfx::TFont*& font) {
    if (font && GlobalData)
        GlobalData->ReleaseFont(font);
    font = nullptr;
}

void StyleButton(Main::TMenuButton& button, Gfx::TSprite* background,
                 const std::array<Gfx::TFont*, 4>& fonts, bool mainButton) {
    button.SetBackground(background);
    button.SetFonts(fonts[0], fonts[1], fonts[2], fonts[3]);
    // AutoSize runs before centering, so the centering uses the new size. Main buttons keep their
    // text 25 pixels from the left, and all others are centered.
    button.AutoSize();
    if (mainButton)
        button.SetTextOffset(25, 0);
    else
        button.CenterTextHorizontally();
    button.CenterTextVertically();
    // After vertical centering, the text is moved 2 pixels lower.
    button.SetTextOffset(button.TextX(), button.TextY() + 2);
}

} // namespace

void TMainMenu::LoadSprites() {
    // The flag pairs each load with one ReleaseSprites, so calling Run again does not acquire
    // everything twice.
    if (FSpritesLoaded)
        return;
    FSpritesLoaded = true;
    for (size_t i = 0; i < FSprites.size(); ++i)
        FSprites[i] = AcquireSprite(MenuSpriteIDs[i]);
    // Both bar arrays have ScrollBarSpriteCount entries, so one loop fills them from consecutive
    // IDs.
    for (size_t i = 0; i < FListBarSprites.size(); ++i) {
        FListBarSprites[i] = AcquireSprite(msFirstListBarPart + uint32_t(i));
        FOptionBarSprites[i] = AcquireSprite(msFirstOptionBarPart + uint32_t(i));
    }
    for (size_t i = 0; i < FCheckSprites.size(); ++i)
        FCheckSprites[i] = AcquireSprite(msFirstCheckBox + uint32_t(i));
    for (size_t i = 0; i < 4; ++i) {
        FButtonFonts[i] = AcquireFont(ButtonFontIDs[i]);
        FHighlightFonts[i] = AcquireFont(HighlightFontIDs[i]);
    }
    FLabelFont = AcquireFont(LabelFontID);
    // Styling runs last so the controls receive the newly acquired sprites and fonts.
    StyleControls();
}

void TMainMenu::ReleaseSprites() {
    if (!FSpritesLoaded)
        return;
    // Every pointer is nulled, and StyleControls then gives the controls the nulls, so no control
    // keeps a released sprite or font.
    FSpritesLoaded = false;
    for (Gfx::TSprite*& sprite : FSprites)
        ReleaseSprite(sprite);
    for (size_t i = 0; i < FListBarSprites.size(); ++i) {
        ReleaseSprite(FListBarSprites[i]);
        ReleaseSprite(FOptionBarSprites[i]);
    }
    for (Gfx::TSprite*& sprite : FCheckSprites)
        ReleaseSprite(sprite);
    for (size_t i = 0; i < 4; ++i) {
        ReleaseFont(FButtonFonts[i]);
        ReleaseFont(FHighlightFonts[i]);
    }
    ReleaseFont(FLabelFont);
    StyleControls();
}

void TMainMenu::StyleControls() {
    Gfx::TSprite* background = FSprites[4];
    // This also runs while nothing is loaded, passing null sprites and fonts.
    for (Main::TMenuButton* button : FMainButtons)
        StyleButton(*button, background, FButtonFonts, true);
    // Slot and network buttons that have not been built are skipped. The option bars and check
    // boxes are used without a check, so the options page must already exist.
    for (size_t i = 0; i < FSlotOk.size(); ++i)
        for (Main::TMenuButton* button : {FSlotOk[i], FSlotCancel[i], FSlotDelete[i]})
            if (button)
                StyleButton(*button, background, FButtonFonts, false);
    for (Main::TMenuButton* button :
         {FOptionsOk, FOptionsCancel, FConnectionOk, FConnectionCancel, FSessionJoin,
          FSessionCreate, FSessionCancel, FScenarioOk, FScenarioCancel, FLobbyOk, FLobbyCancel})
        if (button)
            StyleButton(*button, background, FButtonFonts, false);
    for (Main::TSpriteScrollBar* bar : FSlotBars)
        if (bar)
            bar->SetSprites(FListBarSprites);
    for (Main::TSpriteScrollBar* bar : FNetworkBars)
        if (bar)
            bar->SetSprites(FListBarSprites);
    for (Main::TSpriteScrollBar* bar : FOptionBars)
        bar->SetSprites(FOptionBarSprites);
    for (Main::TMenuCheckBox* box : {FConfirmEndTurn, FCastInAutoCombat}) {
        box->SetSprites(FCheckSprites);
        box->SetFonts(FLabelFont, FLabelFont, FLabelFont, FLabelFont);
        box->AutoSize();
    }
    // The main button of the page shown keeps its light.
    const TMainButton lit[PageCount] = {MainButtonCount, mbSave,        mbLoad,
                                        mbOptions,       mbMultiplayer, mbMultiplayer,
                                        mbMultiplayer,   mbMultiplayer};
    if (lit[FPage] != MainButtonCount)
        FMainButtons[lit[FPage]]->SetFont(FButtonFonts[1]);
}

void TMainMenu::ReleaseSurfaces() {
    // Sprites are held only while the menu is visible. The thumbnail surface is recreated on its
    // next use.
    if (Visible())
        ReleaseSprites();
    FThumbnailSurface.Reset();
}

void TMainMenu::RecreateSurfaces() {
    // Only a visible menu reloads its sprites.
    FThumbnailSurface.Reset();
    if (Visible())
        LoadSprites();
}

void TMainMenu::RestoreSurfaces() {
    // Only the thumbnail surface is dropped; CaptureThumbnail or DrawThumbnail makes it again when
    // next needed.
    FThumbnailSurface.Reset();
}

namespace {

Win32::TRefPtr<Win32::IDirectDrawSurface7> MakeThumbnailSurface() {
    // This is null without a Direct3D framework; otherwise it is an offscreen surface of thumbnail
    // size.
    if (!D3DFrame::D3DFramework)
        return nullptr;
    return D3DFrame::D3DFramework->CreateOffscreenSurface(Main::ThumbnailWidth,
                                                          Main::ThumbnailHeight, 0);
}

} // namespace

void TMainMenu::CaptureThumbnail() {
    if (!FGame)
        return;
    // The picture is zeroed first, so any later failure leaves a zero-filled thumbnail rather than
    // an older one.
    FGame->Thumbnail.fill(0);
    if (!FThumbnailSurface)
        FThumbnailSurface = MakeThumbnailSurface();
    Win32::IDirectDrawSurface7* backBuffer =
        D3DFrame::D3DFramework ? D3DFrame::D3DFramework->BackBuffer() : nullptr;
    if (!FThumbnailSurface || !backBuffer)
        return;
    // A Blt with no rectangles stretches the whole back buffer into the small surface.
    if (FThumbnailSurface->Blt(nullptr, backBuffer, nullptr, Win32::DDBLT_WAIT, nullptr) !=
        Win32::DD_OK)
        return;
    Win32::DDSURFACEDESC2 locked;
    if (FThumbnailSurface->Lock(nullptr, &locked, Win32::DDLOCK_WAIT, nullptr) != Win32::DD_OK)
        return;
    // Only a 16-bit picture is what a save stores.
    if (locked.ddpfPixelFormat.dwRGBBitCount == 16)
        for (int row = 0; row < Main::ThumbnailHeight; ++row)
            std::memcpy(FGame->Thumbnail.data() + row * ThumbnailRowBytes,
                        static_cast<const uint8_t*>(locked.lpSurface) + row * locked.lPitch,
                        ThumbnailRowBytes);
    FThumbnailSurface->Unlock(nullptr);
}

// This does the reverse of the capture: the stored rows go into the surface, which is then blitted
// at x, y. pixels must hold ThumbnailHeight rows of ThumbnailRowBytes each.
void TMainMenu::DrawThumbnail(Win32::IDirectDrawSurface7* target, int x, int y,
                              const uint8_t* pixels) {
    if (!FThumbnailSurface)
        FThumbnailSurface = MakeThumbnailSurface();
    if (!FThumbnailSurface || !target)
        return;
    Win32::DDSURFACEDESC2 locked;
    if (FThumbnailSurface->Lock(nullptr, &locked, Win32::DDLOCK_WAIT, nullptr) != Win32::DD_OK)
        return;
    const bool sixteenBits = locked.ddpfPixelFormat.dwRGBBitCount == 16;
    if (sixteenBits)
        for (int row = 0; row < Main::ThumbnailHeight; ++row)
            std::memcpy(static_cast<uint8_t*>(locked.lpSurface) + row * locked.lPitch,
                        pixels + row * ThumbnailRowBytes, ThumbnailRowBytes);
    FThumbnailSurface->Unlock(nullptr);
    // On a surface that is not 16-bit, nothing was copied, so nothing is drawn.
    if (!sixteenBits)
        return;
    const Win32::RECT destination{x, y, x + Main::ThumbnailWidth, y + Main::ThumbnailHeight};
    target->Blt(&destination, FThumbnailSurface.Get(), nullptr, Win32::DDBLT_WAIT, nullptr);
}

} // namespace FrontEnd
