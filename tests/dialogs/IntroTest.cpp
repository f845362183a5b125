/*
 * Tests the intro window, built the way the main window builds it: a picture with a caption in a
 * centred square, which hands the screen over to the game screen after enough ticks, on a
 * left-button release or on a key press, and then resizes and recentres the window to the game
 * screen's size. SetUp builds a fresh intro over a fresh game screen for each test, and HandedOver
 * checks that currentScreen became the game screen with nothing below it. A death test checks that
 * a missing picture file ends the process after one message box.
 */
#include "dialogs/AIntroWnd.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "DialogTestSupport.h"
#include "TestPath.h"
#include "game/AClipText.h"
#include "platform/Keys.h"

namespace {

using namespace dialogtest;

constexpr int kIntroSize = 400;
// The intro is given this background before Init; wherever the picture holds its key colour, this
// colour must show through.
constexpr int kBackground = 0xC8C8C8;

class Intro : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // Created before BuildIntro because the intro keeps a reference to the game screen.
        gameScreen = std::make_unique<OEngine>(window.get(), 0, 0, kWindowWidth, kWindowHeight);
        intro = BuildIntro();
    }

    void TearDown() override
    {
        // The intro goes first because it holds a reference to the game screen.
        intro.reset();
        gameScreen.reset();
        DialogTest::TearDown();
    }

    // As the main window builds and shows it, with the window a centred square.
    std::unique_ptr<AIntroWnd> BuildIntro()
    {
        // The intro's files are found relative to the current directory, as the death test shows,
        // so Init runs inside kRunDir for the life of this scope.
        InDirectory run(kRunDir);
        auto built =
            std::make_unique<AIntroWnd>(window.get(), 0, 0, kIntroSize, kIntroSize, *gameScreen);
        built->backgroundColour = kBackground;
        built->Init();
        int desktopWidth = 0, desktopHeight = 0;
        window->GetScreenSize(&desktopWidth, &desktopHeight);
        window->SetPosition((desktopWidth - kIntroSize) / 2, (desktopHeight - kIntroSize) / 2,
                            kIntroSize, kIntroSize);
        // Show writes the intro into currentScreen, so it starts empty and the tests can compare
        // it with intro.get().
        currentScreen = nullptr;
        built->redrawMode = kRedrawWhole;
        built->Show(&currentScreen);
        return built;
    }

    bool HandedOver() const
    {
        return currentScreen == gameScreen.get() && gameScreen->below == nullptr;
    }

    platform::headless::WindowState Window() const
    {
        return platform::headless::StateOf(window->hwnd);
    }

    std::unique_ptr<OEngine> gameScreen;
    std::unique_ptr<AIntroWnd> intro;
};

TEST_F(Intro, HandsOverAfterMoreThanSixSecondsOfTicks)
{
    // 200 ticks of 30 ms add up to exactly 6000 ms, which is not yet enough; the 201st tick hands
    // over and resets elapsedMs to 0.
    for (int i = 0; i < 200; ++i)
        intro->Tick(30);
    EXPECT_EQ(intro->elapsedMs, 6000u);
    EXPECT_EQ(currentScreen, intro.get());
    intro->Tick(30);
    EXPECT_TRUE(HandedOver());
    EXPECT_EQ(intro->elapsedMs, 0u);
}

TEST_F(Intro, APressWaitsAndItsReleaseHandsOverWhereverThePointerIs)
{
    intro->LButtonDown(200, 200);
    EXPECT_EQ(currentScreen, intro.get());
    // The release lands far outside the 400-pixel square and still hands over, and LButtonUp
    // returns nullptr.
    EXPECT_EQ(intro->LButtonUp(799, 599), nullptr);
    EXPECT_TRUE(HandedOver());
}

TEST_F(Intro, AnyKeyHandsOver)
{
    for (int key : {int('A'), platform::VK_F3, platform::VK_F4, platform::VK_ESCAPE,
                    platform::VK_RETURN, platform::VK_SPACE}) {
        // Each key needs a fresh intro, because the previous key already handed the old one over.
        intro = BuildIntro();
        intro->KeyDown(key, 0);
        EXPECT_TRUE(HandedOver()) << "key " << key;
    }
}

struct DesktopCase {
    int width, height;
    int x, y;
};

TEST_F(Intro, TheWindowIsCentredAtTheGameScreensSize)
{
    // Each expected position is half of the desktop size minus the game screen's size, once the
    // key has resized the window; for example, 1024 wide gives x 112, which implies a game screen
    // 800 wide.
    const DesktopCase cases[] = {
        {1024, 768, 112, 84},
        {1920, 1080, 560, 240},
        {640, 480, -80, -60},
        // Halves truncate toward zero, also below zero.
        {801, 601, 0, 0},
        {799, 597, 0, -1},
    };
    for (const DesktopCase& c : cases) {
        platform::headless::SetScreenSize(c.width, c.height);
        intro = BuildIntro();
        EXPECT_EQ(Window().width, kIntroSize);
        // The square stays 400 wide until the handover, and only the key press moves and resizes
        // the window.
        intro->KeyDown('A', 0);
        const platform::headless::WindowState state = Window();
        EXPECT_EQ(state.x, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(state.y, c.y) << c.width << "x" << c.height;
        EXPECT_EQ(state.width, kWindowWidth);
        EXPECT_EQ(state.height, kWindowHeight);
    }
}

TEST_F(Intro, PictureShowsTheBackgroundThroughItsKeyColourUnderTheCaption)
{
    ASSERT_NE(intro->picture, nullptr);
    const OBitmap* picture = intro->picture->CurrentImage();
    ASSERT_NE(picture, nullptr);
    // Our picture fills the square window and holds no pixel of the key colour; one painted
    // into it shows the background.
    const int keyedX = 3, keyedY = 2;
    // The pixel must not already hold the key colour, otherwise the check below could pass without
    // any keying happening.
    ASSERT_NE(picture->GetPixel(keyedX, keyedY), 0x004129);
    // Painting into the intro's own bitmap changes what DrawAll draws next.
    const_cast<OBitmap*>(picture)->SetPixel(keyedX, keyedY, 0x004129);
    intro->DrawAll();
    EXPECT_EQ(WindowPixel(keyedX, keyedY), uint32_t(kBackground));
    // The pixel next to it stays the picture's own, so the keying affects only the painted pixel.
    EXPECT_EQ(WindowPixel(keyedX + 1, keyedY), uint32_t(picture->GetPixel(keyedX + 1, keyedY)));

    // The caption's lettering, white with its black shadow, over the bottom of the picture.
    // Its band is the text's background colour, which the text clip keys out, so past the
    // lettering the picture shows.
    int white = 0, black = 0;
    // Samples the band near the bottom-left corner, where the caption's lettering is drawn.
    for (int y = 360; y < 380; ++y) {
        for (int x = 8; x < 120; ++x) {
            white += WindowPixel(x, y) == 0xFFFFFFu;
            black += WindowPixel(x, y) == 0x000000u;
        }
    }
    EXPECT_GT(white, 0);
    EXPECT_GT(black, 0);
    // In the lower right band, past the lettering, every window pixel is the picture's pixel, or
    // the background where the picture is keyed.
    for (int y = 360; y < 400; ++y) {
        for (int x = 200; x < 400; ++x) {
            const int own = picture->GetPixel(x, y);
            ASSERT_EQ(WindowPixel(x, y), uint32_t(own == 0x004129 ? kBackground : own))
                << x << "," << y;
        }
    }
}

// In the dying process: what the player was told.
void ReportMessages()
{
    const auto& boxes = platform::headless::MessageBoxes();
    std::fprintf(stderr, "boxes=%zu text=[%s] caption=[%s]\n", boxes.size(),
                 boxes.empty() ? "" : boxes.back().text.c_str(),
                 boxes.empty() ? "" : boxes.back().caption.c_str());
}

// Runs in the child process of EXPECT_EXIT; ReportMessages is registered with atexit so that the
// message boxes appear on stderr when the constructor exits.
void BuildWithoutPicture(const fs::path& dir)
{
    fs::current_path(dir);
    std::atexit(ReportMessages);
    OEngine gameScreen(nullptr, 0, 0, kWindowWidth, kWindowHeight);
    AIntroWnd intro(nullptr, 0, 0, kIntroSize, kIntroSize, gameScreen);
    std::fprintf(stderr, "built\n");
}

TEST(IntroDeathTest, AMissingPictureEndsTheProgramWithItsMessage)
{
    platform::headless::Reset();
    const fs::path dir = TestPath("no_intro");
    fs::remove_all(dir);
    // The clp directory exists but is empty, so the lookup fails only on the picture file itself.
    fs::create_directories(dir / "clp");
    // The child must exit with code 255 after exactly one message box, whose caption is empty.
    EXPECT_EXIT(BuildWithoutPicture(dir), ::testing::ExitedWithCode(255),
                "boxes=1 text=\\[File i1\\.clp not found!!!\\] caption=\\[\\]");
}

}  // namespace
