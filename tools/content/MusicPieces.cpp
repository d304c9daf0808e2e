/*
 * Builds six pieces of music for the game, each a function that fills a TArrangement with chords,
 * tunes, bass notes and drum hits and returns the rendered stereo sound. A piece keeps its harmony
 * as one TChord per bar: Held turns that table into sustained chords and Broken into a repeating
 * figure, while each piece also loops over the table for its own bass and, in the faster pieces,
 * its accompaniment and drums. Every position is counted in beats from the start, so tables and
 * tunes are sized to the bars and beats per bar given to the constructor. Each piece's main line
 * (tune and answer together in Market) adds up to exactly that many beats. MusicPieces hands the
 * six builders out as function pointers.
 */
#include "tools/content/Arrangement.h"
#include "tools/content/ContentIds.h"
#include "tools/content/SoundDesigns.h"

#include <array>
#include <cmath>

namespace Content {

namespace {

using enum TInstrument;

// One chord a bar: the bass's key and the three keys of the harmony above it.
struct TChord {
    // Read only by each piece's own bass loop and some timpani hits; Held and Broken look at Tones
    // alone.
    int Bass;
    // Every table here lists the tones low to high, so index 0 is the lowest tone, the one that
    // figure value 3 in Broken lifts by 12.
    std::array<int, 3> Tones;
};

// The chord held through each bar.
void Held(TArrangement& a, TInstrument instrument, std::span<const TChord> chords,
          double velocity) {
    // Bar b starts at b × BeatsPerBar and each tone lasts the whole bar, so with four beats a bar
    // the chord of bar 2 sounds from beat 8 for 4 beats. The number of bars comes from the span,
    // not from the arrangement.
    for (size_t bar = 0; bar < chords.size(); ++bar)
        for (const int key : chords[bar].Tones)
            a.Play(instrument, double(bar * a.BeatsPerBar()), a.BeatsPerBar(), key, velocity);
}

// The chords from firstBar on broken into a figure: indices 0-2 pick a tone, 3 the lowest an octave
// up; the first note of every beat a little stronger.
void Broken(TArrangement& a, TInstrument instrument, std::span<const TChord> chords,
            size_t firstBar, std::span<const int> figure, double step, int transpose,
            double velocity) {
    // bar counts within the span given; firstBar moves the whole slice later, which lets a piece
    // pass the second half of its table with its own figure.
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const auto& tones = chords[bar].Tones;
        for (size_t i = 0; i < figure.size(); ++i) {
            // The figure is not stretched to fit the bar, so figure length × step should equal
            // BeatsPerBar: 8 × 0.5 = 4 in the four-beat pieces, 6 × 0.5 = 3 in MapTheme.
            const double beat = double((firstBar + bar) * a.BeatsPerBar()) + i * step;
            // Figure values must lie in 0..3: 0-2 index Tones, 3 takes the lowest tone 12 up. In
            // MainMenu's first bar, tones {57, 62, 65}, value 3 gives 69, and the transpose of 12
            // makes it 81.
            const int key = figure[i] == 3 ? tones[0] + 12 : tones[size_t(figure[i])];
            // With step 0.5, i × step is an exact binary fraction, so comparing with 0.0 is
            // reliable: even i fall on the beat, odd i get three quarters of the velocity, e.g.
            // 0.7 × 0.75 = 0.525 for the MainMenu harp.
            const bool onBeat = std::fmod(i * step, 1.0) == 0.0;
            a.Play(instrument, beat, step, key + transpose, velocity * (onBeat ? 1.0 : 0.75));
        }
    }
}

// Eight bars of four beats. As in every piece, the constructor's third argument equals the number
// of chord bars.
TStereoSound MainMenu() {
    // D minor, 80 a minute: a stately flute over harp and strings, timpani at the
    // turns of the phrase.
    TArrangement a(80, 4, 8);
    constexpr TChord chords[]{{38, {57, 62, 65}}, {34, {58, 62, 65}}, {41, {57, 60, 65}},
                              {36, {55, 60, 64}}, {38, {57, 62, 65}}, {43, {58, 62, 67}},
                              {45, {57, 61, 64}}, {38, {57, 62, 65}}};
    // The lengths add up to 32 beats, eight bars of four, so the flute ends with the last chord.
    constexpr TNote melody[]{{69, 2}, {65, 1}, {67, 1}, {65, 1.5}, {64, 0.5}, {62, 2}, {72, 2},
                             {69, 1}, {65, 1}, {67, 3}, {0, 1},    {69, 1},   {74, 2}, {72, 1},
                             {70, 2}, {69, 1}, {67, 1}, {64, 1},   {69, 1},   {73, 2}, {74, 4}};
    // Eight eighths fill a four-beat bar; the 3 in the fourth place leaps to the lowest tone an
    // octave up.
    constexpr int figure[]{0, 1, 2, 3, 2, 1, 2, 1};
    Held(a, Strings, chords, 0.8);
    // The transpose of 12 sets the harp's figure an octave above the strings' held chord.
    Broken(a, Harp, chords, 0, figure, 0.5, 12, 0.7);
    a.Line(Flute, 0, melody);
    // Two half-bar notes on each bar's bass key, the second softer; bar × 4 repeats the beats per
    // bar rather than asking the arrangement.
    for (size_t bar = 0; bar < std::size(chords); ++bar) {
        a.Play(Bass, double(bar * 4), 2, chords[bar].Bass, 0.9);
        a.Play(Bass, double(bar * 4 + 2), 2, chords[bar].Bass, 0.7);
    }
    // Each timpani key is the bass of the bar it falls in: beat 0 is bar 0 (38), beats 24 and 26
    // are bar 6 (45).
    a.Hit(TDrum::Timpani, 0, 0.7, 38);
    a.Hit(TDrum::Timpani, 24, 0.6, 45);
    a.Hit(TDrum::Timpani, 26, 0.5, 45);
    a.Place(Strings, 0.9, -0.3);
    a.Place(Harp, 0.8, 0.35);
    a.Place(Flute, 1.0, 0.05);
    a.Place(Bass, 0.9, 0.0);
    // The first argument is the piece's id: plain numbers for the first three pieces, ContentIds
    // constants for the others.
    return a.Render(1, 0.35);
}

// Three beats a bar for sixteen bars; the harp figures and the bass loop are both sized to fill
// three beats.
TStereoSound MapTheme() {
    // G major in three, 100 a minute, pastoral: a flute tune of two eight-bar
    // phrases over a rippling harp, soft strings and a plucked bass.
    TArrangement a(100, 3, 16);
    constexpr TChord chords[]{
        {43, {55, 59, 62}}, {42, {54, 57, 62}}, {40, {55, 59, 64}}, {36, {55, 60, 64}},
        {43, {55, 59, 62}}, {45, {57, 60, 64}}, {38, {54, 57, 62}}, {38, {54, 60, 62}},
        {40, {55, 59, 64}}, {36, {55, 60, 64}}, {43, {55, 59, 62}}, {38, {54, 57, 62}},
        {36, {55, 60, 64}}, {47, {55, 59, 62}}, {38, {54, 57, 60}}, {43, {55, 59, 62}}};
    // Lengths add up to 48 beats, 16 bars of three; the first 21 notes take exactly 24 beats, the
    // first eight bars.
    constexpr TNote melody[]{{74, 1.5}, {76, 0.5}, {74, 1},   {71, 2}, {69, 1},   {67, 1},
                             {71, 1},   {76, 1},   {76, 2},   {74, 1}, {71, 1.5}, {72, 0.5},
                             {74, 1},   {76, 1},   {72, 1},   {69, 1}, {69, 1},   {74, 1},
                             {78, 1},   {74, 2},   {72, 1},   {71, 1}, {76, 1},   {79, 1},
                             {79, 1.5}, {78, 0.5}, {76, 1},   {74, 2}, {79, 1},   {78, 2},
                             {81, 1},   {79, 1.5}, {76, 0.5}, {72, 1}, {74, 1.5}, {71, 0.5},
                             {74, 1},   {72, 1},   {71, 1},   {69, 1}, {67, 3}};
    // Six eighths at step 0.5 make one three-beat bar.
    constexpr int rising[]{0, 1, 2, 3, 2, 1};
    constexpr int turning[]{0, 2, 1, 3, 1, 2};
    const std::span<const TChord> all(chords);
    // The first eight chords with firstBar 0; the next call passes firstBar 8 so that its slice's
    // first bar lands at beat 24.
    Broken(a, Harp, all.first(8), 0, rising, 0.5, 12, 0.75);
    // The second phrase turns the figure round and the strings double the tune below.
    Broken(a, Harp, all.subspan(8), 8, turning, 0.5, 12, 0.75);
    Held(a, Strings, chords, 0.55);
    a.Line(Flute, 0, melody);
    // subspan(21) skips the first phrase, whose 21 notes last 24 beats, so starting at beat 24
    // keeps the strings in step with the flute, 12 below and at 0.45.
    a.Line(Strings, 24, std::span<const TNote>(melody).subspan(21), 0.45, -12);
    for (size_t bar = 0; bar < std::size(chords); ++bar) {
        // bar × 3 hard-codes the beats per bar: a two-beat note on the bass key, then a one-beat
        // note seven keys higher, together filling the bar.
        a.Play(Bass, double(bar * 3), 2, chords[bar].Bass, 0.9);
        a.Play(Bass, double(bar * 3 + 2), 1, chords[bar].Bass + 7, 0.5);
    }
    a.Place(Strings, 0.7, -0.35);
    a.Place(Harp, 0.9, 0.3);
    a.Place(Flute, 0.95, 0.0);
    a.Place(Bass, 0.8, 0.05);
    return a.Render(2, 0.35);
}

TStereoSound Credits() {
    // A minor turning to C major, 76 a minute: warm strings, harp, a flute that
    // comes home to C, a horn joining for the last phrase.
    TArrangement a(76, 4, 12);
    constexpr TChord chords[]{{45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}},
                              {43, {55, 59, 62}}, {41, {57, 60, 65}}, {48, {55, 60, 64}},
                              {38, {57, 62, 65}}, {43, {55, 59, 62}}, {45, {57, 60, 64}},
                              {41, {57, 60, 65}}, {43, {55, 59, 62}}, {36, {55, 60, 64}}};
    // Lengths add up to 48 beats, twelve bars of four.
    constexpr TNote melody[]{{76, 2}, {72, 1},   {74, 1},   {77, 2}, {76, 1}, {72, 1}, {79, 3},
                             {76, 1}, {74, 3},   {0, 1},    {72, 1}, {74, 1}, {77, 1}, {81, 1},
                             {79, 2}, {76, 2},   {77, 1},   {76, 1}, {74, 1}, {72, 1}, {71, 2},
                             {74, 2}, {76, 1.5}, {77, 0.5}, {76, 1}, {72, 1}, {81, 2}, {79, 1},
                             {77, 1}, {79, 1},   {77, 1},   {76, 1}, {74, 1}, {72, 4}};
    // Four notes of four beats: from beat 32, bar 8, they cover the last four bars up to beat 48.
    constexpr TNote horn[]{{64, 4}, {65, 4}, {62, 4}, {64, 4}};
    constexpr int figure[]{0, 1, 2, 1, 3, 1, 2, 1};
    Held(a, Strings, chords, 0.8);
    // A transpose of 0 keeps this harp in the strings' register, unlike the other pieces' harps.
    Broken(a, Harp, chords, 0, figure, 0.5, 0, 0.6);
    a.Line(Flute, 0, melody);
    a.Line(Horn, 32, horn, 0.6);
    for (size_t bar = 0; bar < std::size(chords); ++bar) {
        // Three beats on the bass key, then one beat 12 above it at half strength.
        a.Play(Bass, double(bar * 4), 3, chords[bar].Bass, 0.9);
        a.Play(Bass, double(bar * 4 + 3), 1, chords[bar].Bass + 12, 0.5);
    }
    a.Place(Strings, 0.9, -0.3);
    a.Place(Harp, 0.8, 0.35);
    a.Place(Flute, 1.0, 0.05);
    a.Place(Horn, 0.8, -0.15);
    a.Place(Bass, 0.85, 0.0);
    return a.Render(3, 0.4);
}

TStereoSound Market() {
    // F major, 126 a minute: a lively fiddle over a plucked bass on the strong beats,
    // the lute's chords on the weak ones and a tambourine; a flute joins the second
    // strain.
    TArrangement a(126, 4, 16);
    constexpr TChord chords[]{
        {41, {60, 65, 69}}, {46, {58, 62, 65}}, {36, {60, 64, 67}}, {41, {60, 65, 69}},
        {41, {60, 65, 69}}, {46, {58, 62, 65}}, {36, {60, 64, 67}}, {41, {60, 65, 69}},
        {38, {57, 62, 65}}, {45, {57, 60, 64}}, {46, {58, 62, 65}}, {41, {60, 65, 69}},
        {43, {55, 58, 62}}, {36, {60, 64, 67}}, {36, {58, 60, 64}}, {41, {60, 65, 69}}};
    // Lengths add up to 32 beats, eight bars; the answer below also adds up to 32.
    constexpr TNote tune[]{
        {72, 0.5}, {77, 0.5}, {77, 0.5}, {79, 0.5}, {81, 1},   {77, 1},   {82, 0.5}, {81, 0.5},
        {79, 0.5}, {77, 0.5}, {74, 1},   {77, 1},   {76, 0.5}, {77, 0.5}, {79, 1},   {72, 1},
        {76, 1},   {77, 1.5}, {0, 1.5},  {72, 1},   {77, 0.5}, {79, 0.5}, {81, 0.5}, {82, 0.5},
        {84, 1},   {81, 1},   {82, 1},   {86, 1},   {84, 0.5}, {82, 0.5}, {81, 1},   {79, 0.5},
        {81, 0.5}, {82, 0.5}, {79, 0.5}, {76, 1},   {79, 1},   {77, 3},   {0, 1}};
    constexpr TNote answer[]{
        {81, 1},   {77, 0.5}, {81, 0.5}, {86, 1},   {81, 1},   {84, 1},   {81, 0.5}, {76, 0.5},
        {81, 1},   {76, 1},   {77, 0.5}, {79, 0.5}, {81, 0.5}, {82, 0.5}, {86, 1},   {82, 1},
        {81, 2},   {77, 1},   {72, 1},   {74, 0.5}, {77, 0.5}, {79, 0.5}, {82, 0.5}, {86, 1},
        {82, 1},   {84, 1.5}, {82, 0.5}, {81, 1},   {79, 1},   {76, 0.5}, {79, 0.5}, {82, 0.5},
        {79, 0.5}, {76, 1},   {72, 1},   {77, 2},   {0, 2}};
    // The inner call's result is the start of the answer: after the tune's 32 beats the answer
    // follows at bar 8, and together they fill all 64 beats of the sixteen bars.
    a.Line(Fiddle, a.Line(Fiddle, 0, tune), answer);
    // Fixed at beat 32, where the answer begins, so the flute doubles the answer 12 above at half
    // strength.
    a.Line(Flute, 32, answer, 0.5, 12);
    for (size_t bar = 0; bar < std::size(chords); ++bar) {
        const double start = double(bar * 4);
        // Play's velocity is left to its default here; the second bass note comes two beats later,
        // seven keys up, at 0.8.
        a.Play(Pizzicato, start, 1, chords[bar].Bass);
        a.Play(Pizzicato, start + 2, 1, chords[bar].Bass + 7, 0.8);
        // Beats 1 and 3, counted from 0, are the weak beats between the bass notes; the lute plays
        // all three tones there.
        for (const double beat : {1.0, 3.0})
            for (const int key : chords[bar].Tones)
                a.Play(Lute, start + beat, 0.5, key, 0.45);
        // One extra eighth at beat 3.5 on the top tone, 12 up, leads into the next bar.
        a.Play(Lute, start + 3.5, 0.5, chords[bar].Tones[2] + 12, 0.35);
        // Eighths 2 and 6 fall on beats 1 and 3, the lute's beats, and get 0.8; the other six get
        // 0.3.
        for (int eighth = 0; eighth < 8; ++eighth)
            a.Hit(TDrum::Tambourine, start + eighth * 0.5, eighth == 2 || eighth == 6 ? 0.8 : 0.3);
    }
    a.Place(Fiddle, 1.0, 0.15);
    a.Place(Flute, 0.7, -0.25);
    a.Place(Lute, 0.8, -0.4);
    a.Place(Pizzicato, 0.9, 0.05);
    return a.Render(TownMusicID, 0.25);
}

TStereoSound Battle() {
    // E minor, 144 a minute, driving: brass over staccato strings, a bass in
    // running eighths, drums and timpani; the second strain climbs and ends on the
    // dominant that leads back into the first.
    TArrangement a(144, 4, 16);
    constexpr TChord chords[]{
        {40, {55, 59, 64}}, {36, {55, 60, 64}}, {38, {54, 57, 62}}, {40, {55, 59, 64}},
        {40, {55, 59, 64}}, {36, {55, 60, 64}}, {33, {57, 60, 64}}, {35, {54, 59, 63}},
        {36, {55, 60, 64}}, {38, {54, 57, 62}}, {40, {55, 59, 64}}, {40, {55, 59, 64}},
        {33, {57, 60, 64}}, {36, {55, 60, 64}}, {35, {54, 59, 63}}, {35, {54, 57, 63}}};
    // Lengths add up to 64 beats, sixteen bars of four.
    constexpr TNote brass[]{{64, 1},   {71, 1.5}, {69, 0.5}, {67, 1}, {67, 2}, {64, 1},   {67, 1},
                            {69, 1.5}, {71, 0.5}, {69, 1},   {66, 1}, {64, 3}, {0, 1},    {64, 1},
                            {71, 1},   {76, 1.5}, {74, 0.5}, {72, 2}, {71, 1}, {72, 1},   {69, 1.5},
                            {72, 0.5}, {76, 1},   {72, 1},   {71, 3}, {0, 1},  {72, 1},   {72, 0.5},
                            {71, 0.5}, {72, 1},   {76, 1},   {74, 2}, {69, 1}, {74, 1},   {76, 1.5},
                            {74, 0.5}, {71, 1},   {67, 1},   {71, 3}, {0, 1},  {69, 1},   {72, 1},
                            {76, 1},   {81, 1},   {79, 2},   {76, 1}, {72, 1}, {75, 1.5}, {76, 0.5},
                            {75, 1},   {71, 1},   {66, 1},   {69, 1}, {71, 1}, {75, 1}};
    a.Line(Brass, 0, brass);
    // Stabs on a syncopated eighth figure.
    constexpr int stabs[]{0, 2, 3, 5, 6};
    for (size_t bar = 0; bar < std::size(chords); ++bar) {
        const double start = double(bar * 4);
        for (const int eighth : stabs)
            for (const int key : chords[bar].Tones)
                a.Play(Staccato, start + eighth * 0.5, 0.4, key, eighth % 2 ? 0.7 : 0.9);
        for (int eighth = 0; eighth < 8; ++eighth) {
            // The bass key on eighths 0-5, then seven keys up on eighth 6 and 12 up on eighth 7,
            // climbing into the next bar.
            const int key = chords[bar].Bass + (eighth == 6 ? 7 : eighth == 7 ? 12 : 0);
            a.Play(Bass, start + eighth * 0.5, 0.4, key, eighth % 2 ? 0.65 : 0.9);
        }
        // The strings hold the chord 12 below the stabs for the whole bar, at half strength.
        for (const int key : chords[bar].Tones)
            a.Play(Strings, start, 4, key - 12, 0.5);
        // Bars 7 and 15 end the two eight-bar strains: there the snare on beat 3 is dropped and
        // the hi-hat stops after six eighths, leaving beat 3 to the toms.
        const bool fill = bar % 8 == 7;
        a.Hit(TDrum::Kick, start);
        a.Hit(TDrum::Kick, start + 2);
        // Odd bars add a softer kick on the half beat after beat 2.
        if (bar % 2)
            a.Hit(TDrum::Kick, start + 2.5, 0.7);
        a.Hit(TDrum::Snare, start + 1, 0.8);
        if (!fill)
            a.Hit(TDrum::Snare, start + 3, 0.8);
        for (int eighth = 0; eighth < (fill ? 6 : 8); ++eighth)
            a.Hit(TDrum::HiHat, start + eighth * 0.5, eighth % 2 ? 0.5 : 0.8);
        // Four sixteenths at 3, 3.25, 3.5 and 3.75, growing from 0.6 to 0.9.
        if (fill)
            for (int sixteenth = 0; sixteenth < 4; ++sixteenth)
                a.Hit(TDrum::Tom, start + 3 + sixteenth * 0.25, 0.6 + 0.1 * sixteenth);
        // Bars 0, 4, 8 and 12, on the bar's bass key.
        if (bar % 4 == 0)
            a.Hit(TDrum::Timpani, start, 0.8, chords[bar].Bass);
    }
    a.Place(Brass, 1.0, 0.1);
    a.Place(Staccato, 0.8, -0.35);
    a.Place(Strings, 0.5, 0.3);
    a.Place(Bass, 0.9, 0.0);
    return a.Render(BattleMusicID, 0.2);
}

TStereoSound Briefing() {
    // C minor, 63 a minute, solemn: a horn over low strings and a bowed bass,
    // a harp rolling each chord, timpani marking the half close.
    TArrangement a(63, 4, 8);
    constexpr TChord chords[]{{36, {48, 55, 63}}, {44, {48, 56, 63}}, {41, {48, 56, 65}},
                              {43, {47, 55, 62}}, {44, {48, 56, 63}}, {39, {46, 55, 63}},
                              {41, {48, 56, 65}}, {43, {47, 55, 62}}};
    // Lengths add up to 32 beats, eight bars of four; the first ten notes take 16 beats.
    constexpr TNote horn[]{{67, 2}, {63, 1}, {60, 1}, {68, 3}, {67, 1},   {65, 2},
                           {68, 1}, {72, 1}, {71, 3}, {0, 1},  {72, 2},   {70, 1},
                           {68, 1}, {67, 2}, {63, 1}, {67, 1}, {68, 1.5}, {67, 0.5},
                           {65, 1}, {63, 1}, {62, 3}, {0, 1}};
    Held(a, Strings, chords, 0.9);
    a.Line(Horn, 0, horn);
    // The tune again above, softly, in the second half: the strings sing it too.
    a.Line(Strings, 16, std::span<const TNote>(horn).subspan(10), 0.5, 12);
    for (size_t bar = 0; bar < std::size(chords); ++bar) {
        a.Play(Bass, double(bar * 4), 4, chords[bar].Bass, 0.9);
        // Each chord is rolled: the three tones start 0.12 beat apart, each lasting three beats,
        // 12 above the strings.
        for (size_t i = 0; i < 3; ++i)
            a.Play(Harp, double(bar * 4) + i * 0.12, 3, chords[bar].Tones[i] + 12, 0.6);
    }
    // The timpani keys follow the bar's bass: beat 0 is bar 0 (36), beats 12 and 13 are bar 3
    // (43), beat 28 is bar 7 (43).
    a.Hit(TDrum::Timpani, 0, 0.7, 36);
    a.Hit(TDrum::Timpani, 12, 0.6, 43);
    a.Hit(TDrum::Timpani, 13, 0.4, 43);
    a.Hit(TDrum::Timpani, 28, 0.7, 43);
    a.Place(Strings, 0.9, -0.25);
    a.Place(Horn, 1.0, 0.15);
    a.Place(Harp, 0.6, 0.4);
    a.Place(Bass, 0.8, 0.0);
    return a.Render(BriefingMusicID, 0.45);
}

} // namespace

std::vector<TStereoSound (*)()> MusicPieces() {
    // The builders are returned uncalled, in this order; nothing is rendered until a caller
    // invokes one.
    return {MainMenu, MapTheme, Credits, Market, Battle, Briefing};
}

} // namespace Content
