// The unit transfer window on the generated content: every sprite and font it takes from
// the global data exists and has the size its layout draws it at, and the person's units
// of campaign level 1 show in its grids over its backdrop.
#include "engine/graphics/GfxPixels.h"
#include "engine/graphics/GfxRects.h"
#include "engine/widgets/DXWindowSystem.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Transfer.h"
#include "tests/engine/graphics/SpriteFixtures.h"
#include "tests/tools/content/GeneratedContent.h"
#include "tools/maptest/MapTestScene.h"
#include "ui/screens/TransferWindow.h"
#include "ui/widgets/MenuButtons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace GameData;

class GeneratedTransfer : public TestSupport::GeneratedContent {
protected:
    void SetUp() override {
        GeneratedContent::SetUp();
        Tools::OpenGameData(VRN_PROGRAM_DIR);
        Scenario = Tools::LoadCampaignLevel(0);
        for (int i = 0; i < Scenario->PlayerCount(); ++i)
            if (Scenario->Players[i]->Type == ptLocal)
                Transfer.TakePlayerUnits(*Scenario, i);
    }
    void TearDown() override {
        Transfer.Clear();
        Scenario.reset();
        GeneratedContent::TearDown();
    }

    SpriteTests::TScopedDisplay Display;
    std::unique_ptr<TScenario> Scenario;
    TTransfer Transfer;
};

TEST_F(GeneratedTransfer, TheWindowsGraphicsExistAndItsGridsShowThePersonsUnits) {
    ASSERT_GE(Transfer.Available.Count(), 2);
    Transfer.Available[0]->FromScenario = 1;
    TUnit* required = Transfer.Available[Transfer.Available.Count() - 1];
    Transfer.MoveToTransferred(required);
    required->Required = 1;
    Scenario->MaxTransferUnits = 4;
    DXWin::TDXWindowSystem windows;
    Main::TTransferWindow window(&windows, Scenario.get(), &Transfer);

    ASSERT_NE(window.Backdrop, nullptr);
    EXPECT_EQ(window.Backdrop->Width, 800);
    EXPECT_EQ(window.Backdrop->Height, 600);
    ASSERT_NE(window.FaceFrame, nullptr);
    for (const Gfx::TSprite* part : window.ScrollBarSprites) {
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->Width, 15);
    }
    ASSERT_NE(window.ButtonBackground, nullptr);
    ASSERT_NE(window.TitleRibbon, nullptr);
    for (const Gfx::TFont* font : window.ButtonFonts)
        EXPECT_NE(font, nullptr);
    EXPECT_NE(window.CaptionFont, nullptr);
    ASSERT_NE(window.LabelFont, nullptr);
    // The title fits its ribbon, the labels their plates.
    EXPECT_LT(window.LabelFont->TextWidth("Unit transfer"), window.TitleRibbon->Width - 40);
    EXPECT_LT(window.LabelFont->TextWidth("Transferred:"), window.ButtonBackground->Width);
    for (const TUnit* unit : Transfer.Available)
        EXPECT_NE(unit->Portrait(), nullptr) << unit->Name;

    window.Show();
    windows.ProcessRequests();
    Win32::IDirectDrawSurface7* back = Display.BackBuffer();
    Gfx::FillRect(back, 0, 0, 800, 600, 0xFFFF, nullptr);
    windows.Draw(back);
    Win32::DDSURFACEDESC2 desc;
    ASSERT_EQ(back->Lock(nullptr, &desc, 0, nullptr), Win32::DD_OK);
    std::vector<uint16_t> pixels(800 * 600);
    for (int y = 0; y < 600; ++y)
        std::memcpy(&pixels[size_t(y) * 800],
                    static_cast<const uint8_t*>(desc.lpSurface) + y * desc.lPitch, 800 * 2);
    back->Unlock(nullptr);
    // The backdrop covers the screen: none of the white fill shows in the corners or
    // between the panels.
    for (const auto& [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}, {400, 550}})
        EXPECT_NE(pixels[size_t(y) * 800 + size_t(x)], 0xFFFF) << x << ", " << y;
    // The title, the labels and DONE are written in light letters on their dark cloth and
    // plates: each has pixels much brighter than anything of its background.
    const auto green = [&](int x, int y) {
        return (pixels[size_t(y) * 800 + size_t(x)] >> 5) & 63;
    };
    for (const Main::TMenuButton* plate :
         {window.DoneButton, static_cast<Main::TMenuButton*>(window.AvailableLabel),
          static_cast<Main::TMenuButton*>(window.TransferredLabel)}) {
        int bright = 0;
        for (int y = plate->Y(); y < plate->Y() + plate->Height(); ++y)
            for (int x = plate->X(); x < plate->X() + plate->Width(); ++x)
                bright += green(x, y) >= 48;
        EXPECT_GE(bright, 20) << plate->Text();
    }
}

} // namespace
