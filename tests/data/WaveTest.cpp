/*
 * Checks the sounds in the run folder's wav directory and the recipe code that makes them. Each
 * file must have the exact 44-byte header of 22050 Hz, mono, 16-bit PCM, and the nine bank sounds
 * must also be within their length, loud but short of clipping, faded in and out, and centred on
 * zero. The recipe tests parse a line into voices and glides, refuse bad lines, render twice to
 * the same samples at the asked level, and read a written file back.
 */
#include "Recipe.h"
#include "Synth.h"

#include <gtest/gtest.h>

#include "TestPath.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened yields an empty vector, which the caller asserts against.
std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian: the loop starts at the highest byte, so bytes 0x44 0xAC give 0xAC44, which is
// 44100. There is no bounds check; callers check the size first.
uint32_t LE(const std::vector<uint8_t>& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[at + i];
    return v;
}

std::string Tag(const std::vector<uint8_t>& b, size_t at)
{
    return std::string(b.begin() + at, b.begin() + at + 4);
}

// The checks a sound must pass so the bank plays it as intended: the reader takes the
// header on trust, so a wrong field would play as noise or at the wrong pitch.
void ExpectCanonicalWave(const std::vector<uint8_t>& b, const std::string& name)
{
    // 44 header bytes plus at least one sample. A failed assert returns only from this helper, so
    // the caller still goes on to read samples.
    ASSERT_GE(b.size(), 46u) << name;
    EXPECT_EQ(Tag(b, 0), "RIFF") << name;
    // The RIFF size leaves out the 8 bytes of the "RIFF" tag and the size field itself.
    EXPECT_EQ(LE(b, 4, 4), b.size() - 8) << name;
    EXPECT_EQ(Tag(b, 8), "WAVE") << name;
    EXPECT_EQ(Tag(b, 12), "fmt ") << name;
    // A 16-byte format chunk with no extension puts the "data" tag at 36 and the first sample at
    // 44, where Samples starts.
    EXPECT_EQ(LE(b, 16, 4), 16u) << name;
    EXPECT_EQ(LE(b, 20, 2), 1u) << name << ": PCM";
    EXPECT_EQ(LE(b, 22, 2), 1u) << name << ": mono";
    EXPECT_EQ(LE(b, 24, 4), 22050u) << name;
    // 22050 samples a second × 1 channel × 2 bytes = 44100, with 2-byte blocks.
    EXPECT_EQ(LE(b, 28, 4), 44100u) << name << ": bytes a second";
    EXPECT_EQ(LE(b, 32, 2), 2u) << name << ": block size";
    EXPECT_EQ(LE(b, 34, 2), 16u) << name << ": bits";
    EXPECT_EQ(Tag(b, 36), "data") << name;
    // The data must run to the end of the file, so no chunk may follow it.
    EXPECT_EQ(LE(b, 40, 4), b.size() - 44) << name << ": data length";
    EXPECT_EQ(b.size() % 2, 0u) << name;
}

// Each pair of bytes from offset 44 is cast to int16_t to get its sign back (0xFFFF becomes -1),
// then widened so that abs of -32768 fits.
std::vector<int32_t> Samples(const std::vector<uint8_t>& b)
{
    std::vector<int32_t> s;
    for (size_t at = 44; at + 1 < b.size(); at += 2)
        s.push_back(static_cast<int16_t>(LE(b, at, 2)));
    return s;
}

// Largest magnitude over the half-open range [from, to).
int32_t Peak(const std::vector<int32_t>& s, size_t from, size_t to)
{
    int32_t peak = 0;
    for (size_t i = from; i < to; ++i)
        peak = std::max(peak, std::abs(s[i]));
    return peak;
}

void ExpectCleanSound(const std::vector<int32_t>& s, double maxSeconds, const std::string& name)
{
    // 2205 samples give 0.1 s.
    const double seconds = s.size() / 22050.0;
    EXPECT_GE(seconds, 0.02) << name;
    EXPECT_LE(seconds, maxSeconds) << name;
    // More than 10 samples keeps the two 5-sample end windows below from overlapping.
    ASSERT_GT(s.size(), 10u) << name;
    const int32_t peak = Peak(s, 0, s.size());
    // Between 8000 and 29500 of the 32767 full scale.
    EXPECT_GE(peak, 8000) << name << ": too quiet to hear over the others";
    EXPECT_LE(peak, 29500) << name << ": at or near clipping";
    // Both ends start from silence and rise smoothly, or the sound clicks.
    EXPECT_LE(std::abs(s.front()), 64) << name;
    EXPECT_LE(std::abs(s.back()), 64) << name;
    // With a peak of 20000, the first five samples must stay within 2000.
    EXPECT_LE(Peak(s, 0, 5), peak / 10) << name << ": start not faded";
    EXPECT_LE(Peak(s, s.size() - 5, s.size()), peak / 10) << name << ": end not faded";
    double sum = 0;
    for (int32_t v : s)
        sum += v;
    // The mean sample must stay within 600 of zero.
    EXPECT_LE(std::abs(sum / s.size()), 600.0) << name << ": offset from zero";
}

TEST(RunFolderSounds, EveryBankSoundIsThereAndClean)
{
    struct Expected {
        const char* file;
        double maxSeconds;
    };
    // Each bank sound with the longest length it may have, in seconds.
    const Expected expected[] = {
        {"g0.wav", 0.3}, {"g1.wav", 0.3}, {"g2.wav", 0.3},  {"g3.wav", 0.3},  {"g4.wav", 0.3},
        {"g5.wav", 0.3}, {"i0.wav", 0.3}, {"i1.wav", 0.85}, {"i2.wav", 0.85},
    };
    const fs::path folder = fs::path(PELLORA_RUN_DIR) / "wav";
    std::set<std::string> checked;
    for (const auto& sound : expected) {
        const auto bytes = ReadBytes(folder / sound.file);
        ASSERT_FALSE(bytes.empty()) << (folder / sound.file);
        ExpectCanonicalWave(bytes, sound.file);
        ExpectCleanSound(Samples(bytes), sound.maxSeconds, sound.file);
        checked.insert(sound.file);
    }
    // Anything else in wav/ still has to be readable by the bank.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".wav" && !checked.count(name))
            ExpectCanonicalWave(ReadBytes(entry.path()), name);
    }
}

TEST(WaveRecipes, ReadsVoicesAndGlides)
{
    SoundRecipe recipe;
    std::string error;
    // A path with settings for the whole sound, then voices split by "|"; "f=900>180" is a glide
    // from its first frequency to its second.
    ASSERT_TRUE(ParseRecipeLine("wav/x.wav dur=80 level=0.3 | sine f=900>180 decay=20 | "
                                "noise lp=2000 seed=7 at=10 len=30",
                                &recipe, &error))
        << error;
    EXPECT_EQ(recipe.path, "wav/x.wav");
    EXPECT_DOUBLE_EQ(recipe.durationMs, 80);
    ASSERT_EQ(recipe.voices.size(), 2u);
    EXPECT_DOUBLE_EQ(recipe.voices[0].freqStart, 900);
    EXPECT_DOUBLE_EQ(recipe.voices[0].freqEnd, 180);
    EXPECT_EQ(recipe.voices[1].kind, VoiceRecipe::Kind::Noise);
    EXPECT_EQ(recipe.voices[1].seed, 7u);
    EXPECT_DOUBLE_EQ(recipe.voices[1].startMs, 10);

    // A typo must stop the build rather than quietly drop a setting.
    const char* bad[] = {
        "wav/x.wav | sine decy=20",
        "wav/x.wav | saw f=100",
        "wav/x.wav | sine f=abc",
        "wav/x.wav dur=50",               // no voice
        "wav/x.wav level=2 | sine",       // would clip
        "wav/x.wav | sine f=0>100",       // a glide from 0 Hz has no shape
        "wav/x.wav dur=50 | sine at=60",  // starts after the end
    };
    // The same recipe object is reused; only the result is checked.
    for (const char* line : bad)
        EXPECT_FALSE(ParseRecipeLine(line, &recipe, &error)) << line;
}

TEST(WaveRecipes, RenderIsRepeatableAndReachesTheLevel)
{
    SoundRecipe recipe;
    std::string error;
    // 100 ms at 22050 Hz gives 2205 samples, as checked below.
    ASSERT_TRUE(ParseRecipeLine("wav/x.wav dur=100 level=0.5 | noise lp=3000 decay=20 seed=5",
                                &recipe, &error));
    const auto first = RenderSound(recipe);
    // A noise voice with a fixed seed must render to exactly the same samples both times.
    EXPECT_EQ(first, RenderSound(recipe));
    ASSERT_EQ(first.size(), 2205u);
    const auto peak =
        std::abs(*std::max_element(first.begin(), first.end(),
                                   [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); }));
    // Level 0.5 asks for a peak of 16383.5, within 1.
    EXPECT_NEAR(peak, 0.5 * 32767, 1);

    const std::string path = TestPath("x.wav");
    ASSERT_TRUE(WriteWave(path, first));
    const auto bytes = ReadBytes(path);
    ExpectCanonicalWave(bytes, path);
    // Sample 100 sits at byte 44 + 2 × 100; it is compared as a uint16_t bit pattern because LE
    // returns it unsigned.
    EXPECT_EQ(LE(bytes, 44 + 2 * 100, 2), static_cast<uint16_t>(first[100]));
}

}  // namespace
