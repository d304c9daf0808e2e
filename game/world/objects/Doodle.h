// Scenery: a picture from the scenario's sprite library that may animate, changes
// the terrain under it and may play an ambient sound near the view.
#pragma once

#include "game/world/objects/DoodlePrototype.h"
#include "game/world/objects/MapObject.h"

namespace GameData {

class TDoodle : public TMapObject {
public:
    explicit TDoodle(TScenario* scenario);
    ~TDoodle() override;

    // "Prototype not found." when the stored prototype is not the scenario's.
    void LoadFromStream(TStream* stream) override;
    void SaveToStream(TStream* stream) const override;
    void SaveSharedState(TStream* stream) const override;
    void Clear() override;

    Gfx::TSprite* GetSprite() const override { return Sprite; }
    int GetFrame() const override;
    void PatchTerrain() override;
    void Tick() override;
    bool NeedsTicks() const override { return !FCounted; }

    // Binds the prototype: start chance, layer, sprite; loops start on a random frame.
    void SetPrototype(const TDoodlePrototype* prototype);
    void StopSound();
    // Frames that animate: the last frame of a sub-mode 2 sprite lies under the others.
    int AnimationFrameCount() const;

    const TDoodlePrototype* Prototype = nullptr;
    uint16_t StartChance = 0;
    uint8_t Active = 1;
    int32_t Frame = 0;
    Gfx::TSprite* Sprite = nullptr;
    int32_t SoundTrack = -1;

    // The ticks it has had, wrapping: scenery that neither animates nor plays is not
    // ticked by its scenario, and counts them by the scenario's updates instead.
    int32_t Ticks() const;
    void SetTicks(int32_t ticks);

private:
    // Nothing of it but its count changes with a tick.
    bool OnlyCounts() const;
    // After the prototype changed: counted or ticked, its count running on unbroken.
    void RefreshCounting();
    void AcquireSprite();
    void ReleaseSprite();
    void Animate();
    void PlayAmbientSound();
    void PatchCell(int cx, int cy) const;

    int32_t FTicks = 0;
    // While counted: the scenario's updates run when the count stood at FTicks.
    uint32_t FTicksSince = 0;
    bool FCounted = false;
};

} // namespace GameData
