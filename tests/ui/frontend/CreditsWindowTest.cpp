// The credits read "credits.txt" of the globals archive: the background count, the
// lines up to "<end>" or the 1024th, each kept to 127 characters; a damaged or missing
// file shows what it can. They scroll a pixel every 5 ticks until the last line has
// passed the top, or until a click or Escape.
#include "ui/frontend/CreditsWindow.h"

#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/WinQueue.h"
#include "tests/ui/frontend/FrontEndFixture.h"

#include <string>

namespace {

using FrontEnd::TCreditsWindow;

TestSupport::TGlobalDataFixture WithCredits(const std::string* text) {
    TestSupport::TGlobalDataFixture fixture;
    if (text)
        fixture.SetText("globals", "credits.txt", *text);
    return fixture;
}

struct TCreditsRun {
    explicit TCreditsRun(const std::string* text) : Env(WithCredits(text)) {}
    TestSupport::TFrontEndApplication Env;
};

std::string ManyLines(int count) {
    std::string text = "0\n";
    for (int i = 0; i < count; ++i)
        text += "line" + std::to_string(i) + "\n";
    return text;
}

TEST(CreditsWindow, ReadsWhatTheFileHoldsAndWhatADamagedOneHoldsBeforeTheDamage) {
    const std::string longLine(200, 'x');
    const struct {
        const char* Name;
        std::string Text;
        int Backgrounds;
        int Lines;
    } cases[] = {
        {"plain", "2 7 0\n\"<2>Heading\" - \"<1>Name\" <END> after", 2, 3},
        {"no end", ManyLines(1100), 0, TCreditsWindow::MaxLines},
        {"cut short", "1 0 one two\n", 1, 2},
        {"count too large", "99999999 1 2 3 one", 0, 0},
        {"count over the bound", "", 0, 0},
        {"negative count", "-1 one <end>", 0, 0},
        {"long line", "0 " + longLine + " <end>", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string text = c.Text;
        if (std::string(c.Name) == "count over the bound") {
            text = "300";
            for (int i = 0; i < 300; ++i)
                text += " 1";
            text += " one <end>";
        }
        TCreditsRun run(&text);
        TCreditsWindow credits(&run.Env.Windows);
        EXPECT_EQ(credits.BackgroundCount(), c.Backgrounds);
        EXPECT_EQ(credits.LineCount(), c.Lines);
        if (std::string(c.Name) == "plain") {
            EXPECT_EQ(credits.BackgroundID(0), 7u);
            EXPECT_EQ(credits.BackgroundID(1), 0u);
            EXPECT_STREQ(credits.Line(1), "-");
            // Pictures the sprite list lacks and ID 0 stay black.
            EXPECT_EQ(credits.CurrentBackground(), nullptr);
        }
        if (std::string(c.Name) == "long line") {
            EXPECT_EQ(std::string(credits.Line(0)), longLine.substr(0, 127));
        }
    }
    // No file at all: nothing to show, and the game goes on.
    TCreditsRun run(nullptr);
    TCreditsWindow credits(&run.Env.Windows);
    EXPECT_EQ(credits.LineCount(), 0);
    credits.Run();
    EXPECT_FALSE(credits.Visible());
}

TEST(CreditsWindow, ScrollsAPixelEveryFiveTicksUntilTheLastLineHasPassed) {
    const std::string text = "0 one two three <end>";
    TCreditsRun run(&text);
    TCreditsWindow credits(&run.Env.Windows);
    const uint32_t start = run.Env.Clock.Now();
    credits.Run();
    // Three lines, 31 pixels apart, from y = 600: the y after the last is below 14 from
    // a scroll of 680 on.
    EXPECT_TRUE(credits.Finished());
    EXPECT_EQ(credits.Scroll(), 680);
    EXPECT_GE(run.Env.Clock.Now() - start, 680u * 50 - 50);
    EXPECT_EQ(credits.ModalResult(), 1);
    EXPECT_FALSE(credits.Visible());
}

TEST(CreditsWindow, AClickOrEscapeEndsThem) {
    const std::string text = "0 one two three <end>";
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click);
        TCreditsRun run(&text);
        TCreditsWindow credits(&run.Env.Windows);
        int ticks = 0;
        auto* watcher = new DXWin::TDXWindow(&run.Env.Windows, 0, 0);
        watcher->OnTick = [&](DXWin::TDXControl*) {
            if (++ticks != 100)
                return;
            const Win32::LPARAM centre = Win32::PointToLParam(400, 300);
            if (click) {
                Win32::PostMessage(run.Env.App.Window, Win32::WM_MOUSEMOVE, 0, centre);
                Win32::PostMessage(run.Env.App.Window, Win32::WM_LBUTTONDOWN, Win32::MK_LBUTTON,
                                   centre);
                Win32::PostMessage(run.Env.App.Window, Win32::WM_LBUTTONUP, 0, centre);
            } else {
                Win32::PostMessage(run.Env.App.Window, Win32::WM_KEYDOWN, Win32::VK_ESCAPE, 1);
            }
        };
        watcher->Show();
        credits.Run();
        EXPECT_FALSE(credits.Finished());
        EXPECT_LT(credits.Scroll(), 40);
        EXPECT_EQ(credits.ModalResult(), 1);
    }
}

} // namespace
