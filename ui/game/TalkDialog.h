// One page of a conversation on a parchment scroll: the speaker's face and name on the
// left, the page's text and one clickable line per answer. The dialog never answers
// itself: a local person's click or key is posted as acConversationChoice to the player
// on turn, and the action's execution hands the answer back through SetAnswer, so that
// every machine of a networked game sees it. A computer player's answer is the game's.
#pragma once

#include "game/session/TalkPages.h"
#include "platform/classlib/AnsiString.h"
#include "ui/widgets/ScrollWindow.h"

#include <cstdint>
#include <functional>

namespace Gfx {
class TSprite;
}
namespace GameData {
class TPlayer;
}

namespace Main {

class TTalkDialog : public TVertScrollWindow {
public:
    // Modal result of a page without answers; answer i gives FirstAnswer + i.
    static constexpr int32_t ContinueResult = GameSession::ContinueAnswer;
    static constexpr int32_t FirstAnswer = GameSession::FirstChoiceAnswer;

    explicit TTalkDialog(DXWin::TDXWindowSystem* windowSystem);
    ~TTalkDialog() override;
    TTalkDialog(const TTalkDialog&) = delete;
    TTalkDialog& operator=(const TTalkDialog&) = delete;

    // The text begins with "<0>" (narration), "<1>" (talker 1 speaks) or "<2>" (talker
    // 2 speaks); answers are enclosed in "<CHOICE>" and "<ENDCHOICE>". A talker's face
    // is the sprite of the creature library with the talker sprite's ID. Raises
    // "TTalkDialog: talker missing!" and "TTalkDialog: <EndChoice> not found!".
    void SetPage(const Gfx::TSprite* talker1, const ClassLib::AnsiString& name1,
                 const ClassLib::AnsiString& pageText, const ClassLib::AnsiString& name2,
                 const Gfx::TSprite* talker2);

    // Whether the page offers that answer and none has been given yet.
    bool Offers(int32_t result) const;
    // The executed answer: ends the dialog with it; false, changing nothing, for an
    // answer the page does not offer.
    bool SetAnswer(int32_t result);

    void ContinueClick(DXWin::TDXControl* sender);
    void ChoiceClick(DXWin::TDXControl* sender);
    // Escape and Space continue a page without answers.
    void KeyDown(Win32::WPARAM& key, DXWin::TShiftState shift) override;
    void Tick() override;
    void Draw(Win32::IDirectDrawSurface7* target, const Win32::RECT& bounds) override;

    int32_t FaceOffset = 0;
    Gfx::TSprite* Face = nullptr; // held in the creature library
    ClassLib::AnsiString TalkerName;
    int32_t TopMargin = 50;
    int32_t SideMargin = 50;
    uint32_t ChoiceCount = 0;
    // Set while the player on turn is not the viewing player: nothing drawn, no input.
    bool Hidden = false;
    // The player on turn of the game showing the page, asked while the page is open;
    // once there is none (or no game gave this), the page closes unanswered.
    std::function<GameData::TPlayer*()> PlayerOnTurn;

private:
    // A local player's answer; nothing while the player's action slot is busy.
    void PostLocalAnswer(int32_t result);
    GameData::TPlayer* AnsweringPlayer() const;
    void ReleaseFace();
};

} // namespace Main
