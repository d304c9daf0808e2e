// The phases of a spell's visual, its sounds and the particles of each tick.
#include "game/spells/SpellVisual.h"
#include "game/spells/SpellTable.h"

#include "engine/app/D3DFramework.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteDrawing.h"
#include "engine/graphics/SpriteList.h"
#include "game/world/data/GlobalData.h"
#include "game/world/groups/Group.h"
#include "game/world/map/MapGeometry.h"
#include "game/world/objects/MapSounds.h"
#include "game/world/players/Player.h"
#include "game/world/scenario/Scenario.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace GameData {

namespace {

// Turns a spell record into a timed visual and its sounds. SetPrototype takes the cast, flight and
// impact sprites from the global spell library. StartSpellPhases then measures the phases with
// ComputeSpellPhases, which picks its timing from the spell table's look. Each Advance plays the
// sound of a phase as it starts, raises EffectNow on the effect tick, moves Tick on and rebuilds
// Particles, which DrawSpellEffects draws inside a narrowed device viewport. Map spells are drawn
// and heard only where the scenario's viewing player sees. Spells from FirstBattleSpell on are
// always drawn and heard.
TSpellLook LookOf(int id) {
    const TSpellEntry* entry = FindSpellEntry(id);
    return entry ? entry->Look : lookImpact;
}

bool IsMissile(TSpellLook look) {
    return look == lookMissile || look == lookTurnedMissile;
}

bool IsWideArea(TSpellLook look) {
    return look == lookWave || look == lookWideArea;
}

// Speed is in hundredths of a pixel per tick, so the flight lasts distance / (speed / 100) ticks,
// truncated. For example, 300 pixels at speed 200 gives 150 ticks.
uint32_t FlightLength(bool hasFlight, int speed, double distance) {
    // A speed of 0 would never arrive: the missile is there at once.
    if (!hasFlight || speed <= 0)
        return 0;
    return uint32_t(distance / (speed * 0.01));
}

// The direction angle of a missile from (dx, dy), a quarter turn on.
float DirectionAngle(double dx, double dy) {
    const double d = std::hypot(dx, dy);
    // acos only covers half a turn, so a negative dy mirrors the angle into the other half. For
    // example, (0, -300) gives acos(0) = pi/2, mirrored to 3pi/2, plus the quarter turn makes 2pi.
    // A zero vector gives pi/2.
    double a = d > 0 ? std::acos(dx / d) : 0.0;
    if (dy < 0)
        a = 2 * std::numbers::pi - a;
    return float(a + std::numbers::pi / 2);
}

int CellOf(int pixel) {
    // Pixels 0 through CellSize - 1 fall in cell 0.
    return pixel / CellSize;
}

} // namespace

int UsableFrames(const Gfx::TSprite* sprite) {
    // Negative counts become 0, which keeps every frames x ticks product in ComputeSpellPhases at
    // zero or above.
    return sprite ? std::max(0, sprite->DrawableFrameCount()) : 0;
}

TSpellPhases ComputeSpellPhases(int id, int castFrames, int castTicks, bool hasFlight,
                                int flightSpeed, int impactFrames, int impactTicks,
                                double distance) {
    // Negative frame counts or tick rates count as 0, so a phase with no usable sprite is 0 ticks
    // long.
    const uint32_t castLength = uint32_t(std::max(0, castFrames) * std::max(0, castTicks));
    const uint32_t impactLength = uint32_t(std::max(0, impactFrames) * std::max(0, impactTicks));
    const uint32_t flight = FlightLength(hasFlight, flightSpeed, distance);
    TSpellPhases p;
    p.Impact = impactLength;
    // An ID with no table row is timed as lookImpact and lands in the default case.
    switch (LookOf(id)) {
    // Missiles have no cast phase of their own: the cast sprite is drawn during the flight. The
    // spell takes effect as the missile arrives.
    case lookMissile:
    case lookTurnedMissile:
        p.Flight = flight;
        p.Total = p.Flight + p.Impact;
        p.EffectTick = p.Flight;
        return p;
    case lookDrain:
        p.Cast = castLength;
        p.Flight = flight;
        // The drain's last phase is a fixed 100 ticks whenever the impact sprite has frames.
        // AddDrainBack shrinks the flight sprite at the caster over that span. The effect comes at
        // the very end.
        p.Impact = impactFrames > 0 ? 100 : 0;
        p.Total = p.EffectTick = p.Cast + p.Flight + p.Impact;
        return p;
    case lookFireball:
        p.Flight = flight;
        p.Total = p.EffectTick = p.Flight + p.Impact;
        return p;
    case lookBarrage:
        p.Flight = flight;
        // The 160 extra ticks cover the twenty launches, which come 8 ticks apart. The last
        // missile leaves at tick 152 and still gets its flight and impact.
        p.Total = p.EffectTick = p.Flight + p.Impact + 160;
        return p;
    case lookMeteor:
        // The flight is measured over the fixed drop that AddFallingMissile draws: 50 pixels
        // across and 300 down, about 304 pixels. The caster's position plays no part.
        p.Flight = FlightLength(hasFlight, flightSpeed, std::sqrt(50.0 * 50.0 + 300.0 * 300.0));
        p.Total = p.Flight + p.Impact;
        p.EffectTick = p.Flight + p.Impact / 2;
        return p;
    case lookTeleport:
        p.Total = p.Impact;
        // The effect comes four fifths of the way through. For example, a 40-tick impact takes
        // effect at tick 32.
        p.EffectTick = p.Total * 4 / 5;
        return p;
    case lookReveal:
        // The impact phase is doubled because each revealed cell begins at its own frame offset
        // (see RebuildParticles). The cells can finish up to one full run of frames after the
        // first one starts.
        p.Impact = 2 * impactLength;
        p.Total = p.Impact;
        p.EffectTick = 0;
        return p;
    case lookSummon:
        p.Cast = castLength;
        p.Total = p.EffectTick = p.Cast + p.Impact;
        return p;
    case lookMuster:
        p.Total = p.EffectTick = p.Impact;
        return p;
    default:
        p.Total = p.Impact;
        // The remaining looks are impact-only and take effect halfway. For example, 8 frames x 5
        // ticks makes 40 ticks, with the effect at tick 20.
        p.EffectTick = p.Total / 2;
        return p;
    }
}

TSpell::~TSpell() {
    ReleaseSprites();
}

int TSpell::SpellID() const {
    return Prototype ? Prototype->ID : 0;
}

// Each held sprite goes back to the global spell library and its pointer is set to null. While
// GlobalData exists, a second call finds nothing to release.
void TSpell::ReleaseSprites() {
    if (!Data2::GlobalData)
        return;
    for (Gfx::TSprite** sprite : {&CastSprite, &FlightSprite, &ImpactSprite}) {
        if (*sprite)
            Data2::GlobalData->SpellLibrary.ReleaseSpriteByPointer(*sprite);
        *sprite = nullptr;
    }
}

void TSpell::SetPrototype(const Data2::TSpellPrototype* prototype, int32_t volume) {
    // A different record, including null, gives back the old sprites. Binding the same record
    // again keeps them.
    if (prototype != Prototype)
        ReleaseSprites();
    Prototype = prototype;
    Volume = volume;
    Tick = 0;
    // When the sprites were kept, they are not acquired a second time. A null record is left
    // without sprites.
    if (!Prototype || !Data2::GlobalData || CastSprite || FlightSprite || ImpactSprite)
        return;
    Gfx::TSpriteList& library = Data2::GlobalData->SpellLibrary;
    // A sprite that cannot be acquired stays null. UsableFrames then reports 0 for it, and its
    // phase gets no length.
    CastSprite = library.TryAcquireSprite(uint32_t(Prototype->CastSpriteID));
    FlightSprite = library.TryAcquireSprite(uint32_t(Prototype->FlightSpriteID));
    ImpactSprite = library.TryAcquireSprite(uint32_t(Prototype->ImpactSpriteID));
}

// The parameters take targetY before targetX, so callers must pass them in that order. Only fields
// of the spell are written: no player or scenario is read here.
void TSpell::StartSpellPhases(int sourceX, int sourceY, int targetY, int targetX) {
    SourceX = sourceX;
    SourceY = sourceY;
    TargetX = targetX;
    TargetY = targetY;
    Tick = 0;
    EffectNow = Finished = 0;
    Started = 1;
    const double distance = std::hypot(double(targetX - sourceX), double(targetY - sourceY));
    // Without a record every phase is 0 long. Advance then runs Tick from 0 to 1 and sets Finished
    // on the next call.
    const TSpellPhases phases =
        Prototype ? ComputeSpellPhases(SpellID(), UsableFrames(CastSprite), Prototype->CastTicks,
                                       FlightSprite != nullptr, Prototype->FlightSpeed,
                                       UsableFrames(ImpactSprite), Prototype->ImpactTicks, distance)
                  : TSpellPhases{};
    CastTicks = phases.Cast;
    FlightTicks = phases.Flight;
    ImpactTicks = phases.Impact;
    Total = phases.Total;
    EffectTick = phases.EffectTick;
    Particles.Clear();
}

void TSpell::StartSpellAnimation(int sourceX, int sourceY, int targetY, int targetX) {
    // Unlike StartSpellPhases, this also builds the tick-0 particles, which reads the viewing
    // player's sight.
    StartSpellPhases(sourceX, sourceY, targetY, targetX);
    RebuildParticles();
}

// What the player at this machine sees, whoever is on turn: on a computer's or a
// remote player's turn the effect must neither show what they see nor hide what
// this player sees.
const TPlayer* TSpell::Viewer() const {
    return Scenario ? Scenario->ViewingPlayer() : nullptr;
}

bool TSpell::IsCellShown(int cellX, int cellY) const {
    // With no scenario or no viewing player, no cell counts as shown, so map effects are neither
    // drawn nor heard.
    const TPlayer* player = Viewer();
    return player && player->IsCellVisible(cellX, cellY);
}

bool TSpell::IsAnyCellShown(int cellX, int cellY, int radius) const {
    // The search covers a square of (2r+1)^2 cells. Radius 2 checks 25 cells and stops at the
    // first one shown.
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (IsCellShown(cellX + dx, cellY + dy))
                return true;
    return false;
}

bool TSpell::IsSourceAudible() const {
    if (SpellID() >= FirstBattleSpell)
        return true;
    // A map spell's cast and flight sounds are heard only where the caster's cell is visible to
    // the viewer.
    return IsCellShown(CellOf(SourceX), CellOf(SourceY));
}

bool TSpell::IsImpactAudible() const {
    const int id = SpellID();
    if (id >= FirstBattleSpell)
        return true;
    const TSpellLook look = LookOf(id);
    const int x = CellOf(TargetX), y = CellOf(TargetY);
    // These looks follow the same area rules as IsParticleShown, so a sound is heard only where
    // its drawing would show.
    if (IsWideArea(look))
        return IsAnyCellShown(x, y, 2);
    if (look == lookWard)
        return IsAnyCellShown(x, y, 1);
    // A teleport is heard if either end, where the caster stood or where it arrives, is visible.
    if (look == lookTeleport)
        return IsSourceAudible() || IsCellShown(x, y);
    if (look == lookReveal) {
        const TPlayer* viewer = Viewer();
        const TUnit* caster = Scenario ? Scenario->Units.FindByID(CasterID) : nullptr;
        const TGroup* group = caster ? caster->GetGroup() : nullptr;
        // The caster's own player and friends always hear a reveal, even far from anything they
        // can see.
        if (viewer && group) {
            const int8_t relation = viewer->GetRelationToGroup(group);
            if (relation == RelationSelf || relation == reFriendly)
                return true;
        }
        // Otherwise the disc of revealed cells is searched. The half-cell slack takes in cells
        // just past the radius: with radius 2, (2, 1) at about 2.24 counts, but (2, 2) at about
        // 2.83 does not.
        for (int dy = -RevealRadius; dy <= RevealRadius; ++dy)
            for (int dx = -RevealRadius; dx <= RevealRadius; ++dx)
                if (std::hypot(dx, dy) <= RevealRadius + 0.5 && IsCellShown(x + dx, y + dy))
                    return true;
        return false;
    }
    return IsCellShown(x, y);
}

void TSpell::PlayPhaseSound(Audio::TAudioStream* sound, bool audible) const {
    // A missing sound, a listener who cannot hear it, or no sound sink means silence.
    if (sound && audible && Sounds)
        Sounds->PlayEffectStream(sound, Volume);
}

void TSpell::PrepareSpriteSurfaces() {
    for (Gfx::TSprite* sprite : {CastSprite, FlightSprite, ImpactSprite})
        if (sprite && !sprite->HasSurfaces())
            sprite->PrepareSurfaces(false);
}

void TSpell::Advance() {
    // The effect was prepared on a worker thread, which makes no device surfaces; the
    // turned, scaled and beam drawings need them.
    PrepareSpriteSurfaces();
    // Phase sounds play on the tick each phase starts. With CastTicks 0, the cast and flight
    // sounds both play at tick 0, and the impact sound joins them if FlightTicks is also 0.
    if (!Finished && Prototype) {
        if (Tick == 0)
            PlayPhaseSound(Prototype->CastSound, IsSourceAudible());
        if (Tick == CastTicks)
            PlayPhaseSound(Prototype->FlightSound, IsSourceAudible());
        if (Tick == CastTicks + FlightTicks)
            PlayPhaseSound(Prototype->ImpactSound, IsImpactAudible());
    }
    // EffectNow is raised for exactly one call: the one made while Tick equals EffectTick, before
    // Tick moves on.
    EffectNow = Tick == EffectTick && !Finished;
    // Tick stops at Total + 1. For example, with Total 40 the call at Tick 41 sets Finished, and
    // RebuildParticles then leaves Particles empty.
    if (Tick > Total && !Finished)
        Finished = 1;
    else
        ++Tick;
    RebuildParticles();
}

bool TSpell::IsParticleShown(const TSpellDrawInfo& info) const {
    const int id = SpellID();
    // Both sides of a battle see the whole field.
    if (id >= FirstBattleSpell)
        return true;
    const TSpellLook look = LookOf(id);
    const int x = CellOf(TargetX), y = CellOf(TargetY);
    if (IsWideArea(look))
        return IsAnyCellShown(x, y, 2);
    if (look == lookWard)
        return IsAnyCellShown(x, y, 1);
    if (look == lookReveal)
        return IsImpactAudible();
    // A beam counts as visible if either of its ends is.
    if (info.Kind == sdBeam)
        return IsCellShown(CellOf(info.X), CellOf(info.Y)) ||
               IsCellShown(CellOf(info.X2), CellOf(info.Y2));
    return IsCellShown(CellOf(info.X), CellOf(info.Y));
}

void TSpell::AddDrawInfo(const TSpellDrawInfo& info) {
    // Particles the viewer would not see are never stored. release hands the pointer to Particles,
    // which is cleared at each rebuild.
    if (IsParticleShown(info))
        Particles.Add(std::make_unique<TSpellDrawInfo>(info).release());
}

// Missiles and fireballs, on the map and in battle: the cast
// sprite while the missile is within 80 pixels of the caster, then the flight sprite,
// then the impact.
void TSpell::AddMissile(const TMissileLook& look) {
    const double dx = TargetX - SourceX, dy = TargetY - SourceY;
    const double d = std::hypot(dx, dy);
    const float angle = DirectionAngle(dx, dy);
    // During the flight the missile moves in a straight line. share runs from 0 up to just below 1
    // as Tick moves through FlightTicks.
    if (Tick < FlightTicks) {
        const double share = double(Tick) / FlightTicks;
        const double travelled = d * share;
        TSpellDrawInfo info;
        info.Kind = sdTransformed;
        info.X = int32_t(SourceX + dx * share);
        info.Y = int32_t(SourceY + dy * share - look.Lift);
        info.Angle = angle;
        info.ScaleX = info.ScaleY = look.Scale;
        const int castFrames = UsableFrames(CastSprite);
        const int flightFrames = UsableFrames(FlightSprite);
        if (travelled < 80 && castFrames > 0) {
            // The first 80 pixels of flight are shared among the cast frames. With 4 frames each
            // covers 20 pixels, so at 45 pixels frame 2 is shown.
            const int step = std::max(1, 80 / castFrames);
            info.Sprite = CastSprite;
            info.Frame = uint32_t(std::min(int(travelled) / step, castFrames - 1));
            // The fireball grows out of the caster's hands.
            if (LookOf(SpellID()) == lookFireball)
                info.ScaleX = info.ScaleY = float(travelled / 160 + 0.5) * look.Scale;
        } else if (flightFrames > 0) {
            info.Sprite = FlightSprite;
            const int perFrame = std::max(1, Prototype->FlightTicks);
            // The flight frames loop, with Prototype->FlightTicks ticks per frame, however long
            // the flight lasts.
            info.Frame = uint32_t((int(Tick) / perFrame) % flightFrames);
        }
        if (info.Sprite)
            AddDrawInfo(info);
        return;
    }
    const int perFrame = Prototype->ImpactTicks;
    // Impact frames are counted from the arrival. Once they run out nothing is drawn. With 0 ticks
    // per frame, frame 0 stays on.
    const uint32_t frame = perFrame > 0 ? (Tick - FlightTicks) / uint32_t(perFrame) : 0;
    if (!ImpactSprite || frame >= uint32_t(UsableFrames(ImpactSprite)))
        return;
    TSpellDrawInfo info;
    info.Sprite = ImpactSprite;
    info.Frame = frame;
    info.X = TargetX;
    info.Y = TargetY - int32_t(look.ImpactLift);
    // Battle impacts are scaled, and turned missiles also turn theirs. Map impacts are drawn
    // plain.
    if (look.ImpactTransformed) {
        info.Kind = sdTransformed;
        info.ScaleX = info.ScaleY = look.Scale;
        info.Angle = look.ImpactTurned ? angle : 0.0f;
    }
    AddDrawInfo(info);
}

// A barrage: twenty missiles, one every 8 ticks, growing as they fly.
void TSpell::AddBarrage(float lift, float scale) {
    const double dx = TargetX - SourceX, dy = TargetY - SourceY;
    const float angle = DirectionAngle(dx, dy);
    const int castFrames = UsableFrames(CastSprite), flightFrames = UsableFrames(FlightSprite);
    const int impactFrames = UsableFrames(ImpactSprite);
    const int castPerFrame = std::max(1, Prototype->CastTicks);
    const int flightPerFrame = std::max(1, Prototype->FlightTicks);
    const int impactPerFrame = std::max(1, Prototype->ImpactTicks);
    const uint32_t impactLength = uint32_t(impactFrames * std::max(0, Prototype->ImpactTicks));
    for (uint32_t i = 0; i < 20; ++i) {
        // Missile i leaves at tick 8i and lasts for its flight plus its impact. e is its age: at
        // Tick 50, missile 3 is 26 ticks old.
        if (Tick < 8 * i || Tick >= 8 * i + FlightTicks + impactLength)
            continue;
        const uint32_t e = Tick - 8 * i;
        TSpellDrawInfo info;
        info.Kind = sdTransformed;
        info.Angle = angle;
        if (e < FlightTicks) {
            const double share = double(e) / FlightTicks;
            info.X = int32_t(SourceX + dx * share);
            info.Y = int32_t(SourceY + dy * share - lift);
            // Each missile grows from a fifth of the given scale at launch to the full scale at
            // arrival.
            info.ScaleX = info.ScaleY = float(0.8 * share + 0.2) * scale;
            // The cast sprite covers the first castFrames x castPerFrame ticks of each flight.
            // After that the flight sprite takes over.
            if (e < uint32_t(castFrames * castPerFrame) && castFrames > 0) {
                info.Sprite = CastSprite;
                info.Frame = uint32_t((int(e) / castPerFrame) % castFrames);
            } else if (flightFrames > 0) {
                info.Sprite = FlightSprite;
                info.Frame = uint32_t((int(e) / flightPerFrame) % flightFrames);
            }
        } else if (impactFrames > 0) {
            info.Sprite = ImpactSprite;
            info.Frame = uint32_t((int(e - FlightTicks) / impactPerFrame) % impactFrames);
            info.X = TargetX;
            info.Y = TargetY - int32_t(lift);
            info.ScaleX = info.ScaleY = scale;
        }
        if (info.Sprite)
            AddDrawInfo(info);
    }
}

void TSpell::RebuildParticles() {
    // The list is rebuilt from nothing on every tick. A finished or unbound spell draws nothing.
    Particles.Clear();
    const int id = SpellID();
    if (!Prototype || Finished)
        return;
    if (id >= FirstBattleSpell) {
        RebuildBattleParticles();
        return;
    }
    const TSpellLook look = LookOf(id);
    if (IsMissile(look) || look == lookFireball) {
        // Map missiles fly 10 pixels above their line. Only the fireball's impact is lifted, also
        // by 10.
        AddMissile({10.0f, 1.0f, false, false, look == lookFireball ? 10.0f : 0.0f});
        return;
    }
    if (look == lookBarrage) {
        AddBarrage(15, 1);
        return;
    }
    const int frames = UsableFrames(ImpactSprite);
    const int perFrame = Prototype->ImpactTicks;
    // The frame comes from Tick itself, with Prototype->ImpactTicks ticks per frame.
    const uint32_t f = perFrame > 0 ? Tick / uint32_t(perFrame) : 0;
    if (look == lookReveal) {
        // Each revealed cell sparkles from its own frame; the effect lasts twice the frames.
        if (!ImpactSprite || frames <= 0)
            return;
        const int r = RevealRadius;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                if (std::hypot(dx, dy) > r + 0.5)
                    continue;
                // Each cell gets a fixed offset from 0 to frames - 1. The remainders of negative
                // products are negative in C++, and the added 1000 keeps the sum positive before
                // the last modulo.
                const int offset = ((dx * 1467) % 137 + (dy * 3456) % 17 + 1000) % frames;
                // A cell with offset o is drawn while f runs from frames - o to 2 x frames - o -
                // 1. For example, with 8 frames and offset 3, it shows for f = 5 to 12.
                const int frame = int(f) + offset - frames;
                if (frame < 0 || frame >= frames)
                    continue;
                TSpellDrawInfo info;
                info.Sprite = ImpactSprite;
                info.Frame = uint32_t(frame);
                info.X = TargetX + dx * CellSize;
                info.Y = TargetY + dy * CellSize;
                AddDrawInfo(info);
            }
        return;
    }
    if (look == lookSiphon) {
        const int flightFrames = UsableFrames(FlightSprite);
        // The siphon lasts ImpactTicks. It is drawn at the caster and shrinks linearly from full
        // size to nothing.
        if (flightFrames <= 0 || ImpactTicks == 0 || Tick >= ImpactTicks)
            return;
        TSpellDrawInfo info;
        info.Kind = sdTransformed;
        info.Sprite = FlightSprite;
        info.Frame = uint32_t((int(Tick) / std::max(1, Prototype->FlightTicks)) % flightFrames);
        info.X = SourceX;
        info.Y = SourceY - 10;
        // The angle points from the target back toward the caster.
        info.Angle = DirectionAngle(SourceX - TargetX, SourceY - TargetY);
        info.ScaleX = info.ScaleY = 1.0f - float(Tick) / float(ImpactTicks);
        AddDrawInfo(info);
        return;
    }
    if (!ImpactSprite || f >= uint32_t(frames))
        return;
    TSpellDrawInfo info;
    info.Sprite = ImpactSprite;
    info.Frame = f;
    info.X = TargetX;
    info.Y = TargetY;
    if (IsWideArea(look)) {
        const float size = look == lookWave ? 240.0f : 280.0f;
        info.Kind = sdTransformed;
        // Wide areas are stretched to a fixed size in pixels. For example, a 120-pixel-wide sprite
        // drawn for a wave gets ScaleX 2.
        info.ScaleX = ImpactSprite->Width > 0 ? size / ImpactSprite->Width : 1.0f;
        info.ScaleY = ImpactSprite->Height > 0 ? size / ImpactSprite->Height : 1.0f;
    } else if (look == lookWard) {
        info.Kind = sdTransformed;
        info.ScaleX = info.ScaleY = 2.0f;
    } else if (look == lookBeam) {
        info.Kind = sdBeam;
        info.X = SourceX;
        info.Y = SourceY - 20;
        info.X2 = TargetX;
        info.Y2 = TargetY - 20;
        info.Angle = 3.01f;
    }
    AddDrawInfo(info);
    // A teleport draws the same frame again at the point the caster left.
    if (look == lookTeleport) {
        info.X = SourceX;
        info.Y = SourceY;
        AddDrawInfo(info);
    }
}

// Battle spells, larger than on the map (the field is seen from closer) and lifted to
// the fighters' middles.
void TSpell::RebuildBattleParticles() {
    constexpr float Scale = 1.4f;
    const TSpellLook look = LookOf(SpellID());
    if (IsMissile(look) || look == lookFireball) {
        // Battle missiles fly 25 pixels above their line. Their impacts are scaled and lifted 25
        // pixels, and only turned missiles turn their impact.
        AddMissile({25.0f, Scale, true, look == lookTurnedMissile, 25.0f});
        return;
    }
    if (look == lookBarrage) {
        AddBarrage(30, Scale);
        return;
    }
    if (look == lookMeteor) {
        AddFallingMissile(Scale);
        return;
    }
    if (look == lookDrain) {
        AddDrainBack(Scale);
        return;
    }
    const int perFrame = Prototype->ImpactTicks;
    const uint32_t f = perFrame > 0 ? Tick / uint32_t(perFrame) : 0;
    if (!ImpactSprite || f >= uint32_t(UsableFrames(ImpactSprite)))
        return;
    TSpellDrawInfo info;
    info.Sprite = ImpactSprite;
    info.Frame = f;
    if (look == lookBeam || look == lookPiercingBeam) {
        info.Kind = sdBeam;
        const int lift = look == lookBeam ? 30 : 25;
        info.X = SourceX;
        info.Y = SourceY - lift;
        if (look == lookBeam) {
            info.X2 = TargetX;
            info.Y2 = TargetY - lift;
        } else {
            // Through the target and a third of the way again beyond it.
            info.X2 = TargetX + (TargetX - SourceX) / 3;
            info.Y2 = TargetY + (TargetY - SourceY) / 3 - 10;
        }
        AddDrawInfo(info);
        return;
    }
    info.Kind = sdTransformed;
    info.X = TargetX;
    info.Y = TargetY;
    info.ScaleX = info.ScaleY = Scale;
    AddDrawInfo(info);
}

// A meteor: the flight sprite falls onto the target from above and to the right.
void TSpell::AddFallingMissile(float scale) {
    // The meteor starts 50 pixels right of the target and 300 pixels above it. This is the same
    // offset whose length ComputeSpellPhases uses.
    constexpr int FromX = 50, FromY = -300;
    const float angle = DirectionAngle(FromX, FromY);
    TSpellDrawInfo info;
    info.Kind = sdTransformed;
    info.Angle = angle;
    info.ScaleX = info.ScaleY = scale;
    if (Tick < FlightTicks) {
        const int frames = UsableFrames(FlightSprite);
        if (frames <= 0)
            return;
        // left falls from 1 toward 0 during the flight. Halfway through, the meteor is 25 pixels
        // right of the target and 150 + 25 pixels above it.
        const double left = double(FlightTicks - Tick) / FlightTicks;
        info.Sprite = FlightSprite;
        info.Frame = uint32_t((int(Tick) / std::max(1, Prototype->FlightTicks)) % frames);
        info.X = TargetX + int32_t(FromX * left);
        info.Y = TargetY + int32_t(FromY * left) - 25;
        AddDrawInfo(info);
        return;
    }
    const int perFrame = Prototype->ImpactTicks;
    const uint32_t frame = perFrame > 0 ? (Tick - FlightTicks) / uint32_t(perFrame) : 0;
    if (!ImpactSprite || frame >= uint32_t(UsableFrames(ImpactSprite)))
        return;
    info.Sprite = ImpactSprite;
    info.Frame = frame;
    info.X = TargetX;
    info.Y = TargetY - 25;
    AddDrawInfo(info);
}

// A drain: gathered at the target, carried back to the caster and swallowed there.
void TSpell::AddDrainBack(float scale) {
    TSpellDrawInfo info;
    info.Kind = sdTransformed;
    info.ScaleX = info.ScaleY = scale;
    // During the cast phase the cast frames play at the target. Once they run out, nothing is
    // drawn until the flight.
    if (Tick < CastTicks) {
        const int frame = int(Tick) / std::max(1, Prototype->CastTicks);
        if (frame >= UsableFrames(CastSprite))
            return;
        info.Sprite = CastSprite;
        info.Frame = uint32_t(frame);
        info.X = TargetX;
        info.Y = TargetY - 25;
        AddDrawInfo(info);
        return;
    }
    const int frames = UsableFrames(FlightSprite);
    if (frames <= 0)
        return;
    // since counts the ticks from the end of the cast phase, which is where the flight sprite
    // starts its run back to the caster.
    const uint32_t since = Tick - CastTicks;
    info.Sprite = FlightSprite;
    info.Frame = uint32_t((int(since) / std::max(1, Prototype->FlightTicks)) % frames);
    info.Angle = DirectionAngle(SourceX - TargetX, SourceY - TargetY);
    if (since < FlightTicks) {
        const double share = double(since) / FlightTicks;
        info.X = TargetX + int32_t((SourceX - TargetX) * share);
        info.Y = TargetY + int32_t((SourceY - TargetY) * share) - 25;
    } else {
        // After arriving, the sprite shrinks at the caster over ImpactTicks, which is 100 by
        // ComputeSpellPhases.
        if (ImpactTicks == 0 || since - FlightTicks >= ImpactTicks)
            return;
        info.X = SourceX;
        info.Y = SourceY - 25;
        const float shrink = 1.0f - float(since - FlightTicks) / float(ImpactTicks);
        info.ScaleX = info.ScaleY = shrink * scale;
    }
    AddDrawInfo(info);
}

namespace {

// Turned, scaled and beam drawings go through the device, which the clip does not reach:
// while they are drawn its viewport is narrowed to the clip, so that an effect at the
// edge of the map view stays inside it.
class TDeviceClip {
public:
    explicit TDeviceClip(const Win32::RECT& clip) {
        FDevice = D3DFrame::D3DFramework ? D3DFrame::D3DFramework->Device() : nullptr;
        // With no device, or a viewport that cannot be read, nothing is changed and nothing will
        // be restored.
        if (!FDevice || Win32::FAILED(FDevice->GetViewport(&FSaved)))
            return;
        // The clip is intersected with the current viewport. If they do not overlap, the width or
        // height becomes 0 rather than negative.
        const int32_t left = std::max<int32_t>(clip.left, int32_t(FSaved.dwX));
        const int32_t top = std::max<int32_t>(clip.top, int32_t(FSaved.dwY));
        const int32_t right = std::min<int32_t>(clip.right, int32_t(FSaved.dwX + FSaved.dwWidth));
        const int32_t bottom =
            std::min<int32_t>(clip.bottom, int32_t(FSaved.dwY + FSaved.dwHeight));
        const Win32::D3DVIEWPORT7 narrowed{uint32_t(left),
                                           uint32_t(top),
                                           uint32_t(std::max(0, right - left)),
                                           uint32_t(std::max(0, bottom - top)),
                                           FSaved.dvMinZ,
                                           FSaved.dvMaxZ};
        // The saved viewport is put back only if narrowing succeeded.
        FNarrowed = Win32::SUCCEEDED(FDevice->SetViewport(&narrowed));
    }
    ~TDeviceClip() {
        if (FNarrowed)
            FDevice->SetViewport(&FSaved);
    }
    TDeviceClip(const TDeviceClip&) = delete;
    TDeviceClip& operator=(const TDeviceClip&) = delete;

private:
    Win32::IDirect3DDevice7* FDevice = nullptr;
    Win32::D3DVIEWPORT7 FSaved{};
    bool FNarrowed = false;
};

} // namespace

void TSpell::DrawSpellEffects(Win32::IDirectDrawSurface7* target, int offsetX,
                              const Win32::RECT& clip, int offsetY) const {
    if (Particles.Count() == 0)
        return;
    // deviceClip lives for the whole loop, so every device drawing is narrowed. Plain drawings
    // take the clip rectangle directly.
    const TDeviceClip deviceClip(clip);
    for (const TSpellDrawInfo* info : Particles) {
        Gfx::TSprite* sprite = info->Sprite;
        const int frame = int(info->Frame);
        // A frame past the sprite's own count is skipped rather than drawn.
        if (!sprite || frame >= sprite->FrameCount())
            continue;
        const int x = info->X + offsetX, y = info->Y + offsetY;
        switch (info->Kind) {
        case sdTransformed:
            Gfx::DrawSpriteTransformed(sprite, target, frame, x, y, info->Angle, info->ScaleX,
                                       info->ScaleY);
            break;
        case sdBeam:
            // Beams are drawn 3 pixels wide.
            Gfx::DrawSpriteBeam(sprite, frame, x, y, info->X2 + offsetX, info->Y2 + offsetY, 3);
            break;
        default:
            // Plain frames are placed by their hot spot, so (x, y) marks the sprite's anchor
            // rather than its corner.
            Gfx::DrawSprite(sprite, target, frame, x - sprite->HotSpotX, y - sprite->HotSpotY,
                            &clip);
            break;
        }
    }
}

} // namespace GameData
