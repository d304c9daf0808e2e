// How the group panel looks: a background per unit, the name cut to fit, the value bars
// filled by their share, the portrait with its mark and frames and the spell book
// button; empty slots show nothing.
#include "engine/graphics/GfxPixels.h"
#include "engine/widgets/DXButton.h"
#include "tests/support/TinyWorld.h"
#include "tests/support/UnitBuilder.h"
#include "tests/ui/widgets/GameWidgetFixture.h"
#include "tools/FontBuilder.h"
#include "tools/SpriteWriter.h"
#include "ui/game/GroupInfoWindow.h"
#include "ui/game/UnitDrawing.h"
#include "ui/game/UnitInfoControl.h"
#include "ui/widgets/WidgetArt.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace {

using namespace GameData;
using namespace Main;

constexpr int Walker = 1, Mage = 2;
constexpr int SpellID = 5;
constexpr uint32_t Background = 0xFF403020, BarFrame = 0xFF202020, HitPoints = 0xFFD02020,
                   ActionPoints = 0xFFE0C020, Mana = 0xFF2040D0, Experience = 0xFF20A040,
                   Book = 0xFF8020A0, Mark = 0xFFF08000, Frame = 0xFFA0A0A0, RedFrame = 0xFFFF4040,
                   Lit = 0xFFFFFFFF;

uint16_t Packed(uint32_t colour) {
    return Gfx::PackColor565(colour & 0xFFFFFF);
}

class GroupPanelDrawing : public GameWidgetDrawingTest {
protected:
    static constexpr int Left = 562, Top = 140;

    GroupPanelDrawing() {
        TUnitStats& walker = Data.AddUnitPrototype(Walker, "Walker").Stats;
        TestSupport::SetStat(walker, HITPOINTS, 30);
        TestSupport::SetStat(walker, ACTIONPOINTS, 100);
        TestSupport::SetStat(walker, SIGHT, 3);
        TUnitStats& mage = Data.AddUnitPrototype(Mage, "Mage").Stats;
        TestSupport::SetStat(mage, HITPOINTS, 20);
        TestSupport::SetStat(mage, ACTIONPOINTS, 80);
        TestSupport::SetStat(mage, MANA, 40);
        mage.ExperienceBase() = 100;
        Data.AddSpell(SpellID, 1);
        Data.SetConstant(Data2::gcMaxMorale, 100);
        UseFont(2, 11);
        UseFont(4, 12);
        Use(1054, MakeSprite(238, 114, 1, Background));
        Use(1103, MakeSprite(8, 46, 1, BarFrame));
        Use(1104, MakeSprite(8, 46, 1, HitPoints));
        Use(1105, MakeSprite(8, 46, 1, ActionPoints));
        Use(1106, MakeSprite(8, 46, 1, Experience));
        Use(1107, MakeSprite(8, 46, 1, Mana));
        // The size of the button, centred on it by the hot spot, as the game's art is.
        for (const auto& [slot, colour] : {std::pair{1055, Book}, std::pair{1056, Lit}}) {
            Gfx::TSprite* book = Use(slot, MakeSprite(28, 28, 1, colour));
            book->HotSpotX = book->HotSpotY = 14;
        }
        Use(1058, MakeSprite(12, 12, 1, Mark));
        Use(1059, Hollow(Frame));
        Use(1060, Hollow(Lit));
        Use(1136 + 0, Hollow(RedFrame, 4));

        World = std::make_unique<TestSupport::TTinyWorld>();
        World->Scenario->CurrentPlayer = &World->Player(0);
        World->Scenario->CurrentPlayerIndex = 0;
        Panel = new TGroupInfoWindow(&Windows);
        Panel->SetScenario(World->Scenario.get());
        Panel->Show();
        Windows.ProcessRequests();
    }
    ~GroupPanelDrawing() override {
        // The fonts and sprites are the test's, not the global data's.
        for (Gfx::TFont*& font : Data2::GlobalData->UIFonts)
            font = nullptr;
        for (Gfx::TSprite*& sprite : Data2::GlobalData->CommonSprites)
            sprite = nullptr;
    }

    Gfx::TSprite* Use(int slot, Gfx::TSprite* sprite) {
        return Data2::GlobalData->CommonSprites[slot] = sprite;
    }
    // An 80 x 80 frame of that width, clear inside.
    Gfx::TSprite* Hollow(uint32_t colour, int width = 2) {
        const auto picture = SpriteTests::Picture(80, 80, [colour, width](int x, int y) {
            return x < width || y < width || x >= 80 - width || y >= 80 - width ? colour : 0u;
        });
        return Sprites.emplace_back(SpriteTests::LoadSprite(Tools::EncodeSprite({picture}, {})))
            .get();
    }
    TUnit* AddUnit(TGroup& group, int prototype) {
        return group.AddUnit(TestSupport::MakeUnit(prototype), true, false);
    }
    // The window slid in over the group the player selected.
    void ShowGroup(TGroup* group) {
        World->Player(0).SelectObject(group);
        TickAt(1000, 0);
        TickAt(1000, 100);
    }
    // Pixels of the colour in a rectangle of the panel.
    int Count(uint32_t colour, int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = Top + top; y < Top + bottom; ++y)
            for (int x = Left + left; x < Left + right; ++x)
                n += At(x, y) == Packed(colour) ? 1 : 0;
        return n;
    }

    TestSupport::TTestGameData Data;
    std::unique_ptr<TestSupport::TTinyWorld> World;
    TGroupInfoWindow* Panel = nullptr; // the window system's
};

TEST_F(GroupPanelDrawing, AFullGroupShowsThreePanels) {
    TGroup* group = World->AddGroup(0, 3, 3);
    TUnit* hero = AddUnit(*group, Mage);
    hero->IsHero = 1;
    hero->Name = "Archmagister Hieronymus the Unreasonably Long-Named";
    hero->LearnSpell(SpellID);
    hero->Own.Value(ACTIONPOINTS) = 40;
    hero->Own.Experiences() = 50;
    hero->RecalculateStats(true);
    AddUnit(*group, Walker)->Name = "Walker";
    AddUnit(*group, Walker)->Name = "Scout";
    group->SplitMarks = {0, 1, 0};
    ShowGroup(group);
    Panel->Panel(2)->OwnerFrame = true;
    MoveTo(Left + 15 + 40, Top + 208 + 11 + 40); // over the third portrait
    DrawFrame();
    SaveFrame("group_panel_full");

    // The name ends before the bars: nothing but background right of its 90 pixels.
    EXPECT_GT(Count(Background, 105, 93, 126, 104), 0);
    EXPECT_EQ(Count(Background, 105, 93, 126, 104), 21 * 11);
    EXPECT_LT(Count(Background, 15, 93, 105, 104), 90 * 11) << "the name is drawn";
    // Hit points full, action points 40 of 80, mana full, experience half-way to 100:
    // the bars fill from the bottom (top y + 38, 46 high).
    EXPECT_EQ(Count(HitPoints, 130, 38, 138, 84), 8 * 46);
    EXPECT_EQ(Count(ActionPoints, 146, 38, 154, 84), 8 * 23);
    EXPECT_EQ(Count(BarFrame, 146, 38, 154, 61), 8 * 23);
    EXPECT_EQ(Count(Mana, 162, 38, 170, 84), 8 * 46);
    EXPECT_EQ(Count(Experience, 178, 38, 186, 84), 8 * 23);
    // The hero's spell book fills its button (96, 34)-(124, 62) between the portrait and
    // the bars, above the level box; the others have none.
    EXPECT_EQ(Count(Book, 96, 34, 124, 62), 28 * 28);
    EXPECT_EQ(Count(Book, 0, 0, 238, 312), 28 * 28);
    // The second unit's mark, every portrait's frame; the hovered third lit, in the
    // owner's colour underneath.
    EXPECT_EQ(Count(Mark, 17, 104 + 13, 27, 104 + 23), 10 * 10) << "inside the frame";
    EXPECT_EQ(Count(Mark, 15, 11, 27, 23), 0);
    EXPECT_EQ(At(Left + 15, Top + 50), Packed(Frame));
    EXPECT_EQ(At(Left + 15, Top + 208 + 50), Packed(Lit));
    EXPECT_GT(Count(RedFrame, 15, 208 + 11, 95, 208 + 91), 0)
        << "the owner frame under the lit one";
}

// Above its bar, the value and under it the maximum, centred on the bar; thousands as K
// once the maximum reaches a thousand.
TEST_F(GroupPanelDrawing, ABarShowsItsValueOverItsMaximum) {
    const Gfx::TFont& font = *Data2::GlobalData->UIFonts[2];
    const int height = font.CellHeight();
    const auto inkIn = [this](int left, int top, int right, int bottom) {
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                ink += At(x, y) != Paper ? 1 : 0;
        return ink;
    };
    const auto inkOf = [&](const char* text) {
        DrawOnPaper([&](Win32::IDirectDrawSurface7* back) {
            font.DrawString(back, 0, 0, nullptr, 0, text);
        });
        return inkIn(0, 0, 100, height);
    };
    constexpr int X = 300, Y = 200;
    const struct {
        int32_t Minimum, Value, Maximum;
        const char *Upper, *Lower;
    } cases[] = {
        {-1, 1200, 2500, "1K", "2K"},
        {-1, 17, 30, "17", "30"},
        {100, 150, 250, "150", "250"}, // experience: the points, those of the next level
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Upper);
        const int upper = inkOf(c.Upper), lower = inkOf(c.Lower);
        ASSERT_GT(upper, 0);
        DrawOnPaper([&](Win32::IDirectDrawSurface7* back) {
            DrawValueBar(back, CommonSprite(1104), X, c.Minimum, c.Value, c.Maximum, Y);
        });
        EXPECT_EQ(inkIn(X - 40, Y - 2 * height, X + 48, Y - height), upper);
        EXPECT_EQ(inkIn(X - 40, Y - height, X + 48, Y), lower);
        EXPECT_EQ(inkIn(0, 0, 800, Y - 2 * height), 0) << "nothing higher";
        // Centred on the bar: as much ink left of its middle as right, give or take a
        // glyph's lean.
        EXPECT_NEAR(inkIn(X - 40, Y - 2 * height, X + 4, Y),
                    inkIn(X + 4, Y - 2 * height, X + 48, Y), (upper + lower) / 4);
    }
}

// The numbers of the four bars side by side, as the game's panels show them: in the
// game's small print (DejaVu Sans Condensed, 11 pixels), light on the dark panel, and
// never touching: every row of numbers above the bars has four runs of text columns,
// at least three empty columns apart, inside the band between portrait and values.
TEST_F(GroupPanelDrawing, TheBarsNumbersReadLightOnThePanelAndNeverTouch) {
    Gfx::TFont& font = *Fonts.emplace_back(std::make_unique<Gfx::TFont>());
    Tools::TFontBuildOptions options;
    options.PixelSize = 11;
    Tools::BuildFont("/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf", options, font);
    font.ConvertToDisplayFormat(16, Gfx::IsDisplayRGB565);
    Data2::GlobalData->UIFonts[2] = &font;
    const int height = font.CellHeight();

    TUnitStats& wide = Data.AddUnitPrototype(3, "Colossus").Stats;
    TestSupport::SetStat(wide, HITPOINTS, 999);
    TestSupport::SetStat(wide, ACTIONPOINTS, 888);
    TestSupport::SetStat(wide, MANA, 999);
    TGroup* group = World->AddGroup(0, 3, 3);
    const struct {
        int16_t HitPoints, ActionPoints, Mana;
    } rows[] = {
        {9999, 8888, 9999}, // four digits over three, each
        {6, 888, 999},      // "6" beside three digits
        {999, 8, 2222},
    };
    std::vector<TUnit*> units;
    for (int i = 0; i < 3; ++i) {
        units.push_back(AddUnit(*group, 3));
        units.back()->Own.Experiences() = 950;
        units.back()->RecalculateStats(true);
    }
    ShowGroup(group);
    // The values as the effects of the moment leave them, over the maxima of the level.
    for (size_t i = 0; i < units.size(); ++i) {
        units[i]->Effective.Value(HITPOINTS) = rows[i].HitPoints;
        units[i]->Effective.Value(ACTIONPOINTS) = rows[i].ActionPoints;
        units[i]->Effective.Value(MANA) = rows[i].Mana;
    }
    DrawFrame();
    SaveFrame("group_panel_numbers");

    const uint16_t text = Packed(ValueBarNumberColour);
    for (int panel = 0; panel < 3; ++panel) {
        for (int line = 0; line < 2; ++line) {
            SCOPED_TRACE("panel " + std::to_string(panel) + (line ? ", maxima" : ", values"));
            const int top = 104 * panel + 38 - (2 - line) * height;
            std::vector<bool> inked(238, false);
            for (int y = top; y < top + height; ++y)
                for (int x = 0; x < 238; ++x)
                    if (At(Left + x, Top + y) == text)
                        inked[size_t(x)] = true;
            // Runs of text columns; a gap of fewer than three empty columns joins two.
            std::vector<std::pair<int, int>> runs;
            for (int x = 0; x < 238; ++x) {
                if (!inked[size_t(x)])
                    continue;
                if (!runs.empty() && x - runs.back().second <= 3)
                    runs.back().second = x;
                else
                    runs.emplace_back(x, x);
            }
            ASSERT_EQ(runs.size(), 4u) << "four numbers, none touching another";
            EXPECT_GE(runs.front().first, 100) << "right of the portrait";
            EXPECT_LT(runs.back().second, 208) << "left of the values";
            // Each about its own bar: pushed aside by at most a bar's spacing and a half.
            for (int bar = 0; bar < 4; ++bar) {
                const int centre = 134 + 16 * bar;
                EXPECT_NEAR((runs[size_t(bar)].first + runs[size_t(bar)].second) / 2, centre, 24)
                    << bar;
            }
        }
    }
    // Nothing of the numbers in the font's own dark ink.
    EXPECT_EQ(Count(0, 100, 0, 208, 38), 0);
}

// The numbers' colour stands out from the panel's plate and the bars' well by a contrast
// ratio of at least 4.5 (as for body text on screens).
TEST(ValueBarNumbers, TheirColourReadsOnThePanel) {
    const auto luminance = [](uint32_t rgb) {
        double sum = 0;
        const double weights[] = {0.2126, 0.7152, 0.0722};
        for (int c = 0; c < 3; ++c) {
            const double v = double(rgb >> (16 - 8 * c) & 0xFF) / 255;
            sum += weights[c] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    for (const uint32_t panel : {0x3A2A1Au, 0x2A1E12u, 0x20160Cu})
        EXPECT_GE((luminance(ValueBarNumberColour) + 0.05) / (luminance(panel) + 0.05), 4.5)
            << std::hex << panel;
}

// Columns as wide as four digits of the small print (24 pixels) beside bars 16 apart, in
// each layout's room: apart by the gap, in order, inside the room, and centred on their
// bars when narrow.
TEST(ValueBarNumbers, ColumnsKeepTheirGapInEveryLayout) {
    const struct {
        int32_t FirstCentre, Left, Right;
    } layouts[] = {{134, 100, 208}, {14, -4, 96}, {134, 99, 192}};
    for (const auto& layout : layouts) {
        std::vector<int32_t> centres;
        for (int bar = 0; bar < 4; ++bar)
            centres.push_back(layout.FirstCentre + 16 * bar);
        for (const std::vector<int32_t>& widths :
             {std::vector<int32_t>{24, 24, 24, 24}, std::vector<int32_t>{6, 18, 24, 6},
              std::vector<int32_t>{18, 18, 18, 18}, std::vector<int32_t>{6, 6, 6, 6}}) {
            SCOPED_TRACE(std::to_string(layout.FirstCentre) + " " + std::to_string(widths[2]));
            const std::vector<int32_t> lefts =
                ValueBarColumns(centres, widths, ValueBarNumberGap, layout.Left, layout.Right);
            ASSERT_EQ(lefts.size(), 4u);
            for (size_t i = 1; i < 4; ++i)
                EXPECT_GE(lefts[i] - (lefts[i - 1] + widths[i - 1]), ValueBarNumberGap) << i;
            const int32_t total =
                3 * ValueBarNumberGap + widths[0] + widths[1] + widths[2] + widths[3];
            if (total <= layout.Right - layout.Left) {
                EXPECT_GE(lefts[0], layout.Left);
                EXPECT_LE(lefts[3] + widths[3], layout.Right);
            }
        }
        // Narrow numbers stay centred on their bars.
        const std::vector<int32_t> lefts =
            ValueBarColumns(centres, {6, 6, 6, 6}, ValueBarNumberGap, layout.Left, layout.Right);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(lefts[i], centres[i] - 3) << i;
    }
}

TEST_F(GroupPanelDrawing, TheSpellBookLightsUpExactlyWhereItIsDrawn) {
    TGroup* group = World->AddGroup(0, 3, 3);
    TUnit* mage = AddUnit(*group, Mage);
    mage->LearnSpell(SpellID);
    ShowGroup(group);
    const struct {
        int X, Y;
        bool Lit;
    } cases[] = {{96, 34, true},   {123, 61, true},  {110, 48, true}, {95, 48, false},
                 {124, 48, false}, {110, 33, false}, {110, 62, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.X) + ", " + std::to_string(c.Y));
        MoveTo(Left + c.X, Top + c.Y);
        DrawFrame();
        EXPECT_EQ(Count(Lit, 96, 34, 124, 62), c.Lit ? 28 * 28 : 0);
        EXPECT_EQ(Count(Book, 96, 34, 124, 62), c.Lit ? 0 : 28 * 28);
    }
    // The level shows in its box below the book, the hit points' bar whole beside it.
    EXPECT_GT(Count(0, 101, 63, 127, 79), 0);
    EXPECT_EQ(Count(HitPoints, 130, 38, 138, 84), 8 * 46);
}

TEST_F(GroupPanelDrawing, AUnitsNameShowsWholeAboveTheNextRow) {
    TGroup* group = World->AddGroup(0, 3, 3);
    for (int i = 0; i < 2; ++i)
        AddUnit(*group, Walker)->Name = "Knight";
    ShowGroup(group);
    // The name's ink drawn alone on the paper, descender included.
    const Gfx::TFont& font = *Data2::GlobalData->UIFonts[2];
    DrawOnPaper([&font](Win32::IDirectDrawSurface7* back) {
        font.DrawString(back, 0, 0, nullptr, 0, "Knight");
    });
    int ink = 0;
    for (int y = 0; y < font.CellHeight(); ++y)
        for (int x = 0; x < 90; ++x)
            ink += At(x, y) == 0 ? 1 : 0;
    ASSERT_GT(ink, 0);
    DrawFrame();
    // Between the portrait and the next row (or the window's end), all of it.
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(Count(0, 15, 104 * row + 91, 105, 104 * row + 104), ink) << "row " << row;
}

TEST_F(GroupPanelDrawing, EmptySlotsShowNothing) {
    TGroup* group = World->AddGroup(0, 3, 3);
    AddUnit(*group, Walker)->Name = "Walker";
    ShowGroup(group);
    DrawFrame();
    SaveFrame("group_panel_one");
    EXPECT_EQ(Panel->Height(), 104);
    EXPECT_GT(Count(Background, 0, 0, 238, 104), 238 * 104 / 2);
    // Below the one panel the paper shows: the empty slots draw nothing.
    EXPECT_EQ(Count(Background, 0, 114, 238, 312), 0);
    EXPECT_EQ(At(Left + 100, Top + 200), Paper);

    // A group without units: the window holds no row and draws nothing.
    TGroup* empty = World->AddGroup(0, 5, 5);
    World->Player(0).SelectObject(empty);
    TickAt(2000, 0);
    DrawFrame();
    EXPECT_EQ(Panel->Height(), 0);
    EXPECT_EQ(Count(Background, 0, 0, 238, 312), 0);
}

TEST_F(GroupPanelDrawing, TheFightDialogsSidesHaveTheirOwnLayouts) {
    Use(1061, MakeSprite(195, 132, 1, Background));
    Use(1062, MakeSprite(194, 132, 1, Background));
    TGroup* group = World->AddGroup(0, 3, 3);
    TUnit* unit = AddUnit(*group, Walker);
    unit->Name = "Walker";
    DXWin::TDXWindow* window = MakeWindow(0, 300, 800, 140);
    auto* left = new TUnitInfoControl(window, window, ulFightLeft, DXWin::csVisible);
    auto* right = new TUnitInfoControl(window, window, ulFightRight, DXWin::csVisible);
    left->SetPosition(20, 0);
    right->SetPosition(400, 0);
    left->SetUnit(unit);
    right->SetUnit(unit);
    DrawFrame();
    SaveFrame("unit_panels_fight");
    // The left side's background starts 6 pixels before it; its bars at x + 10, the
    // right side's at x + 130, both full of hit points from y + 38.
    EXPECT_EQ(At(14, 300 + 5), Packed(Background));
    EXPECT_EQ(At(13, 300 + 5), Paper);
    const int bar = 8 * 46;
    EXPECT_EQ(Count(HitPoints, 20 + 10 - Left, 300 + 38 - Top, 20 + 18 - Left, 300 + 84 - Top),
              bar);
    EXPECT_EQ(Count(HitPoints, 400 + 130 - Left, 300 + 38 - Top, 400 + 138 - Left, 300 + 84 - Top),
              bar);
    EXPECT_EQ(left->PortraitButton()->GetScreenRect().left, 20 + 100);
    EXPECT_EQ(right->PortraitButton()->GetScreenRect().left, 400 + 15);
}

} // namespace
