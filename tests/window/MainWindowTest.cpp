// The whole program's window on the headless backend: the entry point opens the 800 x 600
// window centred in its colour, ticks it every 30 ms and ends on Alt+F4 with exit code 0.
#include <gtest/gtest.h>
#include <algorithm>
#include "app/OMainWindow.h"
#include "platform/Platform.h"
#include "platform/headless/Headless.h"

using namespace platform;
namespace hl = platform::headless;

namespace {

TEST(MainWindow, OpensCentredInItsColourTicksAndEndsOnAltF4) {
    hl::Reset();
    hl::ScriptKey(100, VK_MENU, true, true);
    hl::ScriptKey(100, VK_F4, true, true);
    EXPECT_EQ(WinMain(SW_SHOWDEFAULT), 0);
    Window w = mainWindow.hwnd;
    EXPECT_FALSE(IsWindowAlive(w));
    ASSERT_FALSE(hl::Placements().empty());
    EXPECT_EQ(hl::Placements().front(), (hl::Area{112, 84, 800, 600}));
    EXPECT_EQ(hl::StateOf(w).title, "Pellora");
    for (int y = 0; y < 600; y += 7)
        for (int x = 0; x < 800; x += 7) ASSERT_EQ(hl::Pixel(w, x, y), 0x003300u) << x << "," << y;
    // The first paint, then the ticks at 30, 60 and 90 ms.
    auto whole = std::count(hl::Presents().begin(), hl::Presents().end(), hl::Area{0, 0, 800, 600});
    EXPECT_EQ(whole, 4);
    hl::Reset();
}

TEST(MainWindow, F4SwitchesFullScreenBothWaysAndF3Minimises) {
    hl::Reset();
    hl::ScriptKey(40, VK_F4, true);
    hl::ScriptKey(70, VK_F4, true);
    hl::ScriptKey(100, VK_F3, true);
    hl::ScriptMessage(130, WM_CLOSE);
    EXPECT_EQ(WinMain(SW_SHOWDEFAULT), 0);
    // Leaving full screen put the window back where it was.
    EXPECT_EQ(hl::Placements(), (std::vector<hl::Area>{{112, 84, 800, 600}, {112, 84, 800, 600}}));
    EXPECT_TRUE(hl::StateOf(mainWindow.hwnd).minimised);
    EXPECT_EQ(hl::Display().liveDisplays, 0);
    hl::Reset();
}

TEST(MainWindow, ProgramEndingInFullScreenGivesTheDesktopItsDisplayBack) {
    hl::Reset();
    hl::ScriptKey(40, VK_F4, true);
    hl::ScriptMessage(60, WM_CLOSE);
    EXPECT_EQ(WinMain(SW_SHOWDEFAULT), 0);
    hl::DisplayReport d = hl::Display();
    EXPECT_EQ(d.liveDisplays + d.liveSurfaces + d.modeWidth, 0);
    EXPECT_FALSE(mainWindow.fullScreen);
    hl::Reset();
}

}  // namespace
