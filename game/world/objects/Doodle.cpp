/*
 * Scenery objects bound to a prototype. SetPrototype or LoadFromStream picks the prototype, takes
 * a reference to its sprite from the world's sprite library, and decides whether the scenario
 * ticks the doodle or only counts its ticks. A ticked doodle's Tick raises its count, steps the
 * animation every AnimationPeriod ticks, and keeps its ambient sound's volume in step with the
 * view. A counted doodle works out its count from the world's UpdatesRun. PatchTerrain adds the
 * prototype's height and cost deltas to the grid cells it covers, and Clear and the destructor
 * give the sprite back to the library.
 */
#include "game/world/objects/Doodle.h"

#include "game/world/map/MapGeometry.h"
#include "game/world/objects/MapSounds.h"
#include "game/world/objects/ObjectWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace GameData {

namespace {

// Within this many pixels of the listener an ambient sound keeps its full volume; past it
// PlayAmbientSound takes one point off for every 5 pixels.
constexpr int AmbientFullVolumeDistance = 150;
// The listener stands at the centre of the map view less the panel on its right.
constexpr int SidePanelWidth = 230;

// Rounds toward minus infinity, so bounds left of the map still give negative cells: FloorDiv(-1,
// 40) is -1 and FloorDiv(79, 40) is 1.
int FloorDiv(int value, int divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

} // namespace

TDoodle::TDoodle(TScenario* scenario) : TMapObject(scenario) {
    Kind = okDoodle;
    Name = "Doodle";
}

TDoodle::~TDoodle() {
    ReleaseSprite();
}

void TDoodle::AcquireSprite() {
    // Gives back any sprite held first, so rebinding never holds two references.
    ReleaseSprite();
    TObjectWorld* const world = World();
    if (!Prototype || !world)
        return;
    Sprite = world->SpriteLibrary.AcquireSpriteByID(Prototype->SpriteID);
    if (Sprite && Sprite->FrameCount() > 0)
        Sprite->PrepareSurfaces(false);
}

void TDoodle::ReleaseSprite() {
    if (TObjectWorld* const world = World(); Sprite && world)
        world->SpriteLibrary.ReleaseSpriteByPointer(Sprite);
    Sprite = nullptr;
}

int TDoodle::AnimationFrameCount() const {
    return Sprite ? Sprite->DrawableFrameCount() : 0;
}

int TDoodle::GetFrame() const {
    // A frame outside the sprite's drawable frames draws as frame 0.
    return Sprite && Frame >= 0 && Frame < AnimationFrameCount() ? Frame : 0;
}

void TDoodle::SetPrototype(const TDoodlePrototype* prototype) {
    TObjectWorld* const world = World();
    Prototype = prototype;
    StartChance = prototype ? prototype->StartChance : 0;
    if (prototype)
        Layer = static_cast<int16_t>(prototype->Layer);
    Active = 1;
    Frame = 0;
    SetTicks(0);
    // Runs after Prototype is set, because OnlyCounts reads the new prototype; the count of 0 set
    // just before carries over.
    RefreshCounting();
    // Must come before the random frame, since AnimationFrameCount is 0 until the sprite is held.
    AcquireSprite();
    // Visual variety only: the scenario's plain generator, never the game's.
    if (world && prototype && prototype->AnimationMode == daLoop &&
        prototype->AnimationPeriod >= 1 && AnimationFrameCount() > 1)
        Frame = world->PlainRandom.Below(AnimationFrameCount());
}

void TDoodle::StopSound() {
    TObjectWorld* const world = World();
    if (SoundTrack >= 0 && world && world->Sounds)
        world->Sounds->FadeOutTrack(SoundTrack);
    // Forgetting the track lets the next PlayAmbientSound start a fresh one.
    SoundTrack = -1;
}

int32_t TDoodle::Ticks() const {
    const TObjectWorld* const world = FCounted ? World() : nullptr;
    if (!world)
        return FTicks;
    // Unsigned so that both the count and the update counter wrap: FTicks 10 stored at update 100,
    // read at update 105, gives 15.
    return static_cast<int32_t>(static_cast<uint32_t>(FTicks) +
                                (world->UpdatesRun() - FTicksSince));
}

void TDoodle::SetTicks(int32_t ticks) {
    const TObjectWorld* const world = World();
    FTicks = ticks;
    // Rebases the count, so while counted it grows from here by the updates run.
    FTicksSince = world ? world->UpdatesRun() : 0;
}

bool TDoodle::OnlyCounts() const {
    // No prototype, or one that neither animates nor plays a sound: a tick would change only the
    // count.
    return !Prototype ||
           ((Prototype->AnimationMode == daStill || Prototype->AnimationPeriod <= 0) &&
            Prototype->SoundID == 0);
}

void TDoodle::RefreshCounting() {
    const bool counted = OnlyCounts();
    if (counted == FCounted)
        return;
    // Read before FCounted flips, so the count goes on from the same value under the new way of
    // keeping it.
    const int32_t ticks = Ticks();
    FCounted = counted;
    SetTicks(ticks);
    if (TObjectWorld* const world = World())
        world->RefreshTicking(*this);
}

void TDoodle::Tick() {
    // A stored count may stand anywhere: wrap instead of overflowing.
    SetTicks(static_cast<int32_t>(static_cast<uint32_t>(Ticks()) + 1u));
    // SetTicks has just stored the new count in FTicks, so Animate's period test sees this tick's
    // value.
    Animate();
    PlayAmbientSound();
}

void TDoodle::Animate() {
    // Every doodle ticks every frame: the cheap tests of the prototype go first.
    if (!Prototype || Prototype->AnimationMode == daStill || Prototype->AnimationPeriod <= 0 ||
        FTicks % Prototype->AnimationPeriod != 0)
        return;
    const int frames = AnimationFrameCount();
    if (frames <= 1)
        return;
    // A random-start loop resting on frame 0 moves on only when the generator's draw is 0;
    // otherwise it waits for the next period.
    if (Prototype->AnimationMode == daRandomStart && Frame == 0 && StartChance != 0) {
        TObjectWorld* const world = World();
        if (world && world->PlainRandom.Below(StartChance) != 0)
            return;
    }
    // A stored frame outside the animation starts it again.
    Frame = Frame >= 0 && Frame < frames - 1 ? Frame + 1 : 0;
}

void TDoodle::PlayAmbientSound() {
    if (!Prototype || Prototype->SoundID == 0 || !Sprite)
        return;
    TObjectWorld* const world = World();
    TMapSounds* sounds = world ? world->Sounds : nullptr;
    if (!sounds || sounds->EffectVolume() <= 0 || world->IsPaused())
        return;
    // Widened to 64 bits so the product cannot overflow before the division: 80 and effect volume
    // 50 give 40.
    int volume = static_cast<int>(int64_t(Prototype->SoundVolume) * sounds->EffectVolume() / 100);
    const TMapView& view = world->View;
    // Integer halves of the view, to the left of the side panel, in map pixels.
    const double listenerX = view.Left + (view.Width - SidePanelWidth) / 2;
    const double listenerY = view.Top + view.Height / 2;
    const RECT bounds = GetBounds();
    const double dx = (bounds.left + bounds.right) / 2 - listenerX;
    const double dy = (bounds.top + bounds.bottom) / 2 - listenerY;
    const int distance = static_cast<int>(std::floor(std::sqrt(dx * dx + dy * dy)));
    // Volume 40 at distance 250 loses (250 - 150) / 5 = 20 and plays at 20; at 400 it would fall
    // to -10 and is clamped to 0.
    if (distance > AmbientFullVolumeDistance)
        volume = std::clamp(volume - (distance - AmbientFullVolumeDistance) / 5, 0, 100);
    // PlayEffectByID gives -1 when it cannot play, so the next tick tries again; while the track
    // plays, only its volume follows the view.
    if (SoundTrack < 0)
        SoundTrack = sounds->PlayEffectByID(Prototype->SoundID, volume);
    else if (sounds->IsTrackPlaying(SoundTrack))
        sounds->SetTrackVolume(SoundTrack, volume);
}

void TDoodle::PatchCell(int cx, int cy) const {
    TObjectWorld* const world = World();
    // Callers pass only cells on the map: the own cell after IsOnMap, the others from ranges
    // clamped to the grid.
    const int index = world->CellIndex(cx, cy);
    world->Heights[index] = static_cast<int16_t>(world->Heights[index] + Prototype->HeightDelta);
    // A negative delta or a sum past 255 must not wrap: 255 means impassable.
    world->Costs[index] =
        static_cast<uint8_t>(std::clamp(world->Costs[index] + Prototype->CostDelta, 0, 255));
}

void TDoodle::PatchTerrain() {
    TObjectWorld* const world = World();
    if (!world || !Prototype || !Active || world->Costs.empty())
        return;
    // The cell the object's position lies in, if that cell is on the map.
    if (Prototype->PatchMode == dpOwnCell) {
        if (IsOnMap())
            PatchCell(CellX(), CellY());
        return;
    }
    if (Prototype->PatchMode != dpUnderSprite)
        return;
    const RECT r = GetBounds();
    // The bounds shrink by HalfCell on each side before they become cells, and are clamped to the
    // grid; a sprite narrower than that gives an empty range and patches nothing.
    const int firstColumn = std::max(0, FloorDiv(r.left + HalfCell, CellSize));
    const int lastColumn = std::min<int>(world->Width - 1, FloorDiv(r.right - HalfCell, CellSize));
    const int firstRow = std::max(0, FloorDiv(r.top + HalfCell, CellSize));
    const int lastRow = std::min<int>(world->Height - 1, FloorDiv(r.bottom - HalfCell, CellSize));
    for (int cy = firstRow; cy <= lastRow; ++cy)
        for (int cx = firstColumn; cx <= lastColumn; ++cx)
            PatchCell(cx, cy);
}

void TDoodle::LoadFromStream(TStream* stream) {
    TObjectWorld* const world = World();
    TMapObject::LoadFromStream(stream);
    // The fields come in the order SaveToStream writes them, after the base object's.
    const auto prototypeID = stream->ReadValue<uint32_t>();
    StartChance = stream->ReadValue<uint16_t>();
    Active = stream->ReadValue<uint8_t>();
    Frame = stream->ReadValue<int32_t>();
    SetTicks(stream->ReadValue<int32_t>());
    if (prototypeID == 0) {
        RefreshCounting();
        return;
    }
    for (const TDoodlePrototype& prototype : world->DoodlePrototypes)
        if (prototype.ID == prototypeID) {
            Prototype = &prototype;
            RefreshCounting();
            // The prototype's name is a fixed array that may fill it without a terminator, so its
            // length is bounded by the array size.
            Name = AnsiString(prototype.Name, strnlen(prototype.Name, sizeof(prototype.Name)));
            AcquireSprite();
            return;
        }
    // A stored ID that no prototype of the world has makes the whole load fail.
    throw Data::EInvalidData("Prototype not found.");
}

void TDoodle::SaveToStream(TStream* stream) const {
    TMapObject::SaveToStream(stream);
    // An unbound doodle stores prototype ID 0, which LoadFromStream takes as no prototype.
    stream->WriteValue<uint32_t>(Prototype ? Prototype->ID : 0);
    stream->WriteValue(StartChance);
    stream->WriteValue(Active);
    stream->WriteValue(Frame);
    stream->WriteValue(Ticks());
}

void TDoodle::SaveSharedState(TStream* stream) const {
    TMapObject::SaveToStream(stream);
    stream->WriteValue<uint32_t>(Prototype ? Prototype->ID : 0);
    stream->WriteValue(StartChance);
    // Active, the frame and the tick count are written as zeros here.
    stream->WriteValue(decltype(Active)(0));
    stream->WriteValue(decltype(Frame)(0));
    stream->WriteValue(decltype(FTicks)(0));
}

void TDoodle::Clear() {
    TMapObject::Clear();
    // The sound goes first, while the world's sound side can still be reached; the sprite follows.
    StopSound();
    ReleaseSprite();
    Prototype = nullptr;
    StartChance = 0;
    Active = 1;
    Frame = 0;
    SetTicks(0);
    // With no prototype, OnlyCounts is true, so a cleared doodle is counted, not ticked.
    RefreshCounting();
}

} // namespace GameData
