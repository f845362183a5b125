#pragma once
// What the dialog tests share: an 800 by 600 window on the headless backend, the run
// folder's clip tables and sounds, a screen that records what a closing dialog hands it,
// and clicks given in window coordinates.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "RunFolder.h"
#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "engine/OClipControl.h"
#include "engine/OEngine.h"
#include "engine/OWindow.h"
#include "game/ClipTables.h"
#include "platform/Window.h"
#include "platform/headless/Headless.h"
#include "platform/headless/HeadlessAudio.h"

namespace dialogtest {

namespace fs = std::filesystem;

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
constexpr int kTickPeriod = 30;

inline const fs::path kRunDir = PELLORA_RUN_DIR;

// The program reads its files relative to the current directory.
class InDirectory {
public:
    explicit InDirectory(const fs::path& dir) : before(fs::current_path())
    {
        fs::current_path(dir);
    }
    ~InDirectory() { fs::current_path(before); }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    fs::path before;
};

class TestWindow : public OWindow {
public:
    bool OnCreate() override { return true; }
};

struct Closing {
    OEngine* child;
    int result;
};

// A screen to show dialogs over: it records every child that closes over it, and runs the
// test's hook while the closing dialog is still inside its Close.
template <class Base = OEngine>
class RecordingScreen : public Base {
public:
    using Base::Base;

    void OnChildClosed(OEngine* child, int result) override
    {
        closings.push_back({child, result});
        if (onClosed)
            onClosed(child, result);
    }

    std::vector<Closing> closings;
    std::function<void(OEngine*, int)> onClosed;
};

// A press and a release at a point of the window.
inline OClipControl* ClickAt(OEngine& screen, int x, int y)
{
    screen.LButtonDown(x, y);
    return screen.LButtonUp(x, y);
}

// The same at the centre of a control of the screen.
inline OClipControl* Click(OEngine& screen, const OClip* control)
{
    return ClickAt(screen, screen.originX + static_cast<int>(control->x) + control->width / 2,
                   screen.originY + static_cast<int>(control->y) + control->height / 2);
}

// A fresh headless system with the window shown, the tables loaded from the run folder and
// the interface sounds on the audio device.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::headless::Reset();
        platform::headless::ResetAudio();
        window = std::make_unique<TestWindow>();
        window->Create("test", "TestWindow", kWindowWidth, kWindowHeight, platform::SW_SHOW);
        window->SetTickPeriod(kTickPeriod);
        window->Show();
        InDirectory run(kRunDir);
        LoadClipTables();
        LoadUiSounds(window.get());
        currentScreen = nullptr;
    }

    void TearDown() override
    {
        currentScreen = nullptr;
        uiSound.SetMode(nullptr, 0);
        uiSound.sounds.clear();
        uiSound.enabled = true;
        FreeClipTables();
        window.reset();
        platform::headless::ResetAudio();
    }

    // A shown screen at the bottom of the stack covering the window, its picture all one
    // colour.
    template <class Screen = RecordingScreen<>>
    std::unique_ptr<Screen> BottomScreen(int colour = 0xFFFFFF)
    {
        auto screen = std::make_unique<Screen>(window.get(), 0, 0, kWindowWidth, kWindowHeight);
        screen->backgroundColour = colour;
        screen->Show(&currentScreen);
        return screen;
    }

    uint32_t WindowPixel(int x, int y) const
    {
        return platform::headless::Pixel(window->hwnd, x, y);
    }

    static size_t ClickSounds()
    {
        size_t n = 0;
        for (const auto& event : platform::headless::AudioEvents())
            n += event.call == platform::headless::AudioCall::PlayBuffer ? 1 : 0;
        return n;
    }

    std::unique_ptr<TestWindow> window;
};

// The first picture of a clip: frame 0 of its first sub-clip, or its own frame 0.
inline const OBitmap* FirstPicture(const OClip* clip)
{
    if (!clip->SubClips().empty())
        return FirstPicture(clip->SubClips()[0]);
    return clip->Frames().empty() ? nullptr : clip->Frames()[0];
}

// Whether a clip was copied from the template: copies share the template's pixels.
inline bool SharesPicture(const OClip* clip, const OClip* source)
{
    const OBitmap* mine = FirstPicture(clip);
    const OBitmap* theirs = FirstPicture(source);
    return mine && theirs && mine->pixels && mine->pixels == theirs->pixels;
}

}  // namespace dialogtest
