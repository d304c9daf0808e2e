// The story's screens: a conversation's page on the talk dialog while the session waits
// for its answer, and the loop run while a conversation's scripted movements play. The
// story itself (quests, queued conversations, the conversation log) is the session's.
#include "engine/app/DXApplication.h"
#include "engine/graphics/SpriteList.h"
#include "game/script/Conversation.h"
#include "game/session/GameLog.h"
#include "game/world/data/GlobalData.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"
#include "platform/classlib/Exception.h"
#include "ui/game/Game.h"
#include "ui/game/TalkDialog.h"

namespace Main {

using ClassLib::AnsiString;
using namespace GameData;

namespace {

// The speaker's portrait lent for the moment the dialog takes its own reference.
class TLentFace {
public:
    // A portrait the faces library lacks leaves the page without a face, not unsaid.
    TLentFace(uint32_t id, uint32_t conversationID) {
        if (id == 0 || !Data2::GlobalData)
            return;
        FSprite = Data2::GlobalData->CreatureLibrary.TryAcquireSprite(id);
        if (!FSprite)
            GameSession::LogProblem(
                ClassLib::Format("Conversation %d: no portrait %d in the faces library.",
                                 int(conversationID), int(id)));
    }
    ~TLentFace() {
        if (FSprite)
            Data2::GlobalData->CreatureLibrary.ReleaseSpriteByPointer(FSprite);
    }
    TLentFace(const TLentFace&) = delete;
    TLentFace& operator=(const TLentFace&) = delete;
    Gfx::TSprite* Sprite() const { return FSprite; }

private:
    Gfx::TSprite* FSprite = nullptr;
};

} // namespace

void TGame::ProcessConversations() {
    if (Scenario)
        Session().ProcessConversations();
}

void TGame::RunConversation(TConversation& conversation, TGroup* group) {
    if (Scenario)
        Session().RunConversation(conversation, group);
}

void TGame::AddTextToNotes(const AnsiString& text, int32_t answer) {
    if (Scenario)
        Session().AddTextToNotes(text, answer);
}

void TGame::RemoveConversation(TConversationList& list, TScenarioConversation& conversation) {
    list.Remove(&conversation);
}

bool TGame::ShowTalkPage(const TConversation& conversation, const AnsiString& text,
                         const TUnit* leader) {
    if (!FWindowSystem)
        return false;
    TScenario& scenario = *Scenario;
    auto dialog = std::make_unique<TTalkDialog>(FWindowSystem);
    dialog->DeleteWhenRolledUp = true;
    try {
        const TLentFace face(conversation.FaceID, conversation.ID);
        dialog->SetPage(face.Sprite(), conversation.OwnerName, text,
                        leader ? leader->Name : AnsiString(),
                        leader ? leader->Portrait() : nullptr);
    } catch (const ClassLib::Exception& error) {
        GameSession::LogProblem(
            ClassLib::Format("Conversation %d: %s", int(conversation.ID), error.Message.c_str()));
        return true; // shown as far as it goes: unanswered, the conversation ends
    }
    dialog->Hidden = scenario.PlayerAt(scenario.CurrentPlayerIndex) != scenario.ViewingPlayer();
    // The page never outlives this call's modal loop, nor the game with it.
    dialog->PlayerOnTurn = [this] { return Scenario ? Scenario->CurrentPlayer : nullptr; };
    // The window system owns it from here; it deletes itself once rolled up.
    TalkDialog = dialog.release();
    TalkDialog->ShowModal(false);
    TalkDialog = nullptr;
    return true;
}

void TGame::PageAnswered(int32_t answer) {
    if (TalkDialog)
        TalkDialog->SetAnswer(answer);
}

bool TGame::WaitForAnimations() {
    // Without the application's loop nothing would move them: the game does not wait.
    DXApp::TDXApplication* application = DXApp::Application;
    if (!application)
        return true;
    const TScenario& scenario = *Scenario;
    bool finished = false;
    const DXApp::TCallback outer = application->OnUpdate;
    application->ProcessMessages(
        &finished,
        [&] {
            if (outer)
                outer();
            finished =
                scenario.AnimationsFinished() || scenario.ConnectionLost || scenario.OutOfStep;
        },
        nullptr);
    return true;
}

} // namespace Main
