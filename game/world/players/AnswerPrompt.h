// What the game waits for beside the next order: a running fight takes only its
// sides' commands, a conversation only its page's answer. The main thread publishes
// it with the number of actions taken when it was true, so that a reader on another
// thread knows which of the peers' messages it speaks for.
#pragma once

#include <cstdint>

namespace GameData {

enum class TAnswerKind : uint8_t {
    None,      // orders are taken as usual
    Fight,     // a fight runs between two prompts: nothing is taken
    FightSide, // a fight awaits the commands of Player's side
    Talk,      // a conversation plays between two pages: nothing is taken
    Page,      // a page awaits the player on turn's answer, one of Choices
};

struct TAnswerPrompt {
    // Every action numbered below it had been taken when the prompt held.
    uint32_t Stamp = 0;
    TAnswerKind Kind = TAnswerKind::None;
    // The owner of the side whose commands are awaited; NoAnswerer for an ownerless one.
    uint8_t Player = 0;
    // The choices of the page (0: it only continues).
    uint16_t Choices = 0;

    static constexpr uint8_t NoAnswerer = 0xFF;

    // A wait that only its own answer ends: nothing else is taken, and a refusal
    // answers nobody, so that the poster of the action it runs in keeps waiting.
    bool HoldsGame() const { return Kind != TAnswerKind::None; }
    // Between two prompts: what is answered next is not known yet.
    bool Settling() const { return Kind == TAnswerKind::Fight || Kind == TAnswerKind::Talk; }

    uint64_t Pack() const {
        return uint64_t(Stamp) << 32 | uint64_t(Kind) << 24 | uint64_t(Player) << 16 | Choices;
    }
    static TAnswerPrompt Unpack(uint64_t bits) {
        return {uint32_t(bits >> 32), TAnswerKind(uint8_t(bits >> 24)), uint8_t(bits >> 16),
                uint16_t(bits)};
    }
};

} // namespace GameData
