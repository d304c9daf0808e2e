// The town screen, shown in place of the map while the group of the player at this
// machine stands in a town: the town's picture, the gate group, the defender rows, the
// other units, the buttons of the town's buildings and, with a building open, that
// merchant's panel. Every change is posted as a player action; the handlers below carry
// the actions out for every player alike and touch this machine's screen only for the
// player who sits here.
#pragma once

#include "game/session/TownScreen.h"
#include "ui/screens/SpellListBox.h"
#include "ui/widgets/VRNWindow.h"

#include <array>
#include <cstdint>

namespace DXWin {
class TDXButton;
class TDXGroup;
class TDXScrollBar;
} // namespace DXWin
namespace GameData {
class TCity;
class TGroup;
class TMerchant;
class TPlayer;
class TScenario;
class TUnit;
} // namespace GameData
namespace Gfx {
class TFont;
class TSprite;
} // namespace Gfx

namespace Main {

class TFaceControl;
class TGame;
class TMenuButton;
class TSpriteButton;
class TSpriteScrollBar;
class TTextLabel;

// The town's places as TCity::MoveUnit numbers them; the panels are laid out by them.
enum TCityPanel : int32_t {
    cpnNone = -1,
    cpnGateGroup = 0,
    cpnDefenders = 1,
    cpnOtherUnits = 2,
    cpnCivilians = 3,
};

// The open merchant; the town's two houses (4 and 5) open no panel.
enum TOpenMerchant : int32_t {
    omNone = -1,
    omInn = 0,
    omMage = 1,
    omBattleMaster = 2,
    omHerbalist = 3,
};

constexpr int CityBuildingCount = 6;
constexpr int CityListPanels = 3; // defenders, other units, civilians

class TCityWindow : public TVRNWindow, public GameSession::TTownScreen {
public:
    TCityWindow(DXWin::TDXWindowSystem* windowSystem, TGame& game);
    ~TCityWindow() override;

    // The town actions' handlers: they carry out the town's rules, which tell this
    // window what changed (CityWindow.cpp; VisitMerchant and ApplyPurchase in
    // CityMerchants.cpp). False, changing nothing, when the rules refuse.
    void EnterCity(GameData::TCity* town, GameData::TGroup* group);
    void LeaveCity();
    bool ApplyMoveUnit(int32_t from, int32_t unitID, int32_t to, int32_t row);
    bool VisitMerchant(int32_t building);
    bool ApplyPurchase(int32_t kind, int32_t unitID, int32_t player, int32_t item);

    // TTownScreen: what the rules tell the screen.
    void SetScenario(GameData::TScenario* scenario) override;
    void TownEntered(GameData::TCity& town) override;
    void TownLeft() override;
    void TownUnitsMoved() override;
    void MerchantVisited(int32_t building) override;
    void PurchaseMade(uint32_t kind) override;
    GameData::TCity* Town() const override { return FCity; }
    void PaintBackdrop() override;

    // The town view (CityWindow.cpp).
    void ArrangeBuildingButtons() override;
    void LayOutPanels();
    void SelectUnit(GameData::TUnit* unit);
    // The unit that buildings and purchases act on: a gate-group unit, or null. A unit
    // that left the gate group, or the game, is selected no longer.
    GameData::TUnit* SelectedUnit() const;
    // The player on turn when it sits at this machine; null otherwise.
    GameData::TPlayer* LocalPlayer() const;
    // The unit shown in a cell of a panel; null for an empty cell.
    GameData::TUnit* UnitAt(int panel, int row, int column) const;

    // Mouse and keys (CityInput.cpp).
    void MouseDown(int button, DXWin::TShiftState shift, int x, int y) override;
    void MouseMove(DXWin::TShiftState shift, int x, int y) override;
    void MouseUp(int button, DXWin::TShiftState shift, int x, int y) override;
    void DblClick(int button, DXWin::TShiftState shift, int x, int y) override;
    void KeyDown(Win32::WPARAM& key, DXWin::TShiftState shift) override;
    // The "LEAVE" button and Escape: leave the town, or close the open merchant.
    void LeavePressed();
    void BuildingPressed(int building);

    // Drawing (CityDrawing.cpp).
    void Draw(Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) override;
    void DrawCell(int panel, int row, int column, const Win32::RECT& rect,
                  Win32::IDirectDrawSurface7* target);
    // Takes the town's pictures, sprites and fonts, giving back any held first.
    void AcquireSprites();
    void ReleaseSprites();
    // A portrait's frame in the colour of the unit's player.
    Gfx::TSprite* CellFrame(int panel, const GameData::TUnit& unit) const;

    // Merchants (CityMerchants.cpp).
    void CloseMerchant();
    void UpdatePanels();
    void RefreshInnPanel();
    void RefreshMagePanel();
    void RefreshBattleMasterPanel();
    void RefreshHerbalistPanel();
    // The open merchant's panel, when one is open.
    void RefreshMerchantPanel();
    // The offer table of a merchant's 64 prices.
    static void BuildOffers(const std::array<uint32_t, 64>& prices, TOfferTable& offers);

    // Purchase checks, one per button (CityPurchaseChecks.cpp): the town's own checks; a
    // failing one says why on the message line and posts nothing.
    void TryHire();
    void TryBuyDrink();
    void TryRestoreMana();
    void TryBuySpell();
    void TryTrainSkill();
    void TryHeal();
    void TryBuyAbility();

    TGame& Game() const { return FGame; }
    GameData::TScenario* Scenario() const { return FScenario; }

    // Expanded (all rows) or collapsed (one row), by defenders, other units, civilians.
    std::array<bool, CityListPanels> Expanded{};
    // Press and drag.
    bool PressPending = false;
    bool Dragging = false;
    GameData::TUnit* PressedUnit = nullptr;
    int32_t PressX = 0, PressY = 0;
    int32_t GrabX = 0, GrabY = 0;
    int32_t PressPanel = cpnNone;
    // The mouse's last window position, for hovered cells and the dragged unit.
    int32_t MouseX = -1, MouseY = -1;
    int32_t OpenMerchant = omNone;
    int32_t HireCandidate = 0;
    TOfferTable SpellOffers, SkillOffers, AbilityOffers;

    // Controls; the window owns them through its children.
    TMenuButton* LeaveButton = nullptr;
    TMenuButton* GoldDisplay = nullptr;
    TFaceControl* GateGroupPanel = nullptr;
    TFaceControl* DefendersPanel = nullptr;
    TFaceControl* OtherUnitsPanel = nullptr;
    TFaceControl* CiviliansPanel = nullptr;
    // By defenders, other units, civilians; then the buildings' container.
    std::array<DXWin::TDXGroup*, CityListPanels + 1> Containers{};
    std::array<TSpriteButton*, CityListPanels> ExpandButtons{};
    std::array<TSpriteScrollBar*, CityListPanels> PanelScrollBars{};
    std::array<TMenuButton*, CityBuildingCount> BuildingButtons{};
    std::array<TTextLabel*, CityBuildingCount> BuildingLabels{};
    // The merchant view: price label, the merchant's own button, the buy button.
    TMenuButton* PriceLabel = nullptr;
    TMenuButton* MerchantButton = nullptr;
    TMenuButton* BuyButton = nullptr;
    // The inn's hire grid and the three lists, each with its scroll bar.
    TFaceControl* HireGrid = nullptr;
    TSpriteScrollBar* HireScrollBar = nullptr;
    TSpellListBox* SpellList = nullptr;
    TSpellListBox* SkillList = nullptr;
    TSpellListBox* AbilityList = nullptr;

    // Held while the town is open.
    Gfx::TSprite* TownPicture = nullptr;
    Gfx::TSprite* BuildingPicture = nullptr;
    Gfx::TSprite* MerchantPicture = nullptr;
    std::array<Gfx::TSprite*, CityBuildingCount> ButtonPictures{};

private:
    // The merchant view's controls and lists (CityMerchants.cpp), made by the constructor.
    void CreateMerchantControls();
    // The merchant of a building 0..5 of the shown town.
    const GameData::TMerchant* Building(int building) const;
    // After a drag or double click takes the selected unit out of the gate group.
    void SelectOtherGateUnit(const GameData::TUnit* leaving);
    // Back to idle: no press pending, nothing dragged.
    void ClearPress();
    // The rows a list panel shows when expanded (at least one).
    int PanelRows(int panel) const;
    // The panel and cell under a window point; cpnNone outside every shown panel.
    int PanelAt(int x, int y, int& row, int& column) const;
    TFaceControl* PanelControl(int panel) const;
    // Whether a panel and its container are shown and take input.
    bool PanelUsable(int panel) const;
    // The drop of the dragged unit onto the cell under (x, y), as an action posted.
    void Drop(int x, int y);
    void PostMove(int32_t from, const GameData::TUnit& unit, int32_t to, int32_t row);
    // Whether the town's rules let the player on turn make the move.
    bool MayMove(int32_t from, const GameData::TUnit& unit, int32_t to, int32_t row) const;
    // Whether the player on turn may press the unit of that panel.
    bool MayPress(int panel, const GameData::TUnit& unit) const;
    bool OwnsTown() const;
    // The local player while no posted action waits for its result; null otherwise.
    GameData::TPlayer* CommandingPlayer() const;

    // The merchants' own (CityMerchants.cpp, CityPurchaseChecks.cpp).
    // The town whose gate group the player on turn has entered; null when none. The
    // purchases read it from the shared game, never from what this screen shows.
    GameData::TCity* EnteredTown() const;
    // The player on turn for a purchase check at this screen; null when the screen
    // takes no command now.
    GameData::TPlayer* Buyer() const;
    // The gold of the player on turn, as the screen shows it and judges offers by.
    int64_t ShownGold() const;
    void DrawHireCell(int row, int column, const Win32::RECT& rect,
                      Win32::IDirectDrawSurface7* target);
    void HireGridMouseDown(int button, int x, int y);
    void TakeBuildingPictures(const GameData::TMerchant& merchant, bool portrait);
    void ReleaseBuildingPictures();
    // The offer on the list's selected row; null when there is none.
    static const TOfferTable::TOffer* ChosenOffer(const TSpellListBox& list);
    // Whether the town sells the purchase for the unit to the player on turn, gold aside,
    // and at what price.
    bool Offers(uint32_t kind, const GameData::TUnit& unit, int64_t& price) const;
    // Posts the purchase when the town's checks pass, else tells why.
    void OfferPurchase(uint32_t kind, const GameData::TUnit& unit, uint32_t item);
    // Keeps the selection on the gate group after its units changed: its first unit
    // when the selected one is gone.
    void KeepSelectionAtGate();
    // Sets the selection without refreshing the panels.
    void SetSelection(const GameData::TUnit* unit);

    TGame& FGame;
    GameData::TScenario* FScenario = nullptr;
    // The selected unit by its identifier, so that a unit a conversation or a fight
    // takes away is never reached through a stale pointer; 0 for none.
    uint32_t FSelectedID = 0;
    GameData::TCity* FCity = nullptr;
};

} // namespace Main
