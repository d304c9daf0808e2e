// The in-game controller: one object for the run. It owns the running scenario and the
// game screens, starts scenarios, drives the turns, executes the players' posted
// actions on the main thread, keeps the message line and plays the map and battle music.
#pragma once

#include "engine/graphics/BlendedTiles.h"
#include "game/session/FightScreen.h"
#include "game/session/GameParams.h"
#include "game/session/NetworkEnd.h"
#include "game/session/Session.h"
#include "game/session/TownScreen.h"
#include "game/world/scenario/Transfer.h"
#include "platform/classlib/AnsiString.h"
#include "ui/game/Hotkeys.h"
#include "ui/game/SavedGames.h"
#include "ui/widgets/GameView.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace DPFrame {
class TDPFramework;
}
namespace GameData {
class TConversation;
class TConversationList;
class TGroup;
class TScenario;
class TScenarioConversation;
class TPeerNetwork;
class TUnit;
class TPlayer;
struct TPlayerAction;
} // namespace GameData
namespace DXWin {
class TDXWindowSystem;
}
namespace Win32 {
class IDirectDrawSurface7;
}

namespace Main {

class TMapWindow;
class TSmallMapWindow;
class TButtonWindow;
class TGroupInfoWindow;
class TUnitDetailWindow;
class TTalkDialog;
enum class TGameScreen : uint8_t;

// The pages of the main menu.
enum TMenuPage : int32_t {
    mpMain = 0,
    mpSave = 1,
    mpLoad = 2,
    mpOptions = 3,
    mpConnection = 4,
    mpSessions = 5,
    mpLobby = 6,
    mpScenarios = 7
};

// The screens of the libraries above this one, which the program installs when it
// creates the game; one not installed is reported as missing.
struct TScreenOpeners {
    // Shows the encyclopedia of the creatures that player has met, modally.
    std::function<void(const GameData::TPlayer* viewer)> CreaturePedia;
    // Rolls the briefing up in the scenario book until it has passed or is dismissed;
    // the game object's own book unless replaced.
    std::function<void(const ClassLib::AnsiString& caption, const ClassLib::AnsiString& text)>
        ScenarioBook;
    // Lets the player choose, modally, which units carried over join the scenario.
    std::function<void(GameData::TScenario& scenario, GameData::TTransfer& transfer)>
        TransferWindow;
    // Opens the main menu on the page; the game has stopped for it.
    std::function<void(TMenuPage page)> MainMenu;
    // The credits after the last level, modal.
    std::function<void()> Credits;
    // Runs the task on a worker behind the loading screen and raises what it raised;
    // without one the task runs at once.
    std::function<void(const std::function<void()>& task)> LoadingTask;
    // Plays the video of that name from the "Video" folder, modal; none is skipped.
    std::function<void(const char* name)> Video;
    // Copies the screen into the game's Thumbnail before a save; without one the
    // thumbnail stays as it is.
    std::function<void()> CaptureThumbnail;
    // Tells the player the text and waits until it is dismissed; without one the game
    // shows it on a parchment dialog of its own.
    std::function<void(const ClassLib::AnsiString& text)> InfoDialog;
};

// Why a network game ended, told once it has closed.
using GameSession::ConnectionLostMessage;
using GameSession::OutOfStepMessage;

class TGame : public TGameView, private GameSession::TSessionScreens {
public:
    explicit TGame(DXWin::TDXWindowSystem* windowSystem);
    ~TGame() override;
    TGame(const TGame&) = delete;
    TGame& operator=(const TGame&) = delete;

    void Init();
    void Done();

    // Scenarios.
    // Reads the scenario file from the "scenario" archive into a new scenario with the
    // game's services; touches nothing of the running game, so a loading-screen task
    // may run it.
    std::unique_ptr<GameData::TScenario> ReadScenario(const ClassLib::AnsiString& name) const;
    // Main thread: closes the running game and makes the scenario read from the file
    // the game's.
    void LoadScenario(const ClassLib::AnsiString& name, int32_t level);
    // Main thread: closes the running game and makes a scenario read before the game's.
    void AdoptScenario(std::unique_ptr<GameData::TScenario> scenario, int32_t level);
    // The loading screen's task between levels: reads the next level into a scenario of
    // its own; the main thread takes it over with TakeNextLevel once the task returns.
    void LoadNextLevel();
    // False when no next level was read.
    bool TakeNextLevel();
    void StartGame(const GameSession::TGameParams& params);
    void CloseGame();
    void ShowBriefing();
    void StartTurn();

    // Once per fixed update tick; once per rendered frame.
    void Update();
    // Whether the ticks before the next frame may run late, together with it: only while
    // nobody but the person here hands the ticks actions to carry out.
    bool TicksMayWait() const;
    void Draw(Win32::IDirectDrawSurface7* target);
    void HandleMessage(uint32_t message);

    void ShowMessage(const ClassLib::AnsiString& text) override;
    void ReportLevelUps();

    void ShowMapScreen();
    void HideMapScreen();
    void Activate();
    void Deactivate();
    void StopSounds();
    void PlayBattleMusic();
    // A battle piece from its start, the map music's place kept for after the fight.
    void PlayBattleTrack();
    void ScheduleMusicResume();

    void ReleaseSurfaces();
    void RecreateSurfaces();
    void RestoreSurfaces();

    // The save and load pages only while a game of this machine's own runs (never a
    // network game); the others always. OpenMainMenu does nothing for a page refused.
    bool MayOpenMenuPage(TMenuPage page) const;
    // Played with other machines, as a side or as a spectator.
    bool IsNetworkGame() const {
        return Mode == GameSession::gmNetwork || Mode == GameSession::gmSpectator;
    }
    void OpenMainMenu(TMenuPage page);
    // The main menu over a screen that stands in place of the map (a fight), which the
    // caller has put away: when the game goes on, returnTo brings it back instead of the
    // map. False, with nothing opened, when the program has no menu.
    bool OpenMainMenuOver(std::function<void()> returnTo);
    void OpenCreaturePedia();
    void OpenTransferWindow();
    // The unit sheet for the unit with its top-left corner at (x, y), modal.
    void ShowUnitSheet(GameData::TUnit* unit, int x, int y);

    // The executor of every player action, local, computer or remote: the session's; a
    // game that has lost its peers closes.
    void ExecuteAction();
    // The rules of the game in play; made for the scenario held on first use.
    GameSession::TSession& Session();

    // The story between turns and the end of the scenario.
    void ProcessConversations();
    // Plays the conversation page by page for the group (null for none); a fault in its
    // text ends it with a line in the log, ready to play again.
    void RunConversation(GameData::TConversation& conversation, GameData::TGroup* group);
    // The page said, with the chosen answer's block only (0: none), goes to the
    // conversation log of the player on turn.
    void AddTextToNotes(const ClassLib::AnsiString& text, int32_t answer);
    void RemoveConversation(GameData::TConversationList& list,
                            GameData::TScenarioConversation& conversation);
    // Ends the scenario for the winner's index once no action runs any longer.
    void RequestScenarioEnd(int32_t winner);
    // The winner whose end waits for the running action and conversation; -1 when none.
    int32_t PendingWinner() const { return FSession ? FSession->PendingWinner() : -1; }
    void FinishScenario(int32_t winner);
    void OpenDiary();

    // Saved games, by file name in the save folder. Saving changes nothing of the
    // running game; a failure is told on the message line, the old file stays, and
    // the result is false.
    bool SaveGame(const ClassLib::AnsiString& name, bool levelStart, bool transfer);
    // The whole file is read and checked behind the loading screen before the running
    // game is closed; a file that is not a whole saved game of the campaign leaves the
    // game as it was and gives false, with what the player is told (the file and what is
    // wrong) in error when given, and in the log. A level-start save is left for the
    // caller's StartGame; any other is bound to the screens.
    bool LoadGame(const ClassLib::AnsiString& name, ClassLib::AnsiString* error = nullptr);
    // "autosave.sav", rewritten at the start of each local turn of a single-player game.
    void Autosave();
    // "auto%02d.sav" of the level beginning, with the units carried over from level 3 on.
    void SaveLevelAutosave();
    // A conversation plays: the game takes no action but its answers.
    bool Talking() const { return FSession && FSession->Talking(); }

    // The text shown modally through Screens.InfoDialog.
    void TellPlayer(const ClassLib::AnsiString& text);

    // Screens that do not exist yet: a line on the message line saying so (for the
    // viewing player's own doings).
    void ReportMissingScreen(TGameScreen screen);

    void ReadSettings();
    void WriteSettings();

    // 0x00RRGGBB of the player on turn; 0 without a scenario.
    uint32_t CurrentPlayerColor() const override;
    bool HoldsScenario() const override { return Scenario != nullptr; }

    // The colour of a player number from the game's player colour table.
    static uint32_t PlayerColor(int32_t playerIndex);

    DXWin::TDXWindowSystem* WindowSystem() const { return FWindowSystem; }
    TMapWindow* MapWindow() const { return FMapWindow; }
    TSmallMapWindow* SmallMap() const { return FSmallMap; }
    TButtonWindow* CommandBar() const { return FCommandBar; }
    TGroupInfoWindow* GroupPanel() const { return FGroupPanel; }
    TUnitDetailWindow* UnitSheet() const { return FUnitSheet; }
    const THotkeyTable& Hotkeys() const { return FHotkeys; }
    const std::deque<ClassLib::AnsiString>& Messages() const { return FMessages; }
    // The services every scenario the game loads is given (sounds, settings, spell
    // effects, planners, the scripting library's quests and conversations, the network).
    GameData::TScenario& Services() const { return *FServices; }
    // The scenarios the game loads from now on play a network game over the DirectPlay
    // framework (not owned: the main menu closes a game playing over it before it goes),
    // or, with null, a local one.
    void UseNetwork(DPFrame::TDPFramework* framework);

    bool Active = false;
    std::unique_ptr<GameData::TScenario> Scenario;
    uint32_t MusicPosition = 0;
    bool MusicResumePending = false;
    uint32_t MusicResumeTime = 0;
    // Chosen in the group panel, used and cleared by the map window.
    int32_t SpellBeingTargeted = 0;
    int32_t Caster = 0; // slot of the casting unit in the active group
    int32_t MessageLines = 4;
    int32_t LastResult = 0;
    bool MessageLineVisible = true;
    int32_t MessageScroll = 0;
    uint32_t LastMessageTick = 0;
    int32_t Level = 0;
    GameData::TTransfer Transfer;
    bool AutosavePending = false;
    GameSession::TGameMode Mode = GameSession::gmSingle;
    // The scenario came from a saved game and was not started afresh.
    bool Loaded = false;
    // Told each time a level has loaded and is about to run: started (a new level, the
    // next one, a level's start save; before its briefing) or loaded from a save.
    std::function<void()> OnLevelLoaded;
    TScreenOpeners Screens;
    // The one fight of the game's sessions, which the fight screen shows: it outlives them
    // and the screen.
    const std::unique_ptr<GameSession::TFight> Fight;
    // The fight screen the program installs; fights are refused without one.
    std::unique_ptr<GameSession::TFightScreen> FightDialog;
    // The picture the next save stores, as the program's CaptureThumbnail last took it.
    std::array<uint8_t, ThumbnailBytes> Thumbnail{};
    // Told of every action the game executes, after it ran (tools that watch play).
    std::function<void(const GameData::TPlayer&, const GameData::TPlayerAction&)> ActionExecuted;
    // Told of every action the game is about to execute, once it passed the checks
    // (tools that save or measure the game at a given action).
    std::function<void(const GameData::TPlayer&, const GameData::TPlayerAction&)> ActionDue;
    // The town window the program installs; the town's rules run without one, and it shows
    // them to the player who sits here.
    std::unique_ptr<GameSession::TTownScreen> TownWindow;
    // The page of the conversation playing, while it waits for its answer; the window
    // system owns it.
    TTalkDialog* TalkDialog = nullptr;

private:
    // What the session tells the screens (GameSessionScreens.cpp).
    // The briefing, then the map screens.
    void GameStarted() override;
    void TurnBeginning(GameData::TPlayer& player) override;
    void TurnBegun(GameData::TPlayer& player) override;
    void TurnEnded(GameData::TPlayer& player) override;
    bool ShowSelection(GameData::TPlayer& player, const GameData::TMapObject& object) override;
    void TownEntered(GameData::TCity& town) override;
    void ReportDone(GameData::TPlayer& player, bool scenarioEnds) override;
    // The page shown modally until it is answered or closed.
    bool ShowTalkPage(const GameData::TConversation& conversation, const ClassLib::AnsiString& text,
                      const GameData::TUnit* leader) override;
    void PageAnswered(int32_t answer) override;
    // Runs the loop until the scripted movements of a conversation have finished.
    bool WaitForAnimations() override;
    void ClosePage() override;
    // Says the outcome of the last action on the message line.
    void BeforeAction(GameData::TPlayer& player) override;
    // The game has lost its peers: it closes and the player is told why.
    void CloseForLostConnection();

    // The session is closed with its game; one still running an action lives on, with
    // the scenario when asked, until the action has returned.
    void CloseSession(bool withScenario);
    void FreeRetiredSessions();
    void ShowActionResult(const GameData::TPlayer& player, int32_t result);
    void ScrollMessages();
    void ResumeMapMusicWhenDue();
    void PlayMapMusic(int32_t position);
    void BindScreens(GameData::TScenario* scenario);
    bool ReadNextLevelBehindLoadingScreen();
    void ShowCredits();
    void PlayVideo(const char* name);
    void PlayBriefingMusic();

    DXWin::TDXWindowSystem* FWindowSystem;
    // The peer links' network side over the framework UseNetwork was given.
    std::unique_ptr<GameData::TPeerNetwork> FNetwork;
    std::unique_ptr<GameData::TScenario> FServices;
    // Read by the loading screen's task, taken over on the main thread.
    std::unique_ptr<GameData::TScenario> FNextScenario;
    int32_t FNextLevel = 0;
    std::unique_ptr<GameSession::TSession> FSession;
    struct TRetiredSession {
        std::unique_ptr<GameSession::TSession> Session;
        std::unique_ptr<GameData::TScenario> Scenario;
    };
    std::vector<TRetiredSession> FRetiredSessions;
    std::deque<ClassLib::AnsiString> FMessages;
    // The message line's backdrop as the device stretches it, blended anew each frame.
    Gfx::TBlendedTiles FMessageBackdrop;
    // The screens belong to the window system, which deletes them; Done takes them
    // back out of it so that they go with the game.
    TMapWindow* FMapWindow = nullptr;
    TSmallMapWindow* FSmallMap = nullptr;
    TButtonWindow* FCommandBar = nullptr;
    TGroupInfoWindow* FGroupPanel = nullptr;
    TUnitDetailWindow* FUnitSheet = nullptr;
    THotkeyTable FHotkeys{};
    // Set while the menu stands over a screen other than the map; Activate runs it.
    std::function<void()> FReturnTo;
};

// The one game object of the run; null before CreateGame and after DestroyGame.
extern std::unique_ptr<TGame> Game;

} // namespace Main
