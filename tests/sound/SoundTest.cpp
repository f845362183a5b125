// Sound banks over the headless mixer: what plays, what overlaps, what is skipped,
// and which wave files stay silent.

#include "engine/OSound.h"
#include "platform/AudioMixer.h"
#include "platform/headless/Headless.h"
#include "platform/headless/HeadlessAudio.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "TestPath.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;
using platform::kMixRate;

struct Wave {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t rate = kMixRate;  // the mix rate keeps one sample one frame
    uint16_t bits = 8;
    std::vector<uint8_t> samples;
    int64_t dataSizeField = -1;  // -1: the true length
    int64_t fileLength = -1;     // -1: header and samples; else cut or padded
};

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

std::string WriteWave(const std::string& name, const Wave& w)
{
    std::vector<uint8_t> b(44);
    const char* tags[] = {"RIFF", "WAVE", "fmt ", "data"};
    const size_t at[] = {0, 8, 12, 36};
    for (int i = 0; i < 4; ++i)
        std::copy(tags[i], tags[i] + 4, b.begin() + at[i]);
    uint32_t dataSize =
        w.dataSizeField < 0 ? uint32_t(w.samples.size()) : uint32_t(w.dataSizeField);
    Put32(b, 4, 36 + dataSize);
    Put32(b, 16, 16);
    Put16(b, 20, w.formatTag);
    Put16(b, 22, w.channels);
    Put32(b, 24, w.rate);
    Put32(b, 28, w.rate * w.channels * w.bits / 8);
    Put16(b, 32, w.channels * w.bits / 8);
    Put16(b, 34, w.bits);
    Put32(b, 40, dataSize);
    b.insert(b.end(), w.samples.begin(), w.samples.end());
    if (w.fileLength >= 0)
        b.resize(size_t(w.fileLength));
    std::string path = TestPath(name + ".wav");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return path;
}

// An 8-bit mono sound of `frames` samples all of `value`: it mixes to (value - 128) * 256.
Wave Flat8(size_t frames, uint8_t value)
{
    Wave w;
    w.samples.assign(frames, value);
    return w;
}

Wave Flat16(size_t frames, int16_t value)
{
    Wave w;
    w.bits = 16;
    for (size_t i = 0; i < frames; ++i) {
        w.samples.push_back(uint8_t(value));
        w.samples.push_back(uint8_t(uint16_t(value) >> 8));
    }
    return w;
}

class SoundBank : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { hl::ResetAudio(); }
    void TearDown() override { hl::ResetAudio(); }

    // A bank in the mode under test, holding A (1000 frames at 2560) and B (400 frames at 1000).
    void Load(OSound& bank, int mode)
    {
        if (mode == 1) {
            ASSERT_TRUE(bank.SetMode(nullptr, 1));
        }
        ASSERT_TRUE(bank.AddWav(1, WriteWave("a", Flat8(1000, 138)).c_str()));
        ASSERT_TRUE(bank.AddWav(2, WriteWave("b", Flat16(400, 1000)).c_str()));
        hl::ClearAudioEvents();
    }

    // Whether the sound of that id plays, through the mode under test.
    static bool Playing(OSound& bank, int id)
    {
        return GetParam() == 1 ? platform::SoundBufferPlaying(bank.sounds[id].soundData->buffer)
                               : platform::WavePlaying();
    }

    static std::vector<hl::AudioCall> Calls()
    {
        std::vector<hl::AudioCall> calls;
        for (const auto& e : hl::AudioEvents())
            calls.push_back(e.call);
        return calls;
    }
};

INSTANTIATE_TEST_SUITE_P(BothModes, SoundBank, ::testing::Values(0, 1));

TEST_P(SoundBank, AbsentIdOrDisabledBankPlaysNothing)
{
    OSound bank;
    Load(bank, GetParam());
    bank.Play(7, true);
    bank.enabled = false;
    bank.Play(1, true);
    EXPECT_TRUE(hl::AudioEvents().empty());
    EXPECT_EQ(hl::RunAudio(10), std::vector<int16_t>(20, 0));
    bank.enabled = true;
    bank.Play(1, true);
    EXPECT_EQ(hl::AudioEvents().size(), 1u);
}

// The device pulls nothing while no sound plays: it sleeps from the pull in which the last
// sound ends (whose frames still carry that sound's end) until the next sound starts, which
// is then heard from its first frame in the next pull.
TEST_P(SoundBank, TheDeviceSleepsWhileNothingPlays)
{
    OSound bank;
    Load(bank, GetParam());
    ASSERT_TRUE(
        platform::OpenAudio());  // the device is open from the first sound on in either mode
    bank.enabled = false;        // sound off: nothing wakes it
    bank.Play(1, true);
    EXPECT_TRUE(hl::AudioDeviceAsleep());
    bank.enabled = true;
    EXPECT_EQ(hl::RunAudio(8), std::vector<int16_t>(16, 0));
    EXPECT_EQ(hl::AudioPulls(), 0u);

    bank.Play(1, true);  // A: 1000 frames
    EXPECT_FALSE(hl::AudioDeviceAsleep());
    EXPECT_EQ(hl::RunAudio(1)[0], 2560);
    if (GetParam() == 1) {
        bank.Play(2, true);  // B (400 frames) ends first: A keeps the device awake
        hl::RunAudio(500);
        EXPECT_FALSE(hl::AudioDeviceAsleep());
    } else {
        hl::RunAudio(500);
    }
    const std::vector<int16_t> last = hl::RunAudio(1000);  // A ends 499 frames into this pull
    EXPECT_TRUE(hl::AudioDeviceAsleep());
    EXPECT_EQ(last[2 * 498], 2560) << "the last frames of the sound are played, not cut";
    EXPECT_EQ(last[2 * 499], 0);
    const size_t pulls = hl::AudioPulls();
    EXPECT_EQ(hl::RunAudio(100), std::vector<int16_t>(200, 0));
    EXPECT_EQ(hl::AudioPulls(), pulls) << "asleep, the device pulls nothing";

    bank.Play(2, true);
    EXPECT_FALSE(hl::AudioDeviceAsleep());
    EXPECT_EQ(hl::RunAudio(1)[0], 1000);
    EXPECT_EQ(hl::AudioPulls(), pulls + 1);
    platform::CloseAudio();
}

// Silent for a while, the device is let go (its thread would wake every period to hand the
// server silence); the next sound opens it again and is heard from its first frame. A sound
// still playing keeps it however long the wait between looks.
TEST_P(SoundBank, ASilentDeviceIsLetGoAndTheNextSoundOpensItAgainAndPlaysWhole)
{
    OSound bank;
    Load(bank, GetParam());
    Wave ramp;
    for (int i = 1; i <= 50; ++i)
        ramp.samples.push_back(uint8_t(128 + i));
    ASSERT_TRUE(bank.AddWav(3, WriteWave("ramp", ramp).c_str()));
    ASSERT_TRUE(platform::OpenAudio());

    bank.Play(1, true);  // A: 1000 frames
    EXPECT_EQ(hl::RunAudio(1)[0], 2560);
    hl::AdvanceClock(5000);  // the main thread slept long while A plays
    EXPECT_GT(hl::RestAudio(), 0u);
    EXPECT_TRUE(hl::AudioDeviceOpen());
    EXPECT_EQ(hl::RunAudio(999), std::vector<int16_t>(1998, 2560)) << "A plays out whole";
    ASSERT_TRUE(hl::AudioDeviceAsleep());

    // Let go once quiet for the whole stretch, at the latest when the look the wait was told of
    // comes (the look taken while A played allowed for all of A and the stretch after it).
    const uint32_t quietFrom = hl::Clock();
    hl::AdvanceClock(platform::kRestMs - 1);
    const uint32_t next = hl::RestAudio();
    EXPECT_GT(next, 0u);
    EXPECT_LE(next, 30u);
    EXPECT_TRUE(hl::AudioDeviceOpen());
    hl::AdvanceClock(next);
    EXPECT_EQ(hl::RestAudio(), platform::kNoRestLook);
    EXPECT_GE(hl::Clock() - quietFrom, platform::kRestMs);
    EXPECT_FALSE(hl::AudioDeviceOpen());
    EXPECT_EQ(hl::AudioDeviceSuspends(), 1u);
    const size_t pulls = hl::AudioPulls();
    EXPECT_EQ(hl::RunAudio(100), std::vector<int16_t>(200, 0));
    EXPECT_EQ(hl::AudioPulls(), pulls);
    EXPECT_EQ(hl::RestAudio(), platform::kNoRestLook) << "let go, it needs no more looks";

    // Opened again, the device plays a short silence that a sound server may cut, then the
    // whole sound.
    bank.Play(3, true);
    EXPECT_TRUE(hl::AudioDeviceOpen());
    EXPECT_FALSE(hl::AudioDeviceAsleep());
    const size_t lead = platform::kReopenLeadFrames;
    std::vector<int16_t> expected(2 * lead, 0);
    expected.insert(expected.end(), {256, 256, 512, 512, 768, 768, 1024, 1024});
    EXPECT_EQ(hl::RunAudio(lead + 4), expected);
    EXPECT_GT(hl::RestAudio(), 0u);
    EXPECT_TRUE(hl::AudioDeviceOpen());
    platform::CloseAudio();
}

// A device opened again plays its whole first period (1024 frames) silent, which also covers a
// cycle of a sound server's graph at 48 kHz (1024 frames there, 941 of the mix): a server that
// repeats or drops part of a new stream's first cycles repeats or drops silence, not the sound.
TEST_P(SoundBank, ADeviceOpenedAgainPlaysItsFirstPeriodSilent)
{
    OSound bank;
    Load(bank, GetParam());
    ASSERT_TRUE(platform::OpenAudio());
    bank.Play(2, true);  // B: 400 frames
    hl::RunAudio(400);
    hl::AdvanceClock(platform::kRestMs);
    EXPECT_EQ(hl::RestAudio(), platform::kNoRestLook);
    ASSERT_FALSE(hl::AudioDeviceOpen());

    bank.Play(1, true);
    EXPECT_EQ(hl::RunAudio(1024), std::vector<int16_t>(2048, 0));
    const std::vector<int16_t> next = hl::RunAudio(1024);
    const size_t onset = size_t(std::find(next.begin(), next.end(), 2560) - next.begin()) / 2;
    EXPECT_LT(onset, 1024u) << "the sound follows within the next period";
    platform::CloseAudio();
}

// A sound server that goes away takes the device with it. What played ends at once, as nothing
// will pull it any more; sounds started while no device opens are dropped, and the device is
// tried again no oftener than every kRetryMs, each try by a sound, never by the main loop's
// wait; the first sound after the server is back plays whole.
TEST_P(SoundBank, SoundComesBackAfterTheSoundServerDoes)
{
    OSound bank;
    Load(bank, GetParam());
    ASSERT_TRUE(platform::OpenAudio());
    auto playing = [&] { return Playing(bank, 1); };
    bank.Play(1, true);  // A: 1000 frames
    EXPECT_EQ(hl::RunAudio(10)[0], 2560);

    hl::SetAudioDeviceAvailable(false);
    hl::LoseAudioDevice();
    EXPECT_FALSE(hl::AudioDeviceOpen());
    EXPECT_FALSE(playing()) << "nothing pulls the sound any more: it has ended";
    EXPECT_EQ(hl::RestAudio(), platform::kNoRestLook) << "no look of the wait while it is away";
    const size_t tries = hl::AudioDeviceOpens();
    for (int click = 0; click < 10; ++click) {
        hl::AdvanceClock(platform::kRetryMs / 5);
        bank.Play(1, true);
        EXPECT_FALSE(playing()) << "click " << click;
    }
    EXPECT_EQ(hl::AudioDeviceOpens() - tries, 2u) << "two tries in 2 * kRetryMs";
    EXPECT_EQ(hl::RestAudio(), platform::kNoRestLook);

    hl::SetAudioDeviceAvailable(true);
    hl::AdvanceClock(platform::kRetryMs / 5);
    bank.Play(2, true);  // within kRetryMs of the last try: dropped
    EXPECT_FALSE(hl::AudioDeviceOpen());
    hl::AdvanceClock(platform::kRetryMs);
    bank.Play(2, true);
    EXPECT_TRUE(hl::AudioDeviceOpen());
    std::vector<int16_t> expected(2 * platform::kReopenLeadFrames, 0);
    expected.insert(expected.end(), {1000, 1000});
    EXPECT_EQ(hl::RunAudio(platform::kReopenLeadFrames + 1), expected);
    EXPECT_EQ(hl::RunAudio(399), std::vector<int16_t>(798, 1000)) << "B plays out whole";
    EXPECT_TRUE(hl::AudioDeviceAsleep());

    // Lost while nothing plays and another device opens in its place: nothing is dropped.
    hl::LoseAudioDevice();
    EXPECT_TRUE(hl::AudioDeviceOpen());
    bank.Play(1, true);
    EXPECT_EQ(hl::RunAudio(1)[0], 2560);
    platform::CloseAudio();
}

// The device's thread opens the device in its own time: a sound that asks for it returns at
// once and waits, silent, for the open, while the loop's wait sleeps without looking at the
// device, which wakes it once, with its news. The sound then plays whole behind the lead from
// the stream's first pull if that comes within kLateMs of the sound's start; an older one is
// dropped, not played late. An open that fails at last ends what waited, as a lost device does.
TEST_P(SoundBank, ASoundWaitsForASlowOpenWithoutHoldingTheCallerButNotPastItsAge)
{
    struct Case {
        const char* what;
        uint32_t pullAfter;  // the stream's first pull, after the sound's start
        bool opens;
        bool plays;
    };
    const Case cases[] = {
        {"the first pull comes soon", platform::kLateMs / 2, true, true},
        {"the first pull comes at the age limit", platform::kLateMs, true, true},
        {"the first pull comes past it", platform::kLateMs + 1, true, false},
        {"a server that takes its time", 2 * platform::kStallMs, true, false},
        {"the open fails", platform::kLateMs / 2, false, false},  // last: no device after it
    };
    OSound bank;
    Load(bank, GetParam());
    ASSERT_TRUE(platform::OpenAudio());
    auto playing = [&] { return Playing(bank, 1); };
    hl::HoldAudioOpens(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(hl::AudioDeviceOpen());
        bank.Play(2, true);  // B: 400 frames
        hl::RunAudio(400);
        hl::AdvanceClock(platform::kRestMs + 100);
        EXPECT_EQ(hl::RestAudio(), platform::kNoRestLook);
        ASSERT_FALSE(hl::AudioDeviceOpen());

        const size_t wakes = hl::AudioWakes();
        bank.Play(1, true);  // A: 1000 frames, while the device opens
        EXPECT_TRUE(hl::AudioDeviceOpening());
        EXPECT_TRUE(playing());
        EXPECT_EQ(hl::RestAudio(), platform::kNoRestLook) << "no look while the device opens";
        hl::AdvanceClock(c.pullAfter);
        EXPECT_EQ(hl::RunAudio(64), std::vector<int16_t>(128, 0)) << "nothing pulls yet";
        EXPECT_EQ(hl::RestAudio(), platform::kNoRestLook) << "opening is not stalling";
        hl::SetAudioDeviceAvailable(c.opens);
        ASSERT_TRUE(hl::FinishAudioOpen());
        EXPECT_EQ(hl::AudioWakes(), wakes + 1) << "the device woke the loop once, with its news";
        EXPECT_EQ(playing(), c.opens);
        if (!c.opens) {
            EXPECT_FALSE(hl::AudioDeviceOpen());
            continue;
        }
        std::vector<int16_t> expected(2 * platform::kReopenLeadFrames, 0);
        expected.push_back(c.plays ? 2560 : 0);
        expected.push_back(c.plays ? 2560 : 0);
        EXPECT_EQ(hl::RunAudio(platform::kReopenLeadFrames + 1), expected);
        EXPECT_EQ(playing(), c.plays);
        if (c.plays)
            EXPECT_EQ(hl::RunAudio(999), std::vector<int16_t>(1998, 2560)) << "A plays out whole";
        else
            EXPECT_TRUE(hl::AudioDeviceAsleep()) << "dropped, nothing is left to play";
    }
    platform::CloseAudio();
}

// A device that stops pulling while a voice plays (a driver that never tells of a lost server)
// is lost: another is asked for in its place and the voice goes on in it; while none opens, the
// voices end and the next sounds try again at the pace of a reported loss. A device asleep, or
// one that pulls, is never taken for stopped.
TEST_P(SoundBank, ADeviceThatStopsPullingIsLost)
{
    OSound bank;
    Load(bank, GetParam());
    ASSERT_TRUE(platform::OpenAudio());
    Wave longSound = Flat8(size_t(kMixRate) * 3, 138);  // 3 s
    ASSERT_TRUE(bank.AddWav(3, WriteWave("long", longSound).c_str()));
    auto playing = [&] { return Playing(bank, 3); };
    bank.Play(3, true);
    size_t opens = hl::AudioDeviceOpens();
    for (uint32_t t = 0; t < 4 * platform::kStallMs; t += 20) {  // pulling: never stopped
        hl::AdvanceClock(20);
        hl::RunAudio(882);
        hl::RestAudio();
    }
    EXPECT_EQ(hl::AudioDeviceOpens(), opens);

    hl::AdvanceClock(platform::kStallMs - 1);
    EXPECT_EQ(hl::RestAudio(), 1u) << "the look comes when the device would count as stopped";
    EXPECT_EQ(hl::AudioDeviceOpens(), opens);
    hl::AdvanceClock(1);
    hl::RestAudio();
    EXPECT_EQ(hl::AudioDeviceOpens(), opens + 1) << "a stopped device is asked for again";
    EXPECT_TRUE(playing());
    EXPECT_EQ(hl::RunAudio(1)[0], 2560) << "the sound goes on in the new device";

    // The new stream has pulled once: it is not known to pull at its periods' pace, and counts
    // as stopped only after kBlockStallMs.
    hl::SetAudioDeviceAvailable(false);
    hl::AdvanceClock(platform::kStallMs);
    EXPECT_NE(hl::RestAudio(), platform::kNoRestLook);
    EXPECT_EQ(hl::AudioDeviceOpens(), opens + 1);
    hl::AdvanceClock(platform::kBlockStallMs - platform::kStallMs);
    EXPECT_EQ(hl::RestAudio(), platform::kNoRestLook);
    EXPECT_FALSE(playing()) << "with no device in its place the sound has ended";
    opens = hl::AudioDeviceOpens();
    for (int click = 0; click < 10; ++click) {
        hl::AdvanceClock(platform::kRetryMs / 5);
        bank.Play(1, true);
    }
    EXPECT_EQ(hl::AudioDeviceOpens() - opens, 2u) << "two tries in 2 * kRetryMs";

    hl::SetAudioDeviceAvailable(true);
    hl::AdvanceClock(platform::kRetryMs);
    bank.Play(2, true);  // B: 400 frames
    hl::RunAudio(platform::kReopenLeadFrames + 400);
    ASSERT_TRUE(hl::AudioDeviceAsleep());
    opens = hl::AudioDeviceOpens();
    hl::AdvanceClock(platform::kRestMs - 1);
    hl::RestAudio();
    EXPECT_EQ(hl::AudioDeviceOpens(), opens) << "asleep, it is not expected to pull";
    platform::CloseAudio();
}

// A sink that takes a new stream in blocks (a PulseAudio null sink pulls it once, then not for up
// to two seconds, then many periods at once) is late, not lost: the stream is kept and the sound
// comes out whole, each of its frames once. Kept silent for kBlockStallMs, it is lost.
TEST_P(SoundBank, ADeviceThatPullsOnceAndThenLateIsNotLost)
{
    OSound bank;
    Load(bank, GetParam());
    Wave ramp;  // 2000 frames, each frame's value its place
    for (int i = 0; i < 2000; ++i)
        ramp.samples.push_back(uint8_t(129 + i % 120));
    ASSERT_TRUE(bank.AddWav(3, WriteWave("blocks", ramp).c_str()));
    ASSERT_TRUE(platform::OpenAudio());
    hl::AdvanceClock(platform::kRestMs);
    ASSERT_EQ(hl::RestAudio(), platform::kNoRestLook);
    ASSERT_FALSE(hl::AudioDeviceOpen()) << "the next sound opens a new stream";

    bank.Play(3, true);
    const size_t opens = hl::AudioDeviceOpens();
    std::vector<int16_t> heard = hl::RunAudio(platform::kDeviceFrames);
    for (uint32_t t = 0; t < 1900; t += 100) {  // the loop's wait looks while the sink waits
        hl::AdvanceClock(100);
        hl::RestAudio();
    }
    EXPECT_EQ(hl::AudioDeviceOpens(), opens) << "a late stream was taken for a lost one";
    EXPECT_TRUE(Playing(bank, 3));
    for (int pull = 0; pull < 4; ++pull) {  // the block
        const std::vector<int16_t> more = hl::RunAudio(platform::kDeviceFrames);
        heard.insert(heard.end(), more.begin(), more.end());
    }
    std::vector<int16_t> expected(2 * platform::kReopenLeadFrames, 0);
    for (int i = 0; i < 2000; ++i)
        expected.insert(expected.end(), 2, int16_t((1 + i % 120) * 256));
    expected.resize(heard.size(), 0);
    EXPECT_EQ(heard, expected) << "the sound did not come out whole";

    bank.Play(3, true);
    hl::RunAudio(1);
    hl::AdvanceClock(platform::kBlockStallMs - 1);
    hl::RestAudio();
    EXPECT_EQ(hl::AudioDeviceOpens(), opens);
    hl::AdvanceClock(1);
    hl::RestAudio();
    EXPECT_EQ(hl::AudioDeviceOpens(), opens + 1) << "a stream silent for kBlockStallMs is kept";
    platform::CloseAudio();
}

struct DamagedWave {
    const char* what;
    Wave wave;
};

std::vector<DamagedWave> DamagedWaves()
{
    auto with = [](auto change) {
        Wave w = Flat8(100, 200);
        change(w);
        return w;
    };
    return {
        {"shorter than its header", with([](Wave& w) { w.fileLength = 43; })},
        {"not PCM", with([](Wave& w) { w.formatTag = 3; })},
        {"24-bit", with([](Wave& w) { w.bits = 24; })},
        {"three channels", with([](Wave& w) { w.channels = 3; })},
        {"no channels", with([](Wave& w) { w.channels = 0; })},
        {"no sample rate", with([](Wave& w) { w.rate = 0; })},
    };
}

TEST_P(SoundBank, DamagedWaveFilesStaySilentAsMissingOnes)
{
    OSound bank;
    if (GetParam() == 1) {
        ASSERT_TRUE(bank.SetMode(nullptr, 1));
    }
    int id = 0;
    for (const DamagedWave& d : DamagedWaves()) {
        SCOPED_TRACE(d.what);
        std::string path = WriteWave("damaged", d.wave);
        EXPECT_FALSE(bank.AddWav(++id, path.c_str()));
        EXPECT_EQ(bank.sounds.count(id), 0u);
        bank.Play(id, true);
        OSoundData data;
        EXPECT_FALSE(data.MapFile(path.c_str()));
        EXPECT_EQ(data.DataSize(), 0u);
    }
    EXPECT_FALSE(bank.AddWav(99, TestPath("missing.wav").c_str()));
    bank.Play(99, true);
    // Nor is a FIFO waited on for a writer.
    const std::string fifo = TestPath("fifo.wav");
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(bank.AddWav(98, fifo.c_str()));
    OSoundData data;
    EXPECT_FALSE(data.MapFile(fifo.c_str()));
    EXPECT_TRUE(hl::AudioEvents().empty());
    EXPECT_EQ(hl::LiveSoundBuffers(), 0u);
}

// An 8-bit mono wave at 1,000 Hz takes 176 times its bytes in the mix. It is converted once,
// when the bank takes it, however often it plays; one whose mixed form would pass 30 seconds
// stays silent, as a wave the mixer cannot play, and the bank plays on.
TEST_P(SoundBank, ALowRateWaveIsConvertedOnceAndOnePastTheBoundIsSilent)
{
    OSound bank;
    if (GetParam() == 1) {
        ASSERT_TRUE(bank.SetMode(nullptr, 1));
    }
    auto lowRate = [](size_t samples) {
        Wave w = Flat8(samples, 138);
        w.rate = 1000;
        return w;
    };
    const size_t converted = hl::AudioConversions();
    const size_t live = hl::LiveSoundBuffers() + hl::LiveWaves();
    ASSERT_TRUE(bank.AddWav(1, WriteWave("second", lowRate(1000)).c_str()));
    ASSERT_TRUE(bank.AddWav(2, WriteWave("bound", lowRate(30000)).c_str()));
    ASSERT_TRUE(bank.AddWav(3, WriteWave("past", lowRate(30001)).c_str()));
    EXPECT_EQ(hl::AudioConversions(), converted + 2);
    for (int round = 0; round < 3; ++round) {
        bank.Play(1, true);
        EXPECT_EQ(hl::RunAudio(1)[0], 2560);
    }
    hl::RunAudio(kMixRate);
    bank.Play(2, true);
    const std::vector<int16_t> bound = hl::RunAudio(30 * kMixRate + 1);
    EXPECT_EQ(bound[0], 2560);
    EXPECT_EQ(bound[2 * (30 * kMixRate - 1)], 2560) << "the whole 30 seconds";
    EXPECT_EQ(bound[2 * 30 * kMixRate], 0);
    EXPECT_EQ(hl::AudioConversions(), converted + 2) << "converted again to play";

    hl::ClearAudioEvents();
    bank.Play(3, true);
    EXPECT_TRUE(hl::AudioEvents().empty());
    EXPECT_EQ(hl::RunAudio(10), std::vector<int16_t>(20, 0));
    EXPECT_EQ(hl::LiveSoundBuffers() + hl::LiveWaves(), live + 2);
    bank.Play(1, true);
    EXPECT_EQ(hl::RunAudio(1)[0], 2560);
    // Nothing of the sound that never plays is held, in either mode, nor read again by a
    // change of mode; the others keep their header and samples.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(bank.sounds[3].bytes.empty());
        EXPECT_EQ(bank.sounds[3].soundData, nullptr);
        EXPECT_EQ(bank.sounds[2].bytes.size(), 44u + 30000u);
        ASSERT_TRUE(bank.SetMode(nullptr, 1 - bank.mode));
        hl::ClearAudioEvents();
        bank.Play(3, true);
        EXPECT_TRUE(hl::AudioEvents().empty());
    }
}

TEST_F(SoundBank, WavePlayerSkipsASoundWhileAnotherPlays)
{
    OSound bank;
    Load(bank, 0);
    bank.Play(1, false);
    bank.Play(2, false);  // A still plays: B is skipped
    using C = hl::AudioCall;
    EXPECT_EQ(Calls(), (std::vector<C>{C::PlayWave, C::WaveSkipped}));
    EXPECT_EQ(hl::RunAudio(1)[0], 2560);
    hl::RunAudio(999);  // A has played out
    bank.Play(2, false);
    EXPECT_EQ(hl::RunAudio(1)[0], 1000);

    bank.Play(1, true);  // restart interrupts B
    EXPECT_EQ(Calls().back(), C::PlayWave);
    EXPECT_EQ(hl::RunAudio(1)[0], 2560);
}

TEST_F(SoundBank, StaticBuffersOverlapAndRestart)
{
    OSound bank;
    Load(bank, 1);
    bank.Play(1, true);
    hl::RunAudio(100);
    bank.Play(2, true);
    EXPECT_EQ(hl::RunAudio(1), (std::vector<int16_t>{3560, 3560}));  // both sound at once

    platform::SoundBuffer a = bank.sounds[1].soundData->buffer;
    EXPECT_EQ(hl::SoundBufferFrames(a), 1000u);
    EXPECT_EQ(hl::SoundBufferPosition(a), 101u);
    bank.Play(1, false);  // a playing sound not restarted goes on
    EXPECT_EQ(hl::SoundBufferPosition(a), 101u);
    bank.Play(1, true);
    EXPECT_EQ(hl::SoundBufferPosition(a), 0u);
    EXPECT_TRUE(platform::SoundBufferPlaying(a));

    hl::RunAudio(1000);  // played out: the next start is from the beginning
    EXPECT_FALSE(platform::SoundBufferPlaying(a));
    bank.Play(1, false);
    EXPECT_TRUE(platform::SoundBufferPlaying(a));
    EXPECT_EQ(hl::RunAudio(1)[0], 2560);
}

TEST_F(SoundBank, ModeSwitchesTakeAndGiveBackTheDevice)
{
    {
        OSound bank;
        Load(bank, 0);
        EXPECT_EQ(hl::LiveSoundBuffers(), 0u);
        ASSERT_TRUE(bank.SetMode(nullptr, 1));  // sounds already held get their buffers
        EXPECT_EQ(bank.mode, 1);
        EXPECT_EQ(hl::LiveSoundBuffers(), 2u);
        EXPECT_TRUE(bank.SetMode(nullptr, 0));
        EXPECT_EQ(bank.mode, 0);
        EXPECT_EQ(hl::LiveSoundBuffers(), 0u);
        ASSERT_TRUE(bank.SetMode(nullptr, 1));
    }
    EXPECT_EQ(hl::LiveSoundBuffers(), 0u);  // the bank's end gives everything back
    EXPECT_FALSE(hl::AudioDeviceOpen());
}

TEST_F(SoundBank, WithoutADeviceTheWavePlayerPlays)
{
    hl::SetAudioDeviceAvailable(false);
    OSound bank;
    EXPECT_FALSE(bank.SetMode(nullptr, 1));
    EXPECT_EQ(bank.mode, 0);
    hl::SetAudioDeviceAvailable(true);
    ASSERT_TRUE(bank.AddWav(1, WriteWave("a", Flat8(10, 138)).c_str()));
    bank.Play(1, true);
    ASSERT_EQ(hl::AudioEvents().size(), 1u);
    EXPECT_EQ(hl::AudioEvents()[0].call, hl::AudioCall::PlayWave);
}

// Without any device the wave player tries to open one for a sound no oftener than every
// kRetryMs, and plays once one opens.
TEST_F(SoundBank, WithoutADeviceTheWavePlayerTriesAgainAtAPace)
{
    hl::SetAudioDeviceAvailable(false);
    OSound bank;
    Load(bank, 0);
    const size_t tries = hl::AudioDeviceOpens();
    for (int click = 0; click < 5; ++click) {
        hl::AdvanceClock(platform::kRetryMs / 5);
        bank.Play(1, true);
    }
    EXPECT_EQ(hl::AudioDeviceOpens() - tries, 1u);
    hl::SetAudioDeviceAvailable(true);
    bank.Play(1, true);
    EXPECT_FALSE(hl::AudioDeviceOpen()) << "within kRetryMs of the last try";
    hl::AdvanceClock(platform::kRetryMs);
    bank.Play(1, true);
    EXPECT_TRUE(hl::AudioDeviceOpen());
    EXPECT_EQ(Calls().back(), hl::AudioCall::PlayWave);
    EXPECT_EQ(hl::RunAudio(1)[0], 2560);
}

TEST_F(SoundBank, ABufferThatCannotBeMadePlaysThroughTheWavePlayer)
{
    OSound bank;
    ASSERT_TRUE(bank.SetMode(nullptr, 1));
    hl::FailBufferCreation(true);
    ASSERT_TRUE(bank.AddWav(1, WriteWave("a", Flat8(10, 138)).c_str()));
    EXPECT_EQ(bank.sounds[1].soundData, nullptr);
    bank.Play(1, true);
    ASSERT_EQ(hl::AudioEvents().size(), 1u);
    EXPECT_EQ(hl::AudioEvents()[0].call, hl::AudioCall::PlayWave);
}

TEST_F(SoundBank, AFailedFillIsReportedAndLeavesTheSoundSilent)
{
    std::string path = WriteWave("a", Flat8(10, 138));
    {
        OSoundData data;
        ASSERT_TRUE(platform::OpenAudio());
        ASSERT_TRUE(data.Create(path.c_str()));
        hl::FailBufferLock(true);
        EXPECT_FALSE(data.Fill());
        data.Play(true);
        EXPECT_TRUE(hl::AudioEvents().empty());
        hl::FailBufferLock(false);
        platform::CloseAudio();
    }
    OSound bank;
    ASSERT_TRUE(bank.SetMode(nullptr, 1));
    hl::FailBufferLock(true);
    ASSERT_TRUE(bank.AddWav(1, path.c_str()));
    bank.Play(1, true);
    EXPECT_TRUE(hl::AudioEvents().empty());
    EXPECT_EQ(hl::RunAudio(5), std::vector<int16_t>(10, 0));
}

// A length field past the end of the file is cut to the samples the file holds.
TEST(SoundData, DataLengthIsClampedToTheFile)
{
    Wave w = Flat8(0, 0);
    w.fileLength = 1044;  // 1,000 bytes of samples after the header
    const std::pair<uint32_t, uint32_t> cases[] = {
        {1000, 1000}, {10, 10}, {0, 0}, {1001, 1000}, {0xFFFFFFD4, 1000}, {0xFFFFFFFF, 1000}};
    for (auto [field, size] : cases) {
        w.dataSizeField = field;
        OSoundData data;
        EXPECT_TRUE(data.MapFile(WriteWave("sized", w).c_str())) << field;
        EXPECT_EQ(data.DataSize(), size) << field;
    }
}

TEST_P(SoundBank, ALengthPastTheEndPlaysWhatTheFileHolds)
{
    OSound bank;
    if (GetParam() == 1) {
        ASSERT_TRUE(bank.SetMode(nullptr, 1));
    }
    Wave w = Flat8(100, 138);
    w.dataSizeField = 0xFFFFFFF0;  // 44 + the field wraps in 32 bits
    ASSERT_TRUE(bank.AddWav(1, WriteWave("long", w).c_str()));
    bank.Play(1, true);
    const std::vector<int16_t> mixed = hl::RunAudio(101);
    EXPECT_EQ(mixed[0], 2560);
    EXPECT_EQ(mixed[2 * 99], 2560);
    EXPECT_EQ(mixed[2 * 100], 0) << "nothing past the file's samples";
}

TEST(SoundData, ReadPastTheEndFillsWithSilence)
{
    for (auto [bits, silence] : {std::pair{8, 128}, std::pair{16, 0}}) {
        SCOPED_TRACE(bits);
        Wave w = bits == 8 ? Flat8(160, 7) : Flat16(80, 0x0707);
        OSoundData data;
        ASSERT_TRUE(data.MapFile(WriteWave("read", w).c_str()));
        std::vector<uint8_t> out(100, 0xAA);
        EXPECT_EQ(data.Read(out.data(), 100), 100);
        EXPECT_EQ(data.Read(out.data(), 100), 60);
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 60), std::vector<uint8_t>(60, 7));
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 60, out.end()),
                  std::vector<uint8_t>(40, silence));
        EXPECT_EQ(data.Read(out.data(), 100), 0);
        data.Rewind();
        EXPECT_EQ(data.position, 44);
        EXPECT_EQ(data.Read(out.data(), 10), 10);
    }
}

TEST(Mixer, ConvertsEveryFormatToStereoAtTheMixRate)
{
    const uint8_t mono8[] = {200, 56};
    const uint8_t stereo16[] = {0xE8, 0x03, 0x18, 0xFC, 0x11, 0x22};  // 1000, -1000, a torn frame
    auto mono = platform::ConvertToMix({1, 8, kMixRate}, mono8, 2);
    EXPECT_EQ(mono, (std::vector<int16_t>{18432, 18432, -18432, -18432}));
    EXPECT_EQ(platform::ConvertToMix({2, 16, kMixRate}, stereo16, 4),
              (std::vector<int16_t>{1000, -1000}));
    // Half the rate: twice the frames, the new ones between their neighbours.
    auto slow = platform::ConvertToMix({1, 8, kMixRate / 2}, mono8, 2);
    EXPECT_EQ(slow, (std::vector<int16_t>{18432, 18432, 0, 0, -18432, -18432, -18432, -18432}));
    EXPECT_EQ(platform::ConvertToMix({2, 16, kMixRate}, stereo16, 6),
              (std::vector<int16_t>{1000, -1000}));
}

TEST_F(SoundBank, LoudSoundsSaturateInsteadOfWrapping)
{
    OSound bank;
    ASSERT_TRUE(bank.SetMode(nullptr, 1));
    ASSERT_TRUE(bank.AddWav(1, WriteWave("loud1", Flat16(10, 30000)).c_str()));
    ASSERT_TRUE(bank.AddWav(2, WriteWave("loud2", Flat16(10, 30000)).c_str()));
    bank.Play(1, true);
    bank.Play(2, true);
    EXPECT_EQ(hl::RunAudio(1)[0], 32767);
}

}  // namespace
