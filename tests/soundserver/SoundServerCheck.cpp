// Plays a known sound through the real SDL backend after silences long enough for the device
// to be paused, or let go, and compares what the sound server's sink recorded with it:
//   pellora_soundserver_check play TIMES      plays, and writes when each sound was started
//   pellora_soundserver_check compare RAW TIMES
// RAW is the sink's monitor as raw 16-bit stereo at the mix rate. A sound whose start the
// server cut shows as samples missing before the recorded onset and as a step from silence
// larger than any step of the sound itself.

#include "platform/Audio.h"
#include "platform/AudioMixer.h"
#include "platform/Window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = platform::kMixRate;
constexpr int kCompared = kRate / 20;  // 50 ms
// Silences before each sound: a long one lets the device go, a short one only pauses it.
constexpr int kGapsMs[] = {1600, 450, 1600, 450, 1600, 450, 1600, 450};

// 200 ms of a 440 Hz tone reaching full strength within 5 ms: a start cut by even a fraction
// of a millisecond begins with a step that the sound's own rise never makes.
std::vector<int16_t> Sound()
{
    std::vector<int16_t> s(size_t(kRate / 5));
    for (size_t i = 0; i < s.size(); ++i) {
        const double rise = std::min(1.0, double(i) / (kRate / 200.0));
        s[i] = int16_t(std::lround(12000 * rise * std::sin(2 * M_PI * 440 * double(i) / kRate)));
    }
    return s;
}

double NowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// SDL's playback threads (its own, and a sound server's loop where the driver keeps one for
// the device), while the device is open; a driver's thread that watches for devices stays.
int AudioThreads()
{
    int threads = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1;
    while (dirent* e = readdir(tasks)) {
        if (e->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        threads += name.rfind("SDLAudioP", 0) == 0;
    }
    closedir(tasks);
    return threads;
}

// Sleeps as the main loop does, through the backend's wait, which lets a silent device go.
void Idle(double ms)
{
    const double until = NowMs() + ms;
    for (double left = ms; left > 0; left = until - NowMs())
        platform::WaitMessage(uint32_t(std::ceil(left)));
}

int Play(const char* timesPath)
{
    if (!platform::OpenAudio()) {
        std::fprintf(stderr, "no sound device\n");
        return 1;
    }
    const std::vector<int16_t> sound = Sound();
    const platform::PcmFormat format{1, 16, kRate};
    const uint32_t bytes = uint32_t(sound.size() * 2);
    platform::SoundBuffer buffer = platform::CreateSoundBuffer(format, bytes);
    uint8_t* to = buffer ? platform::LockSoundBuffer(buffer) : nullptr;
    if (!to) {
        std::fprintf(stderr, "no sound buffer\n");
        return 1;
    }
    std::memcpy(to, sound.data(), bytes);
    platform::UnlockSoundBuffer(buffer);

    std::FILE* times = std::fopen(timesPath, "w");
    int failures = 0;
    for (int gap : kGapsMs) {
        Idle(gap);
        const int threads = AudioThreads();
        if (gap > int(platform::kRestMs) + 200 && threads != 0) {
            std::printf("FAIL: after %d ms of silence SDL's sound thread still runs\n", gap);
            ++failures;
        }
        const double at = NowMs();
        platform::PlaySoundBuffer(buffer, true);
        const double took = NowMs() - at;
        std::fprintf(times, "%.3f %.3f %d %d\n", at, took, gap, threads);
        std::printf("after %4d ms of silence (sound threads %d): the start took %.2f ms\n", gap,
                    threads, took);
    }
    std::fclose(times);
    Idle(600);
    platform::DestroySoundBuffer(buffer);
    platform::CloseAudio();
    return failures == 0 ? 0 : 1;
}

struct Started {
    double at, took;
    int gap, threads;
};

int Compare(const char* rawPath, const char* timesPath)
{
    std::vector<int16_t> left;  // both channels carry the same mono sound
    {
        std::ifstream in(rawPath, std::ios::binary);
        std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
        for (size_t i = 0; i + 3 < b.size(); i += 4)
            left.push_back(int16_t(uint16_t(uint8_t(b[i]) | uint8_t(b[i + 1]) << 8)));
    }
    std::vector<Started> starts;
    std::ifstream times(timesPath);
    for (Started s; times >> s.at >> s.took >> s.gap >> s.threads;)
        starts.push_back(s);
    const std::vector<int16_t> sound = Sound();
    int ownStep = 0;
    for (size_t i = 0; i < size_t(kCompared); ++i)
        ownStep = std::max(ownStep, std::abs(sound[i + 1] - sound[i]));
    ownStep = std::max<int>(ownStep, std::abs(sound[0]));
    size_t first = 1;  // the sound's first sample off zero
    while (sound[first] == 0)
        ++first;

    // Each sound's onset: the first sample off silence after a silence of 50 ms.
    std::vector<size_t> onsets;
    size_t quiet = 0;
    for (size_t i = 0; i < left.size(); ++i) {
        if (std::abs(left[i]) <= 2) {
            ++quiet;
            continue;
        }
        if (quiet >= size_t(kRate / 20))
            onsets.push_back(i);
        quiet = 0;
    }
    std::printf("recorded %.2f s, %zu sounds (%zu played); the sound's own largest step %d\n",
                double(left.size()) / kRate, onsets.size(), starts.size(), ownStep);
    int failures = onsets.size() == starts.size() ? 0 : 1;
    if (failures)
        std::printf("FAIL: %zu sounds recorded, %zu played\n", onsets.size(), starts.size());

    double closedLate = 0, pausedLate = 0;
    int closed = 0, paused = 0;
    for (size_t k = 0; k < onsets.size(); ++k) {
        const size_t onset = onsets[k];
        if (onset + size_t(kCompared) > left.size())
            break;
        // The sound's place in the recording: where its first 50 ms match best, up to 10 ms
        // before the onset (the part a cut start lost) or at it.
        size_t best = onset;
        double bestError = -1;
        for (size_t at = onset >= 441 ? onset - 441 : 0; at <= onset; ++at) {
            double error = 0;
            for (size_t j = 0; j < size_t(kCompared); ++j) {
                const double d = double(left[at + j]) - sound[j];
                error += d * d;
            }
            if (bestError < 0 || error < bestError)
                bestError = error, best = at;
        }
        double energy = 0;
        for (size_t j = 0; j < size_t(kCompared); ++j)
            energy += double(sound[j]) * sound[j];
        const double missingMs = (double(onset) - double(best + first)) * 1000 / kRate;
        const int step = std::abs(left[onset]);
        const double mismatch = std::sqrt(bestError / energy);
        const bool bad = onset > best + first || step > ownStep || mismatch > 0.01;
        const Started* s = k < starts.size() ? &starts[k] : nullptr;
        std::printf("%s sound %zu after %d ms: %.2f ms of its start missing, step from silence "
                    "%d, mismatch %.4f over 50 ms\n",
                    bad ? "FAIL:" : "ok:  ", k + 1, s ? s->gap : 0, missingMs, step, mismatch);
        failures += bad;
        if (s) {
            const double late = double(best) * 1000 / kRate - s->at;
            (s->threads == 0 ? closedLate : pausedLate) += late;
            (s->threads == 0 ? closed : paused) += 1;
        }
    }
    if (closed > 0 && paused > 0)
        std::printf("a sound after the device was let go is heard %+.1f ms later than one after "
                    "a pause (minus: sooner)\n",
                    closedLate / closed - pausedLate / paused);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "play") == 0)
        return Play(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "compare") == 0)
        return Compare(argv[2], argv[3]);
    std::fprintf(stderr, "usage: %s play TIMES | compare RAW TIMES\n", argv[0]);
    return 2;
}
