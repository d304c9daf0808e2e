// The fight dialog's window: its panels and buttons, made once for the whole game.
#include "ui/screens/FightDialog.h"

#include "engine/widgets/DXButton.h"
#include "game/spells/SpellVisual.h"
#include "game/world/data/GlobalData.h"
#include "game/world/scenario/Scenario.h"
#include "ui/game/ButtonSprite.h"
#include "ui/game/Game.h"
#include "ui/game/UnitInfoControl.h"
#include "ui/widgets/WidgetArt.h"

namespace Main {

namespace {

// Builds the fight window once: an 800 by 600 dialog with one info panel per battle slot,
// attackers down the left edge and defenders down the right, plus three buttons under the field.
// Each panel's portrait, spellbook and hover are wired to the command handlers. A portrait click
// is replayed through MouseDown at the fighter's position, so it follows exactly the rules of a
// click on the field. The destructor releases sprites and spells in the order the global data
// needs.
constexpr int PanelTop = 200, PanelStep = 140;
constexpr int ButtonSize = 60, ButtonY = 540;
constexpr int LeftSheetX = 240, RightSheetX = 20, SheetY = 20;

// Common sprites of the three buttons, normal and lit.
constexpr int AutoSprite = 1044, FleeSprite = 1045, AcceptSprite = 1046;
// The lit sprite is three entries after the normal one, so the Auto button's 1044 lights as 1047.
constexpr int LitOffset = 3;

} // namespace

TFightDialog::TFightDialog(DXWin::TDXWindowSystem* windowSystem, TGame& game)
    : TVRNWindow(windowSystem, 0x110000, 0), Fight(*game.Fight), FGame(game) {
    SetSize(800, 600);
    const THotkeyTable& keys = game.Hotkeys();
    for (int slot = 0; slot < GameData::BattleSlotCount; ++slot) {
        const bool left = slot < GameData::FirstDefenderSlot;
        const TUnitInfoLayout layout = left ? ulFightLeft : ulFightRight;
        auto* panel = new TUnitInfoControl(this, this, layout, DXWin::csEnabled | DXWin::csVisible);
        const Win32::SIZE size = TUnitInfoControl::SizeOf(layout);
        // The first defender slot is row 0 on the right.
        const int row = left ? slot : slot - GameData::FirstDefenderSlot;
        // Right panels sit flush with the right edge, and each panel is centred vertically on
        // PanelTop plus PanelStep per row: row 2 centres at 480.
        panel->SetPosition(left ? 0 : 800 - size.cx, PanelTop + PanelStep * row - size.cy / 2);
        panel->SetFacePosition(left ? LeftSheetX : RightSheetX, SheetY);
        panel->PortraitButton()->SetHint(
            MakeHotkeyCaption(keys[size_t(hkFightSelectUnit + slot)], "Select unit"));
        panel->SpellbookButton()->SetHint(
            MakeHotkeyCaption(keys[size_t(hkFightSpellbook)], "Spellbook"));
        // A portrait click is a left click on the fighter it shows.
        panel->PortraitButton()->OnClick = [this, slot](DXWin::TDXControl*) {
            // Read at click time, so the click lands where the fighter stands now.
            const TUnitData& unit = Units[size_t(slot)];
            MouseDown(DXWin::mbLeft, 0, FieldLeft + unit.X, FieldTop + unit.Y);
        };
        panel->SpellbookButton()->OnClick = [this, slot](DXWin::TDXControl*) { ChooseSpell(slot); };
        panel->PortraitButton()->OnMouseMove = [this, slot](DXWin::TShiftState, int, int) {
            SetHoverSlot(slot);
        };
        panel->SetOnSelect(
            [this, slot, left](Win32::IDirectDrawSurface7* target, const Win32::RECT& portrait) {
                // Beside the portrait, outside it: clipped to the dialog, not the portrait.
                DrawBadge(target, GetScreenRect(), slot,
                          left ? portrait.left - 21 : portrait.left + 90, portrait.top + 5);
            });
        Panels[size_t(slot)] = panel;
    }

    // The helper captures keys by reference and is used only inside this constructor; each draw
    // handler keeps its own button and sprite.
    const auto makeButton = [&](int x, int key, const char* hint, int sprite) {
        auto* button = new DXWin::TDXButton(this, this, 0);
        button->SetPosition(x, ButtonY);
        button->SetSize(ButtonSize, ButtonSize);
        button->SetHint(MakeHotkeyCaption(keys[size_t(key)], hint));
        button->OnDraw = [button, sprite](Win32::IDirectDrawSurface7* target,
                                          const Win32::RECT& bounds) {
            // A disabled button draws nothing, so the buttons ShowButton hides also vanish from
            // the picture.
            if (button->Enabled())
                DrawButtonSprite(*button, CommonSprite(sprite), CommonSprite(sprite + LitOffset),
                                 target, bounds);
        };
        return button;
    };
    // At width 60 the buttons leave 40-pixel gaps between them.
    AutoButton = makeButton(270, hkFightAutomatic, "Assign commands automatically", AutoSprite);
    FleeButton = makeButton(370, hkFightFlee, "Flee from fight", FleeSprite);
    AcceptButton = makeButton(470, hkFightAccept, "Accept current commands", AcceptSprite);
    AutoButton->OnClick = [this](DXWin::TDXControl*) { AssignAutomatically(); };
    FleeButton->OnClick = [this](DXWin::TDXControl*) { Flee(); };
    AcceptButton->OnClick = [this](DXWin::TDXControl*) { Accept(); };

    // The battle starts empty until a fight is set up.
    Battle.Reset();
}

TFightDialog::~TFightDialog() {
    ReleaseSprites();
    Sounds.clear();
    StatusText.clear();
    // The spells give their sprites back while the global data still exists.
    CurrentSpell.reset();
    PreparedSpell.reset();
}

} // namespace Main
