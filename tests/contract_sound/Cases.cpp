// What every backend's sound device does, whatever its sound server does: the same cases run
// against the headless device (contract.headless.sound.*) and SDL's on its dummy driver
// (contract.sdl.sound.*), through Rig.h. Each waits for what it must see, with a bound; the
// bounds are far above what any of it takes.

#include "Rig.h"

#include "platform/Audio.h"
#include "platform/AudioMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using platform::kDeviceFrames;
using platform::kMixRate;

constexpr uint32_t kSoundMs = 300;
// The pulls a sound of kSoundMs takes to play out whole; one dropped ends in its first.
constexpr size_t kWholePulls = kSoundMs * kMixRate / 1000 / kDeviceFrames;
// A wait the device's news must end long before.
constexpr uint32_t kLongWaitMs = 5000;

// Runs the loop's waits until done holds or limitMs have passed; whether it held.
bool Until(const std::function<bool()>& done, uint32_t limitMs)
{
    const uint32_t from = rig::Now();
    while (!done()) {
        const uint32_t spent = rig::Now() - from;
        if (spent >= limitMs)
            return false;
        rig::Wait(std::min<uint32_t>(limitMs - spent, 20));
    }
    return true;
}

class SoundDevice : public ::testing::Test {
protected:
    void SetUp() override { rig::Reset(); }
    void TearDown() override { Release(); }

    void Release()
    {
        platform::DestroySoundBuffer(buffer);
        buffer = 0;
        if (held)
            platform::CloseAudio();
        held = false;
        rig::Reset();
    }

    // A hold on the device (which asks for it) and a sound of ms in a buffer of it.
    void Hold(uint32_t ms = kSoundMs)
    {
        ASSERT_TRUE(platform::OpenAudio());
        held = true;
        const uint32_t frames = ms * uint32_t(kMixRate) / 1000;
        const platform::PcmFormat format{1, 16, kMixRate};
        buffer = platform::CreateSoundBuffer(format, frames * 2);
        ASSERT_NE(buffer, 0);
        uint8_t* bytes = platform::LockSoundBuffer(buffer);
        ASSERT_NE(bytes, nullptr);
        for (uint32_t i = 0; i < frames; ++i) {
            bytes[2 * i] = 0xE8;  // 1000
            bytes[2 * i + 1] = 0x03;
        }
        platform::UnlockSoundBuffer(buffer);
    }

    bool Playing() const { return platform::SoundBufferPlaying(buffer); }

    // The pulls the sound took from now until it ended: kWholePulls or more when it played
    // whole, one or two when it was dropped.
    size_t PullsToEnd()
    {
        const size_t from = rig::Pulls();
        EXPECT_TRUE(Until([this] { return !Playing(); }, 5000)) << "the sound never ended";
        return rig::Pulls() - from;
    }

    // A sound started at startedAt, as a stream opens: it plays whole when the stream's first
    // pull came within kLateMs of that, and is dropped when it came later. A machine slow
    // enough to hold the first pull back near the limit (20 ms either side) may do either.
    void PlaysWholeUnlessLate(uint32_t startedAt)
    {
        const size_t pulls = PullsToEnd();
        const uint32_t age = rig::FirstPullAt() - startedAt;
        if (age + 20 < platform::kLateMs) {
            EXPECT_GE(pulls, kWholePulls)
                << "the sound did not play whole; its stream came " << age << " ms after it";
        } else if (age > platform::kLateMs + 20) {
            EXPECT_LE(pulls, 2u) << "the sound played " << age << " ms late";
        }
    }

    bool OpenWithin(uint32_t ms) { return Until(rig::StreamOpen, ms); }

    // A sound of 3 s, playing: the stream opened and has pulled it a few times.
    void PlayALongSound()
    {
        Hold(3000);
        ASSERT_TRUE(OpenWithin(2000));
        platform::PlaySoundBuffer(buffer, true);
        ASSERT_TRUE(PullsGoOn());
    }

    // The stream pulls three more times, and the sound is still playing.
    bool PullsGoOn()
    {
        const size_t from = rig::Pulls();
        return Until([&] { return rig::Pulls() >= from + 3; }, 2000) && Playing();
    }

    platform::SoundBuffer buffer = 0;
    bool held = false;
};

// An open, quick or slow, ends the loop's wait with its news, and not before: the wait does
// not look at an open under way. A sound started meanwhile plays whole from the first pull.
TEST_F(SoundDevice, AnOpenEndsTheWaitWithItsNewsAndItsSoundPlaysWhole)
{
    for (const uint32_t delay : {0u, 100u, 200u}) {
        SCOPED_TRACE(testing::Message() << "the open takes " << delay << " ms");
        rig::SetFaults({delay, false, false, false});
        Hold();
        const uint32_t startedAt = rig::Now();
        platform::PlaySoundBuffer(buffer, true);
        EXPECT_TRUE(Playing()) << "it waits for the open";
        if (delay > 0) {
            const uint32_t slept = rig::Wait(kLongWaitMs);
            EXPECT_TRUE(rig::StreamOpen()) << "the wait ended before the open";
            EXPECT_GE(slept + 2, delay) << "the wait looked while the open was under way";
            EXPECT_LT(slept, delay + 1000) << "the open's news did not end the wait";
        }
        EXPECT_TRUE(OpenWithin(2000));
        PlaysWholeUnlessLate(startedAt);
        Release();
    }
}

// A sound whose stream first pulls more than kLateMs after it started is dropped, not played
// late; the device plays the next sound as usual.
TEST_F(SoundDevice, ASoundOlderThanItsAgeWhenTheStreamComesIsDropped)
{
    rig::SetFaults({platform::kLateMs + 150, false, false, false});
    Hold();
    platform::PlaySoundBuffer(buffer, true);
    ASSERT_TRUE(OpenWithin(3000));
    EXPECT_LE(PullsToEnd(), 2u) << "a sound that waited past its age was played";
    platform::PlaySoundBuffer(buffer, true);
    EXPECT_GE(PullsToEnd(), kWholePulls);
}

// A server frozen at an open: the loop's wait sleeps whole (no look at the open under way), the
// sound waits, and the end of the program does not wait for the open.
TEST_F(SoundDevice, AFrozenServerLeavesTheWaitAsleepAndTheEndUnheld)
{
    rig::SetFaults({0, true, false, false});
    Hold();
    platform::PlaySoundBuffer(buffer, true);
    const uint32_t slept = rig::Wait(600);
    EXPECT_GE(slept, 595u) << "the wait looked while the open hung";
    EXPECT_FALSE(rig::StreamOpen());
    EXPECT_TRUE(Playing()) << "the sound waits for the open";
    EXPECT_LE(rig::CloseAtExit(), 200u) << "the end waited for the frozen open";
}

// An open that fails ends the sound and lets the driver go; the wait then sleeps whole. The
// next sound tries again only kRetryMs after, and plays once the device opens.
TEST_F(SoundDevice, AFailedOpenEndsTheSoundAndLetsTheDriverGo)
{
    rig::SetFaults({50, false, true, false});
    Hold();
    platform::PlaySoundBuffer(buffer, true);
    const uint32_t slept = rig::Wait(kLongWaitMs);
    EXPECT_LT(slept, 1000u) << "the failure's news did not end the wait";
    // The loop takes the news in as it goes round to its next wait.
    EXPECT_TRUE(Until([this] { return !Playing(); }, 100))
        << "nothing will play the sound, but it has not ended";
    EXPECT_TRUE(Until([] { return !rig::DriverHeld(); }, 2000)) << "the driver is kept";
    const uint32_t failedAt = rig::Now();
    EXPECT_GE(rig::Wait(1000), 995u) << "the wait looked while no device is there";

    rig::SetFaults({});
    const size_t opens = rig::Opens();
    if (rig::Now() - failedAt < platform::kRetryMs) {
        platform::PlaySoundBuffer(buffer, true);
        EXPECT_FALSE(Playing());
        EXPECT_EQ(rig::Opens(), opens) << "tried again within kRetryMs";
    }
    Until([&] { return rig::Now() - failedAt >= platform::kRetryMs; }, 2000);
    const uint32_t startedAt = rig::Now();
    platform::PlaySoundBuffer(buffer, true);
    EXPECT_TRUE(OpenWithin(2000));
    PlaysWholeUnlessLate(startedAt);
}

// Silent for kRestMs the stream rests (let go, the driver kept) and the wait sleeps whole; the
// next sound resumes it and plays whole behind the lead.
TEST_F(SoundDevice, ASilentStreamRestsAndTheNextSoundResumesIt)
{
    Hold();
    ASSERT_TRUE(OpenWithin(2000));
    platform::PlaySoundBuffer(buffer, true);
    EXPECT_GE(PullsToEnd(), kWholePulls);
    EXPECT_TRUE(Until([] { return !rig::StreamOpen(); }, platform::kRestMs + 2000))
        << "the silent stream was kept";
    EXPECT_TRUE(rig::DriverHeld()) << "the driver was let go at rest";
    EXPECT_GE(rig::Wait(1000), 995u) << "the wait looked at a resting device";

    const uint32_t startedAt = rig::Now();
    platform::PlaySoundBuffer(buffer, true);
    EXPECT_TRUE(OpenWithin(2000));
    PlaysWholeUnlessLate(startedAt);
}

// The end lets go of the stream and the driver, without waiting for them.
TEST_F(SoundDevice, TheEndLetsTheStreamAndTheDriverGo)
{
    Hold();
    ASSERT_TRUE(OpenWithin(2000));
    EXPECT_LE(rig::CloseAtExit(), 200u);
    EXPECT_TRUE(Until([] { return !rig::StreamOpen() && !rig::DriverHeld(); }, 3000));
}

// A stream that pulled at the pace of its periods and stops while a sound plays is asked for
// again, and the sound goes on in the new one.
TEST_F(SoundDevice, AStreamThatStopsPullingIsAskedForAgain)
{
    PlayALongSound();
    const size_t pulled = rig::Pulls();
    ASSERT_TRUE(Until([&] { return rig::Pulls() >= pulled + platform::kSteadyPulls; }, 2000));
    const size_t opens = rig::Opens();
    rig::SetFaults({0, false, false, true});
    EXPECT_TRUE(Until([&] { return rig::Opens() > opens; }, platform::kStallMs + 1500))
        << "the stalled stream was kept";
    rig::SetFaults({});
    EXPECT_TRUE(PullsGoOn()) << "the sound did not go on in the new stream";
}

// A removal of the stream replaces it and the sound goes on; a removal told with its id of a
// stream let go before (SDL gives a freed id to the next open) leaves it alone.
TEST_F(SoundDevice, ARemovedStreamIsReplacedAndTheRemovalOfAnotherIsNot)
{
    PlayALongSound();
    const size_t opens = rig::Opens();
    rig::TellRemovalOfOtherStream();
    EXPECT_FALSE(Until([&] { return rig::Opens() > opens; }, 300))
        << "the removal of another stream replaced this one";
    rig::RemoveStream();
    EXPECT_TRUE(Until([&] { return rig::Opens() > opens; }, 2000)) << "the removed stream was kept";
    EXPECT_TRUE(OpenWithin(2000));
    EXPECT_TRUE(PullsGoOn()) << "the sound did not go on in the new stream";
}

}  // namespace
