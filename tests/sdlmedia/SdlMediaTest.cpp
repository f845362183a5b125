// Text and sound through the real backend: system fonts drawn into a bitmap and a
// sound played by SDL's audio thread.

#include "engine/OBitmap.h"
#include "engine/OSound.h"
#include "engine/TextStyle.h"
#include "platform/Audio.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include "PlaybackThreads.h"
#include "TestPath.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kCanvas = 0x808080;

class RealText : public ::testing::Test {
protected:
    void SetUp() override { saved_ = globalTextStyle; }
    void TearDown() override { globalTextStyle = saved_; }

    static void Use(int flags, int pointSize = 10, const char* face = "Arial")
    {
        globalTextStyle = {0x000000, 0xFFFFFF, flags, pointSize, ""};
        std::strncpy(globalTextStyle.face, face, sizeof globalTextStyle.face - 1);
    }
    static int Width(const char* text)
    {
        OBitmap probe(1, 1);
        int width = 0, height = 0;
        EXPECT_TRUE(probe.MeasureText(text, &width, &height)) << text;
        return width;
    }
    // The cells as drawn at (2, 2) on grey, and how many of their pixels carry ink.
    static int InkIn(const char* text, OBitmap* canvas)
    {
        int width = 0, height = 0;
        canvas->Create(300, 60, kCanvas);
        canvas->MeasureText(text, &width, &height);
        canvas->PrintText(text, 2, 2);
        int ink = 0;
        for (int y = 2; y < 2 + height; ++y)
            for (int x = 2; x < 2 + width; ++x)
                ink += canvas->GetPixel(x, y) != 0xFFFFFF;
        return ink;
    }

    TextStyle saved_;
};

TEST_F(RealText, DrawsSmoothedLettersInFilledCells)
{
    Use(0);
    OBitmap canvas;
    int width = 0, height = 0;
    canvas.Create(300, 60, kCanvas);
    ASSERT_TRUE(canvas.MeasureText("Pellora", &width, &height));
    EXPECT_GT(width, 30);
    EXPECT_GE(height, 13);  // 10 points are 13 pixels of character height at 96 dpi
    EXPECT_LE(height, 17);
    EXPECT_GT(InkIn("Pellora", &canvas), 40);
    EXPECT_EQ(canvas.GetPixel(2, 2), 0xFFFFFF);  // cell corners: background
    EXPECT_EQ(canvas.GetPixel(1 + width, 1 + height), 0xFFFFFF);
    EXPECT_EQ(canvas.GetPixel(2 + width, 2), kCanvas);  // nothing past the cells
    EXPECT_EQ(canvas.GetPixel(2, 2 + height), kCanvas);
    bool smoothed = false;
    for (int x = 2; x < 2 + width; ++x)
        for (int y = 2; y < 2 + height; ++y) {
            int grey = canvas.GetPixel(x, y) & 0xFF;
            smoothed |= grey > 0x10 && grey < 0xF0;
        }
    EXPECT_TRUE(smoothed);
    EXPECT_GT(Width("Pellora Pellora"), 2 * width - 1);
}

TEST_F(RealText, SizeAndStyleChangeTheLetters)
{
    Use(0);
    const int regular = Width("Pellora");
    OBitmap canvas;
    const int regularInk = InkIn("Pellora", &canvas);
    Use(kTextBold);
    EXPECT_GT(Width("Pellora"), regular);
    EXPECT_GT(InkIn("Pellora", &canvas), regularInk);
    Use(kTextUnderline);
    EXPECT_EQ(Width("Pellora"), regular);
    EXPECT_GT(InkIn("Pellora", &canvas), regularInk);
    Use(0, 20);
    EXPECT_GT(Width("Pellora"), regular * 18 / 10);
    Use(0, 10, "ARIAL");
    EXPECT_EQ(Width("Pellora"), regular);  // face names match regardless of case
}

TEST_F(RealText, BytesAboveAsciiAreWindows1252)
{
    Use(0);
    // Same advances as their plain twins; read as Latin-1 or UTF-8 they would be
    // missing glyphs of another width.
    EXPECT_EQ(Width("\xE9"), Width("e"));
    EXPECT_EQ(Width("\x80"), Width("0"));
    EXPECT_EQ(Width("\x93\x94"), Width("\x93") * 2);
    OBitmap canvas;
    EXPECT_GT(InkIn("\xE9", &canvas), InkIn("e", &canvas));  // the accent
}

std::string WriteTone(const char* name, int frames)
{
    std::vector<uint8_t> b(44 + frames);
    const uint8_t header[44] = {'R', 'I', 'F',  'F',  0,   0,   0,    0,    'W', 'A', 'V',
                                'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                                1,   0,   0x22, 0x56, 0,   0,   0x22, 0x56, 0,   0,   1,
                                0,   8,   0,    'd',  'a', 't', 'a',  0,    0,   0,   0};
    std::memcpy(b.data(), header, 44);
    for (int i = 0; i < 4; ++i)
        b[40 + i] = uint8_t(uint32_t(frames) >> (8 * i));
    for (int i = 0; i < frames; ++i)
        b[44 + i] = uint8_t(128 + ((i / 25) % 2 ? 40 : -40));
    std::string path = TestPath(std::string(name) + ".wav");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return path;
}

template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Two buffers, one played again once played out, and the wave player.
void PlayBuffersAndAWave()
{
    OSound bank;
    ASSERT_TRUE(bank.SetMode(nullptr, 1));
    ASSERT_TRUE(bank.AddWav(1, WriteTone("tone", 2205).c_str()));  // 0.1 s at 22,050 Hz
    ASSERT_TRUE(bank.AddWav(2, WriteTone("tone2", 2205).c_str()));
    platform::SoundBuffer a = bank.sounds[1].soundData->buffer;
    platform::SoundBuffer b = bank.sounds[2].soundData->buffer;
    bank.Play(1, true);
    bank.Play(2, true);
    EXPECT_TRUE(platform::SoundBufferPlaying(a));
    EXPECT_TRUE(WaitUntil(
        [&] { return !platform::SoundBufferPlaying(a) && !platform::SoundBufferPlaying(b); },
        std::chrono::seconds(5)));
    bank.Play(1, false);  // played out: it starts again
    EXPECT_TRUE(platform::SoundBufferPlaying(a));

    OSound simple;
    ASSERT_TRUE(simple.AddWav(1, WriteTone("tone3", 2205).c_str()));
    simple.Play(1, true);
    EXPECT_TRUE(platform::WavePlaying());
    EXPECT_TRUE(WaitUntil([] { return !platform::WavePlaying(); }, std::chrono::seconds(5)));
}

TEST(RealSound, TheMixerThreadPlaysBuffersAndTheWavePlayer)
{
    PlayBuffersAndAWave();
    // Silent, the device is let go by the main loop's wait, and the loop then sleeps whole
    // (which the suites after this one count).
    EXPECT_TRUE(WaitUntil(
        [] {
            platform::WaitMessage(50);
            return PlaybackThreads() == 0;
        },
        std::chrono::seconds(5)))
        << PlaybackThreads() << " playback threads";
}

}  // namespace
