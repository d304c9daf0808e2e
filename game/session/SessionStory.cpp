// The story between the actions of a turn: quests, and the queued conversations played
// page by page, each page waiting for its answer as an action of the player on turn,
// and what was said kept in that player's conversation log.
#include "engine/core/DepthScope.h"
#include "game/script/Conversation.h"
#include "game/script/TalkSession.h"
#include "game/session/GameLog.h"
#include "game/session/Session.h"
#include "game/session/TalkPages.h"
#include "game/world/groups/Group.h"
#include "game/world/players/ActionRecords.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"
#include "game/world/units/Unit.h"
#include "platform/classlib/Exception.h"

#include <algorithm>
#include <string_view>

namespace GameSession {

using ClassLib::AnsiString;
using namespace GameData;

namespace {

constexpr std::string_view OpenChoice = "<CHOICE>";
constexpr std::string_view CloseChoice = "<ENDCHOICE>";
// Bounds of the waits a session runs without screens: the updates a scripted movement
// may take, and the actions tried while a page waits for its answer.
constexpr int MaxHeadlessAnimationUpdates = 100000;
constexpr int MaxHeadlessPageActions = 64;

bool IsSpeakerTag(std::string_view text) {
    return text == "<0>" || text == "<1>" || text == "<2>";
}

// A page that is empty or only names its speaker is neither shown nor noted.
bool IsSilentPage(const AnsiString& text) {
    return text.empty() || IsSpeakerTag(text);
}

} // namespace

void TSession::UpdateQuests() {
    std::vector<AnsiString> errors;
    FScenario.UpdateQuests(&errors);
    // A faulty check keeps its task as it was; each fault is told once a game.
    for (const AnsiString& error : errors)
        if (FQuestErrorsLogged.insert(error).second)
            LogProblem(error);
}

void TSession::ProcessConversations() {
    TScenario& scenario = FScenario;
    UpdateQuests();
    while (!FClosed) {
        TScenarioConversation* queued = scenario.PopQueuedConversation();
        if (!queued)
            break;
        // The scripting library makes every conversation of a scenario the game loads.
        auto& conversation = static_cast<TConversation&>(*queued);
        conversation.ChosenAnswer = 0;
        TPlayer* onTurn = scenario.PlayerAt(scenario.CurrentPlayerIndex);
        RunConversation(conversation, onTurn ? onTurn->GetActiveGroup() : nullptr);
        if (FClosed)
            break;
        scenario.FlagDeadUnits();
        UpdateQuests();
    }
}

void TSession::RunConversation(TConversation& conversation, TGroup* group) {
    TScenario& scenario = FScenario;
    {
        // While it runs, no other action is taken and the game stays open.
        const Base::TDepthScope talking(FTalking);
        TTalkSession talk(conversation, group);
        TTalkPage page;
        while (!FClosed && talk.NextPage(page)) {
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
                const int32_t answer = AwaitPageAnswer(conversation, page.Text, leader);
                if (answer < 0 || FClosed)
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
            AwaitAnimations();
        }
        if (!talk.Error().empty())
            LogProblem(ClassLib::Format("Conversation %d ended: %s", int(conversation.ID),
                                        talk.Error().c_str()));
    }
    if (!FClosed && conversation.DeleteRequested)
        scenario.Conversations.Remove(&conversation);
}

int32_t TSession::AwaitPageAnswer(const TConversation& conversation, const AnsiString& text,
                                  const TUnit* leader) {
    const int32_t choices = CountPageChoices(text);
    if (choices < 0) {
        LogProblem(ClassLib::Format("Conversation %d: the page \"%s\" cannot be shown.",
                                    int(conversation.ID), text.c_str()));
        return -1;
    }
    FPage = TWaitingPage{choices, 0, 0};
    // A computer player on turn answers as the page is offered: one draw at this one point
    // of the game, however long screens show the page, or whether they show it at all.
    if (const TPlayer* onTurn = FScenario.PlayerAt(FScenario.CurrentPlayerIndex);
        onTurn && onTurn->Type == ptComputer)
        FPage->ComputerAnswer = DrawComputerAnswer(choices);
    PostComputerAnswer();
    if (!Screens().ShowTalkPage(conversation, text, leader))
        AwaitAnswerHeadless();
    const int32_t answer = FPage ? FPage->Answer : 0;
    FPage.reset();
    if (answer == ContinueAnswer)
        return 0;
    if (answer >= FirstChoiceAnswer)
        return answer - FirstChoiceAnswer + 1;
    return -1; // closed without an answer
}

void TSession::PostComputerAnswer() {
    if (!FPage || FPage->ComputerAnswer == 0)
        return;
    TPlayer* player = FScenario.PlayerAt(FScenario.CurrentPlayerIndex);
    // The main thread cannot wait for a busy slot: the answer follows once it is empty.
    if (!player || player->HasPendingAction())
        return;
    player->PostAction(true, TConversationChoiceAction{uint32_t(FPage->ComputerAnswer)}.Encode());
    FPage->ComputerAnswer = 0;
}

void TSession::AwaitAnswerHeadless() {
    // The answer is an action like any other, the player on turn's own (a computer
    // player's, one posted beforehand or while it waits); a page nobody answers closes.
    for (int tries = 0; tries < MaxHeadlessPageActions && !FClosed && FPage->Answer == 0; ++tries) {
        PostComputerAnswer();
        if (Waiting)
            Waiting();
        const TPlayer* player = FScenario.PlayerAt(FScenario.CurrentPlayerIndex);
        if (!player || !player->HasPendingAction())
            return;
        ExecuteAction();
    }
}

bool TSession::PageOffers(int32_t answer) const {
    return PageWaiting() && OffersAnswer(FPage->Choices, answer);
}

void TSession::ExecuteConversationChoice(int32_t answer) {
    // Answers a page on offer only; while one is on offer the poster waits for the
    // report the conversation runs in, so no result is set. With no page on offer no
    // report will answer: the sender is refused.
    if (!FPage) {
        if (FScenario.CurrentPlayer)
            FScenario.CurrentPlayer->SetActionResult(arCannotGoThere);
        return;
    }
    if (FPage->Answer != 0 || !OffersAnswer(FPage->Choices, answer))
        return;
    FPage->Answer = answer;
    Screens().PageAnswered(answer);
}

void TSession::AwaitAnimations() {
    if (FScenario.AnimationsFinished() || Screens().WaitForAnimations())
        return;
    for (int update = 0; update < MaxHeadlessAnimationUpdates && !FScenario.AnimationsFinished() &&
                         !FScenario.ConnectionLost && !FScenario.OutOfStep;
         ++update)
        FScenario.Update();
}

void TSession::AddTextToNotes(const AnsiString& text, int32_t answer) {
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
    if (TPlayer* onTurn = FScenario.PlayerAt(FScenario.CurrentPlayerIndex))
        onTurn->Texts2.Add(result);
}

} // namespace GameSession
