// What runs between the actions of a turn: quests and queued conversations played page
// by page in the talk dialog, and what was said kept in the player's conversation log.
#include "engine/app/DXApplication.h"
#include "engine/graphics/SpriteList.h"
#include "game/script/Conversation.h"
#include "game/script/TalkSession.h"
#include "game/world/data/GlobalData.h"
#include "game/world/groups/Group.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"
#include "platform/classlib/Exception.h"
#include "ui/game/Game.h"
#include "ui/game/GameLog.h"
#include "ui/game/TalkDialog.h"

#include <vector>

namespace Main {

using ClassLib::AnsiString;
using namespace GameData;

namespace {

constexpr std::string_view OpenChoice = "<CHOICE>";
constexpr std::string_view CloseChoice = "<ENDCHOICE>";
constexpr int32_t ContinueResult = 1;
constexpr int32_t FirstAnswerResult = 2000;

bool IsSpeakerTag(std::string_view text) {
    return text == "<0>" || text == "<1>" || text == "<2>";
}

// A page that is empty or only names its speaker is neither shown nor noted.
bool IsSilentPage(const AnsiString& text) {
    return text.empty() || IsSpeakerTag(text);
}

// The speaker's portrait lent for the moment the dialog takes its own reference.
class TLentFace {
public:
    // A portrait the faces library lacks leaves the page without a face, not unsaid.
    TLentFace(uint32_t id, uint32_t conversationID) {
        if (id == 0 || !Data2::GlobalData)
            return;
        FSprite = Data2::GlobalData->CreatureLibrary.TryAcquireSprite(id);
        if (!FSprite)
            LogProblem(ClassLib::Format("Conversation %d: no portrait %d in the faces library.",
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

class TTalkingScope {
public:
    explicit TTalkingScope(int& depth) : FDepth(depth) { ++FDepth; }
    ~TTalkingScope() { --FDepth; }
    TTalkingScope(const TTalkingScope&) = delete;
    TTalkingScope& operator=(const TTalkingScope&) = delete;

private:
    int& FDepth;
};

} // namespace

void TGame::UpdateQuests() {
    std::vector<AnsiString> errors;
    Scenario->UpdateQuests(&errors);
    // A faulty check keeps its task as it was; each fault is told once a game.
    for (const AnsiString& error : errors)
        if (FQuestErrorsLogged.insert(error).second)
            LogProblem(error);
}

void TGame::ProcessConversations() {
    if (!Scenario)
        return;
    TScenario& scenario = *Scenario;
    UpdateQuests();
    for (;;) {
        TScenarioConversation* queued = scenario.PopQueuedConversation();
        if (!queued)
            break;
        // The scripting library makes every conversation of a scenario the game loads.
        auto& conversation = static_cast<TConversation&>(*queued);
        conversation.ChosenAnswer = 0;
        TPlayer* onTurn = scenario.PlayerAt(scenario.CurrentPlayerIndex);
        RunConversation(conversation, onTurn ? onTurn->GetActiveGroup() : nullptr);
        scenario.FlagDeadUnits();
        UpdateQuests();
    }
}

void TGame::RunConversation(TConversation& conversation, TGroup* group) {
    TScenario& scenario = *Scenario;
    {
        // While it runs, the game takes no other action and stays open (see ExecuteAction).
        const TTalkingScope talking(FTalking);
        TTalkSession talk(conversation, group);
        TTalkPage page;
        while (talk.NextPage(page)) {
            const TUnit* leader = group ? group->GetLeader() : nullptr;
            const AnsiString heroName = leader ? leader->Name : AnsiString();
            if (conversation.UnitsPlaced) {
                scenario.UpdateAllVisibility();
                scenario.RebuildOccupancyGrid();
                TPlayer* onTurn = scenario.PlayerAt(scenario.CurrentPlayerIndex);
                if (const TGroup* selected = onTurn ? onTurn->GetSelectedGroup() : nullptr)
                    scenario.FloodFillCosts(selected->TMapObject::CellX(),
                                            selected->TMapObject::CellY(), *selected);
            }
            if (!IsSilentPage(page.Text)) {
                const int32_t answer = ShowTalkPage(conversation, page.Text, leader);
                if (answer < 0)
                    break;
                if (answer > 0)
                    talk.Choose(answer - 1);
                AnsiString noted = page.Text;
                const std::string_view speaker(noted.data(), std::min<size_t>(3, noted.size()));
                if (speaker == "<1>")
                    noted = conversation.OwnerName + ": " + noted;
                else if (speaker == "<2>")
                    noted = heroName + ": " + noted;
                try {
                    AddTextToNotes(noted, answer);
                } catch (const ClassLib::Exception& error) {
                    LogProblem(ClassLib::Format("Conversation %d: %s", int(conversation.ID),
                                                error.Message.c_str()));
                    break;
                }
            }
            WaitForAnimations(scenario);
        }
        if (!talk.Error().empty())
            LogProblem(ClassLib::Format("Conversation %d ended: %s", int(conversation.ID),
                                        talk.Error().c_str()));
    }
    if (conversation.DeleteRequested)
        RemoveConversation(scenario.Conversations, conversation);
}

int32_t TGame::ShowTalkPage(const TConversation& conversation, const AnsiString& text,
                            const TUnit* leader) {
    TScenario& scenario = *Scenario;
    auto dialog = std::make_unique<TTalkDialog>(FWindowSystem);
    dialog->DeleteWhenRolledUp = true;
    try {
        const TLentFace face(conversation.FaceID, conversation.ID);
        dialog->SetPage(face.Sprite(), conversation.OwnerName, text,
                        leader ? leader->Name : AnsiString(),
                        leader ? leader->Portrait() : nullptr);
    } catch (const ClassLib::Exception& error) {
        LogProblem(
            ClassLib::Format("Conversation %d: %s", int(conversation.ID), error.Message.c_str()));
        return -1;
    }
    dialog->Hidden = scenario.PlayerAt(scenario.CurrentPlayerIndex) != scenario.ViewingPlayer();
    dialog->AutoAnswerDelay = 1;
    // The window system owns it from here; it deletes itself once rolled up.
    TalkDialog = dialog.release();
    const int32_t result = TalkDialog->ShowModal(false);
    TalkDialog = nullptr;
    if (result == ContinueResult)
        return 0;
    if (result >= FirstAnswerResult)
        return result - FirstAnswerResult + 1;
    return -1; // closed without an answer: the program is quitting
}

void TGame::WaitForAnimations(const TScenario& scenario) {
    DXApp::TDXApplication* application = DXApp::Application;
    if (!application || scenario.AnimationsFinished())
        return;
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
}

void TGame::AddTextToNotes(const AnsiString& text, int32_t answer) {
    AnsiString result;
    int32_t block = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t tag = text.find('<', pos);
        result += text.substr(pos, tag == AnsiString::npos ? AnsiString::npos : tag - pos);
        if (tag == AnsiString::npos)
            break;
        const std::string_view rest(text.data() + tag, text.size() - tag);
        if (IsSpeakerTag(rest.substr(0, 3))) {
            pos = tag + 3;
        } else if (rest.starts_with(OpenChoice)) {
            ++block;
            const size_t start = tag + OpenChoice.size();
            const size_t end = text.find(CloseChoice, start);
            if (end == AnsiString::npos)
                throw ClassLib::Exception("AddTextToNotes: <ENDCHOIE> not found!");
            if (block == answer)
                result += text.substr(start, end - start);
            pos = end + CloseChoice.size();
        } else {
            // The talk dialog shows any other "<" as it stands; the log keeps what was shown.
            result += '<';
            pos = tag + 1;
        }
    }
    if (TPlayer* onTurn = Scenario ? Scenario->PlayerAt(Scenario->CurrentPlayerIndex) : nullptr)
        onTurn->Texts2.Add(result);
}

void TGame::RemoveConversation(TConversationList& list, TScenarioConversation& conversation) {
    list.Remove(&conversation);
}

} // namespace Main
