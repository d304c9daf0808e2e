/*
 * Builds four short video sources, each pairing a frame-drawing lambda with a stereo track from
 * Score. Each lambda maps its frame index to a time t from 0 to 1 and draws, back to front, a sky
 * gradient, a glow, hill ridges, scene props whose positions follow t, and a caption faded in with
 * Ramp. Ridges reseed their own random sequence on every call, so the hills stay still while only
 * the t-driven parts move. WriteVideos builds and encodes the four sources at once, one task each,
 * and waits for all of them.
 */
#include "tools/content/VideoArt.h"

#include "tools/content/Canvas.h"
#include "tools/content/Synth.h"
#include "tools/content/Variety.h"

#include <array>
#include <cmath>
#include <future>
#include <vector>

namespace Content {

namespace {

constexpr double Pi = 3.14159265358979;

// Vertical linear gradient from y = 0 to height. Below height, Cairo's default padding for
// gradients repeats the bottom colour, so paint still fills the whole surface.
void Gradient(cairo_t* cr, double height, uint32_t top, uint32_t bottom) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
    // Unpacks 0xRRGGBB; the shifts bind tighter than &, so 0xF0A070 gives 240/255, 160/255 and
    // 112/255.
    for (const auto& [at, rgb] : {std::pair{0.0, top}, std::pair{1.0, bottom}})
        cairo_pattern_add_color_stop_rgb(sky, at, (rgb >> 16 & 0xFF) / 255.0,
                                         (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
}

// Radial fade painted over the whole surface: full alpha at the centre, 0.8 of it out to 15% of
// the radius, and nothing at the radius. With radius 260 the bright core is 39 px wide.
void Glow(cairo_t* cr, double x, double y, double radius, uint32_t rgb, double alpha) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    const double r = (rgb >> 16 & 0xFF) / 255.0, g = (rgb >> 8 & 0xFF) / 255.0,
                 b = (rgb & 0xFF) / 255.0;
    cairo_pattern_add_color_stop_rgba(glow, 0, r, g, b, alpha);
    cairo_pattern_add_color_stop_rgba(glow, 0.15, r, g, b, alpha * 0.8);
    cairo_pattern_add_color_stop_rgba(glow, 1, r, g, b, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
}

// A ridge of hills from a fixed seed, so that every frame shows the same one.
void Ridge(cairo_t* cr, uint32_t seed, double width, double height, double base, double rough,
           uint32_t colour) {
    // A fresh generator from the same seed makes every frame trace the identical outline.
    TVariety variety(seed);
    cairo_move_to(cr, 0, height);
    double y = base;
    // Steps of 25 run one step past the right edge: for width 800, x goes 0 to 825, so the outline
    // never stops short of the border.
    for (double x = 0; x <= width + 25; x += 25) {
        // A clamped random walk. With base 400 and rough 18, y stays in 346 to 436. Smaller y is
        // higher on screen, so peaks can climb further than valleys can sink.
        y = std::clamp(y + variety.Real(-rough, rough), base - rough * 3, base + rough * 2);
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, width, height);
    cairo_close_path(cr);
    SetColour(cr, colour);
    cairo_fill(cr);
}

void Caption(cairo_t* cr, const char* text, double x, double y, double size, uint32_t colour,
             double alpha) {
    // Before its fade starts, Ramp gives 0, so the font work is skipped entirely.
    if (alpha <= 0)
        return;
    cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    // Centres the ink rather than the pen origin, because the bearing is subtracted too. y is the
    // baseline.
    const double left = x - extents.width / 2 - extents.x_bearing;
    // The shadow is drawn first, 3 px down and right at 60% of the caption's alpha, so the text
    // covers it.
    cairo_move_to(cr, left + 3, y + 3);
    cairo_text_path(cr, text);
    SetColour(cr, 0x000000, 1.0, 0.6 * alpha);
    cairo_fill(cr);
    cairo_move_to(cr, left, y);
    cairo_text_path(cr, text);
    SetColour(cr, colour, 1.0, alpha);
    cairo_fill(cr);
}

// Maps t linearly onto 0..1 between from and to. For example, Ramp(0.5, 0.35, 0.7) = 0.15 / 0.35 ≈
// 0.43.
double Ramp(double t, double from, double to) {
    return std::clamp((t - from) / (to - from), 0.0, 1.0);
}

Tools::TPicture Draw(int width, int height, const std::function<void(cairo_t*)>& draw) {
    TCanvas canvas(width, height);
    draw(canvas.Cr());
    return canvas.Picture();
}

// Chords of soft tones with a bell where the caption comes, in both ears a little apart.
std::vector<int16_t> Score(double seconds, std::initializer_list<double> chord, double bellAt,
                           double bellPitch) {
    TSignal left(VideoSoundRate, seconds), right(VideoSoundRate, seconds);
    static constexpr std::array<TPartial, 3> Soft{{{1, 1}, {2, 0.3, 2}, {3, 0.1, 4}}};
    static constexpr std::array<TPartial, 4> Bell{
        {{1, 1, 1}, {2.76, 0.5, 3}, {5.4, 0.3, 6}, {8.9, 0.2, 9}}};
    int voice = 0;
    for (double pitch : chord) {
        TTone tone;
        tone.Start = 0;
        tone.Length = seconds;
        tone.From = tone.To = pitch;
        tone.Amplitude = 0.2;
        tone.Envelope = {0.6, 0.5, 0.7, 0.6};
        tone.VibratoRate = 4.5;
        tone.VibratoDepth = 0.003;
        // Voices alternate ears: the first, third and later odd-numbered pitches go right, the
        // others go left.
        AddTone(voice++ % 2 ? left : right, tone, Soft);
    }
    // A negative bellAt leaves the chord without a bell.
    if (bellAt >= 0) {
        TTone bell;
        bell.Start = bellAt;
        // The bell rings to the end of the clip but always for at least 0.1 s. In the intro it
        // lasts 3.0 − 1.2 = 1.8 s.
        bell.Length = std::max(0.1, seconds - bellAt);
        bell.From = bell.To = bellPitch;
        bell.Amplitude = 0.35;
        bell.Envelope = {0.002, 0.8, 0.2, 0.3};
        AddTone(left, bell, Bell);
        AddTone(right, bell, Bell);
    }
    left.Normalize(0.5);
    right.Normalize(0.5);
    return ToPCM16(left, right);
}

} // namespace

TVideoSource IntroSource() {
    // 3 × 25 = 75 frames, matching the 3.0 s given to Score.
    constexpr int Frames = 3 * VideoFramesPerSecond;
    // Fields in order are Width, Height, FrameCount, DrawFrame (filled in below) and Sound.
    TVideoSource source{800, 600, Frames, {}, Score(3.0, {110, 164.8, 220}, 1.2, 880)};
    source.DrawFrame = [](int frame) {
        // t is 0 on the first frame and exactly 1 on the last (74 / 74). This needs Frames > 1.
        const double t = double(frame) / (Frames - 1);
        return Draw(800, 600, [t](cairo_t* cr) {
            // Night turns to dawn while the sun comes up behind the hills.
            Gradient(cr, 450, t < 0.5 ? 0x0A1030 : 0x2A3A78, t < 0.5 ? 0x3A3070 : 0xF0A070);
            // The sun's centre climbs from y 470 to 240 as its alpha grows from 0.3 to 0.9.
            Glow(cr, 520, 470 - 230 * t, 260, 0xFFD890, 0.3 + 0.6 * t);
            // Three ridges, each lower and darker than the last, painted over one another from far
            // to near.
            Ridge(cr, 11, 800, 600, 400, 18, 0x3A2E48);
            Ridge(cr, 12, 800, 600, 470, 10, 0x201A28);
            Ridge(cr, 13, 800, 600, 540, 5, 0x10100C);
            // The caption fades in over t 0.35 to 0.7, which is about frames 26 to 52.
            Caption(cr, "Varnholt", 400, 230, 96, 0xE8C060, Ramp(t, 0.35, 0.7));
        });
    };
    return source;
}

TVideoSource InterludeSource() {
    constexpr int Frames = 2 * VideoFramesPerSecond;
    TVideoSource source{800, 600, Frames, {}, Score(2.0, {146.8, 220, 293.7}, 1.5, 587)};
    source.DrawFrame = [](int frame) {
        const double t = double(frame) / (Frames - 1);
        return Draw(800, 600, [t](cairo_t* cr) {
            // The march to the next land on a parchment map: the road drawn as it goes.
            Gradient(cr, 600, 0xE8D8B0, 0xC8B080);
            cairo_set_line_width(cr, 6);
            SetColour(cr, 0x6A4A28);
            cairo_rectangle(cr, 30, 30, 740, 540);
            cairo_stroke(cr);
            // The road runs x from 120 to 680 and climbs from y 420 to 220. The term sin(3πu) adds
            // one and a half waves of 60 px.
            const auto point = [](double u) {
                return std::pair{120 + 560 * u, 420 - 200 * u + 60 * std::sin(u * Pi * 3)};
            };
            cairo_set_line_width(cr, 5);
            const std::vector<double> dash{14, 10};
            cairo_set_dash(cr, dash.data(), int(dash.size()), 0);
            SetColour(cr, 0x8A1A10);
            // The road is complete once t reaches 0.8 and stays whole after that. At t = 0 the
            // loop adds no points, so nothing is stroked.
            const double end = Ramp(t, 0.0, 0.8);
            auto [x, y] = point(0);
            cairo_move_to(cr, x, y);
            for (double u = 0.01; u <= end; u += 0.01) {
                std::tie(x, y) = point(u);
                cairo_line_to(cr, x, y);
            }
            cairo_stroke(cr);
            // Clearing the dash keeps the markers' outlines solid.
            cairo_set_dash(cr, nullptr, 0, 0);
            // Blue start and red end markers are present from the first frame, ahead of the road.
            for (double u : {0.0, 1.0}) {
                auto [cx, cy] = point(u);
                Ellipse(cr, cx, cy, 14, 14);
                FillOutlined(cr, u == 0 ? 0x3050A0 : 0xA03020, 3);
            }
            Caption(cr, "Onwards", 400, 130, 64, 0x4A2A10, Ramp(t, 0.5, 0.9));
        });
    };
    return source;
}

TVideoSource EndingSource() {
    constexpr int Frames = 3 * VideoFramesPerSecond;
    TVideoSource source{800, 450, Frames, {}, Score(3.0, {130.8, 196, 261.6, 329.6}, 1.0, 1046.5)};
    source.DrawFrame = [](int frame) {
        const double t = double(frame) / (Frames - 1);
        return Draw(800, 450, [t](cairo_t* cr) {
            // Day breaks over the freed land and the banners rise.
            Gradient(cr, 320, 0x3A78C8, 0xF0E0B0);
            // The glow rises from y 200 to 120.
            Glow(cr, 200, 200 - 80 * t, 220, 0xFFFFE0, 0.9);
            Ridge(cr, 21, 800, 450, 290, 12, 0x5A7A90);
            Ridge(cr, 22, 800, 450, 350, 8, 0x3A6A38);
            for (int i = 0; i < 3; ++i) {
                // Banner i starts rising 0.1 later than the one before it. Its top goes from 330
                // to 190, and the pole always reaches down to 360, so poles lengthen as they rise.
                // The x positions are 430, 540 and 650.
                const double x = 430 + i * 110, top = 330 - 140 * Ramp(t, 0.1 * i, 0.5 + 0.1 * i);
                cairo_rectangle(cr, x, top, 5, 360 - top);
                SetColour(cr, 0x3A2A18);
                cairo_fill(cr);
                cairo_move_to(cr, x + 5, top);
                // The flag tip bobs ±5 px. Adding i to the phase keeps the three flags out of
                // step.
                cairo_line_to(cr, x + 65, top + 15 + 5 * std::sin(t * 20 + i));
                cairo_line_to(cr, x + 5, top + 36);
                cairo_close_path(cr);
                SetColour(cr, i == 1 ? 0x2040A0 : 0xB02020);
                cairo_fill(cr);
            }
            Ridge(cr, 23, 800, 450, 400, 4, 0x28481C);
            Caption(cr, "Victory", 400, 120, 80, 0xFFF0C0, Ramp(t, 0.4, 0.8));
        });
    };
    return source;
}

TVideoSource DefeatSource() {
    constexpr int Frames = 2 * VideoFramesPerSecond;
    TVideoSource source{800, 600, Frames, {}, Score(2.0, {98, 116.5, 146.8}, 0.8, 196)};
    source.DrawFrame = [](int frame) {
        const double t = double(frame) / (Frames - 1);
        return Draw(800, 600, [t](cairo_t* cr) {
            // Smoke over a burning keep at dusk.
            Gradient(cr, 450, 0x200808, 0x902810);
            // Fire flicker: the alpha swings 0.5 ± 0.2, about 4.8 cycles over the clip.
            Glow(cr, 400, 420, 300, 0xFF6020, 0.5 + 0.2 * std::sin(t * 30));
            Ridge(cr, 31, 800, 600, 430, 14, 0x281010);
            // The keep sinks 60 px over the clip, behind the nearer ridge drawn next.
            cairo_rectangle(cr, 340, 330 + 60 * t, 120, 200);
            SetColour(cr, 0x181010);
            cairo_fill(cr);
            Ridge(cr, 32, 800, 600, 520, 6, 0x080404);
            Caption(cr, "Defeat", 400, 200, 80, 0xC0B0A0, Ramp(t, 0.3, 0.7));
        });
    };
    return source;
}

void WriteVideos(const std::string& folder) {
    const std::vector<std::pair<const char*, TVideoSource (*)()>> videos{
        {IntroVideo, IntroSource},
        {InterludeVideo, InterludeSource},
        {EndingVideo, EndingSource},
        {DefeatVideo, DefeatSource}};
    std::vector<std::future<void>> written;
    for (const auto& video : videos)
        written.push_back(std::async(std::launch::async, [&folder, video] {
            // Plain concatenation, so folder must end with its separator.
            WriteVideo(folder + video.first, video.second());
        }));
    // get rethrows a task's exception. If one fails, the futures not yet reached still block in
    // their destructors until their tasks finish.
    for (std::future<void>& video : written)
        video.get();
}

} // namespace Content
