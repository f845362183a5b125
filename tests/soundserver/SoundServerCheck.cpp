// Plays a known sound through the real SDL backend after silences long enough for the device
// to be paused, or let go, and compares what the sound server's sink recorded with it:
//   pellora_soundserver_check play TIMES      plays, and writes when each sound was started
//   pellora_soundserver_check compare RAW TIMES [SERVER LOG]
//   pellora_soundserver_check opens COUNT TIMES  COUNT sounds, each opening the device again
//   pellora_soundserver_check restart TIMES DIR
//   pellora_soundserver_check compare-restart RAW TIMES LEAD
//   pellora_soundserver_check quit [MS]       the end MS (50) after a sound opened the device
//   pellora_soundserver_check fake KIND RAW TIMES  a recording with faults, to test compare
// RAW is the sink's monitor as raw 16-bit stereo at the mix rate. A sound whose start the
// server cut shows as samples missing before the recorded onset and as a step from silence
// larger than any step of the sound itself. Every sound played is judged (Compare); one is left
// out only where the recording shows a repeat or a hole after its start came whole, and more
// than one in ten left out fails. LOG (the log of a SERVER "pulseaudio" or "pipewire" started
// with pulse_log_underruns) tells only whether the server said its stream ran dry near one left
// out. While it plays, no wait of the main loop may be held asleep past its timeout by more
// than kLongestOverrunMs: letting the device go must not hold the loop.
// restart sounds a click every kClickMs while the server is stopped and started again: it
// creates DIR/clicking once it clicks, the server is stopped after that and DIR/up appears once
// it is back; it ends kAfterReturnMs after that. compare-restart takes the recording made from
// the server's return on (begun LEAD ms before DIR/up) and expects every click from
// kHeardFromMs to kHeardToMs after the return to be there. (The monitor of a server started
// anew misses the last second or so before the program ends, the same with or without the
// clicks that went before: those are not counted.)

#include "platform/Audio.h"
#include "platform/AudioMixer.h"
#include "platform/Window.h"
#include "tests/PlaybackThreads.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = platform::kMixRate;
constexpr int kCompared = kRate / 20;  // 50 ms
// Silences before each sound: a long one lets the device go, a short one only pauses it.
constexpr int kGapsMs[] = {1600, 450, 1600, 450, 1600, 450, 1600, 450, 1600, 450};
constexpr double kLongestOverrunMs = 20;
// A recorded sound followed through the whole of it (StartCheck::Follow): the largest move from
// one 5 ms to the next, and difference of 5 ms from the sound, that are neither a repeat nor a
// hole. A sound resampled by the server and back differs by a few hundredths. A repeat or a
// hole is told of and counted by scripts/measure/sound-opens.sh, not failed: a machine too busy
// to feed the server in time makes them anywhere in a sound.
constexpr double kLargestJumpMs = 0.1;
constexpr double kLargestStretchError = 0.3;
constexpr int kClickMs = 500;
constexpr double kHeardFromMs = 2000, kHeardToMs = 10000, kAfterReturnMs = 12500;
constexpr double kLongestEndMs = 200;  // from the return of main to the end of the exit's work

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

// The time this thread has run and has waited for a processor, in ms, as the scheduler counts
// them; 0 when it does not tell.
double RunAndQueuedMs()
{
    std::ifstream stat("/proc/thread-self/schedstat");
    double ran = 0, queued = 0;
    stat >> ran >> queued;
    return (ran + queued) / 1e6;
}

double longestOverrun = 0;  // of a wait past its timeout, in ms, not counting a busy machine

// Sleeps as the main loop does, through the backend's wait, which lets a silent device go. How
// long each wait outlasts its timeout is noted, less the time the thread ran or waited for a
// processor meanwhile: what is left is time it was held asleep, by a lock or another thread.
void Idle(double ms)
{
    const double until = NowMs() + ms;
    for (double left = ms; left > 0; left = until - NowMs()) {
        const uint32_t timeout = uint32_t(std::ceil(left));
        const double from = NowMs(), busyFrom = RunAndQueuedMs();
        platform::WaitMessage(timeout);
        const double busy = RunAndQueuedMs() - busyFrom;
        longestOverrun = std::max(longestOverrun, NowMs() - from - busy - timeout);
    }
}

// The device open and the sound in a buffer of it; 0 when either failed.
platform::SoundBuffer OpenWithSound()
{
    if (!platform::OpenAudio()) {
        std::fprintf(stderr, "no sound device\n");
        return 0;
    }
    const std::vector<int16_t> sound = Sound();
    const platform::PcmFormat format{1, 16, kRate};
    const uint32_t bytes = uint32_t(sound.size() * 2);
    platform::SoundBuffer buffer = platform::CreateSoundBuffer(format, bytes);
    uint8_t* to = buffer ? platform::LockSoundBuffer(buffer) : nullptr;
    if (!to) {
        std::fprintf(stderr, "no sound buffer\n");
        return 0;
    }
    std::memcpy(to, sound.data(), bytes);
    platform::UnlockSoundBuffer(buffer);
    return buffer;
}

bool Exists(const std::string& path)
{
    return std::ifstream(path).good();
}

int Play(const char* timesPath)
{
    const platform::SoundBuffer buffer = OpenWithSound();
    if (!buffer)
        return 1;
    std::FILE* times = std::fopen(timesPath, "w");
    int failures = 0;
    for (int gap : kGapsMs) {
        Idle(gap);
        const int threads = PlaybackThreads();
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
    std::printf("the longest wait outlasted its timeout, asleep, by %.1f ms\n", longestOverrun);
    if (longestOverrun > kLongestOverrunMs) {
        std::printf("FAIL: a wait of the main loop was held asleep %.1f ms past its timeout\n",
                    longestOverrun);
        ++failures;
    }
    platform::DestroySoundBuffer(buffer);
    platform::CloseAudio();
    return failures == 0 ? 0 : 1;
}

// COUNT sounds, each after a silence that lets the device go, so that each begins a new stream;
// TIMES as for play.
int Opens(int count, const char* timesPath)
{
    const platform::SoundBuffer buffer = OpenWithSound();
    if (!buffer)
        return 1;
    std::FILE* times = std::fopen(timesPath, "w");
    const int gap = int(platform::kRestMs) + 600;
    for (int k = 0; k < count; ++k) {
        Idle(gap);
        const int threads = PlaybackThreads();
        const double at = NowMs();
        platform::PlaySoundBuffer(buffer, true);
        std::fprintf(times, "%.3f %.3f %d %d\n", at, NowMs() - at, gap, threads);
    }
    std::fclose(times);
    Idle(600);
    platform::DestroySoundBuffer(buffer);
    platform::CloseAudio();
    return 0;
}

// A click every kClickMs, before the server stops, while it is away and after it is back; each
// line of TIMES: when it was started, and how long after the server's return (negative: before).
int Restart(const char* timesPath, const std::string& dir)
{
    const platform::SoundBuffer buffer = OpenWithSound();
    if (!buffer)
        return 1;
    std::FILE* times = std::fopen(timesPath, "w");
    double returned = -1;
    const double began = NowMs();
    for (int click = 0;; ++click) {
        if (click == 4)
            std::ofstream(dir + "/clicking");
        if (returned < 0 && Exists(dir + "/up"))
            returned = NowMs();
        const double at = NowMs();
        if (returned >= 0 && at - returned > kAfterReturnMs)
            break;
        if (at - began > 60000) {
            std::printf("FAIL: the server did not come back\n");
            return 1;
        }
        platform::PlaySoundBuffer(buffer, true);
        std::fprintf(times, "%.3f %.3f\n", at, returned < 0 ? -1.0 : at - returned);
        for (double left; (left = kClickMs - (NowMs() - at)) > 0;) {
            Idle(std::min(left, 20.0));
            if (returned < 0 && Exists(dir + "/up"))
                returned = NowMs();
        }
    }
    std::fclose(times);
    Idle(600);
    platform::DestroySoundBuffer(buffer);
    platform::CloseAudio();
    return 0;
}

double endBegan = 0;

void SayHowLongTheEndTook()
{
    const double took = NowMs() - endBegan;
    std::printf("%s the end took %.1f ms\n", took > kLongestEndMs ? "FAIL:" : "ok:  ", took);
    std::fflush(stdout);
    if (took > kLongestEndMs)
        std::_Exit(1);
}

// The program ends soon after a sound opened the device again, as a player quits right after a
// click: the exit's close of the device must not wait for the server.
int Quit(int afterMs)
{
    std::atexit(&SayHowLongTheEndTook);  // before the device's own, so that it runs after it
    const platform::SoundBuffer buffer = OpenWithSound();
    if (!buffer)
        return 1;
    platform::PlaySoundBuffer(buffer, true);
    Idle(platform::kRestMs + 300);  // let go
    platform::PlaySoundBuffer(buffer, true);
    Idle(afterMs);
    endBegan = NowMs();
    return 0;
}

struct Started {
    double at, took;
    int gap, threads;
};

// The left channel of a recording (both carry the same mono sound).
std::vector<int16_t> ReadRecording(const char* rawPath)
{
    std::vector<int16_t> left;
    std::ifstream in(rawPath, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
    for (size_t i = 0; i + 3 < b.size(); i += 4)
        left.push_back(int16_t(uint16_t(uint8_t(b[i]) | uint8_t(b[i + 1]) << 8)));
    return left;
}

// Each sound's onset: the first sample off silence after a silence of 50 ms.
std::vector<size_t> Onsets(const std::vector<int16_t>& left)
{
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
    return onsets;
}

// How a recorded sound's start compares with the sound played.
class StartCheck {
public:
    StartCheck()
    {
        for (size_t i = 0; i < size_t(kCompared); ++i)
            ownStep_ = std::max(ownStep_, std::abs(sound_[i + 1] - sound_[i]));
        ownStep_ = std::max<int>(ownStep_, std::abs(sound_[0]));
        while (sound_[first_] == 0)
            ++first_;
    }
    int OwnStep() const { return ownStep_; }

    // False when the start at the onset is cut; best is where the sound's first 50 ms match
    // best, up to 10 ms before the onset (the part a cut start lost) or at it, and the mismatch
    // is taken there.
    bool Whole(const std::vector<int16_t>& left, size_t onset, size_t* best, double* missingMs,
               int* step, double* mismatch) const
    {
        *best = onset;
        double bestError = -1;
        for (size_t at = onset >= 441 ? onset - 441 : 0; at <= onset; ++at) {
            double error = 0;
            for (size_t j = 0; j < size_t(kCompared); ++j) {
                const double d = double(left[at + j]) - sound_[j];
                error += d * d;
            }
            if (bestError < 0 || error < bestError)
                bestError = error, *best = at;
        }
        *missingMs = (double(onset) - double(*best + first_)) * 1000 / kRate;
        *step = std::abs(left[onset]);
        double error = 0, energy = 0;
        for (size_t j = 0; j < size_t(kCompared); ++j) {
            const double d = double(left[*best + j]) - sound_[j];
            error += d * d;
            energy += double(sound_[j]) * sound_[j];
        }
        *mismatch = std::sqrt(error / energy);
        return !(onset > *best + first_ || *step > ownStep_ || *mismatch > 0.01);
    }

    // Follows the recorded sound from best on through the whole of it, 5 ms at a time, each
    // stretch where it matches best within 1 ms of where the one before did: a part repeated or
    // left out moves the place at once (a server's clock that runs a little off moves it
    // slowly), and one filled with something else matches nowhere. The largest move from one
    // stretch to the next in ms, and the largest difference of a stretch relative to the sound.
    void Follow(const std::vector<int16_t>& left, size_t best, double* jumpMs, double* error,
                double* atMs) const
    {
        constexpr int kStretch = kRate / 200, kReach = kRate / 1000;
        *jumpMs = *error = *atMs = 0;
        int lag = 0;
        for (size_t from = 0; from + kStretch <= sound_.size(); from += kStretch) {
            double energy = 0;
            for (size_t j = from; j < from + kStretch; ++j)
                energy += double(sound_[j]) * sound_[j];
            double bestError = -1;
            int bestLag = lag;
            for (int l = lag - kReach; l <= lag + kReach; ++l) {
                double e = 0;
                for (size_t j = from; j < from + kStretch; ++j) {
                    const int64_t at = int64_t(best + j) + l;
                    const double r = at >= 0 && size_t(at) < left.size() ? left[size_t(at)] : 0;
                    e += (r - sound_[j]) * (r - sound_[j]);
                }
                if (bestError < 0 || e < bestError)
                    bestError = e, bestLag = l;
            }
            const double relative = std::sqrt(bestError / std::max(energy, 1.0));
            const double jump = std::abs(bestLag - lag) * 1000.0 / kRate;
            if (from > 0 && (jump > *jumpMs || relative > *error))
                *atMs = double(from) * 1000 / kRate;
            if (from > 0)
                *jumpMs = std::max(*jumpMs, jump);
            *error = std::max(*error, relative);
            lag = bestLag;
        }
    }

    // How far, in frames from the sound's first sample, the recording placed as a whole start
    // at onset follows the sound to within its rounding (or a resampling's few hundredths).
    size_t FollowedFrames(const std::vector<int16_t>& left, size_t onset) const
    {
        const size_t at = onset - first_;
        size_t j = 0;
        while (j < sound_.size() && at + j < left.size() &&
               std::abs(left[at + j] - sound_[j]) <= 100 + std::abs(sound_[j]) / 20)
            ++j;
        return j;
    }

private:
    std::vector<int16_t> sound_ = Sound();
    int ownStep_ = 0;
    size_t first_ = 1;  // the sound's first sample off zero
};

// The seconds at the start of a server's log line: PulseAudio's "(  5.084|  0.012) D: ..." or
// PipeWire's "[D][10077.851832] ..."; false when it has none.
bool LineSeconds(const std::string& line, double* seconds)
{
    size_t from = 0;
    if (line.rfind('(', 0) == 0)
        from = 1;
    else if (line.size() > 4 && line[0] == '[' && line.compare(2, 2, "][") == 0)
        from = 4;
    else
        return false;
    char* end = nullptr;
    *seconds = std::strtod(line.c_str() + from, &end);
    return end != line.c_str() + from;
}

// When the server's log tells that the program's stream ran dry while it was played and then
// went on (a sink input's underrun ended by new data, not the one at its close; through
// PipeWire also its graph's own xrun), in the program's clock. PulseAudio's times count from
// its start: they are placed by its last stream, which the last sound after a close opened
// (sound and stream are a few ms apart, less than the window a sound is looked at over).
std::vector<double> DryTimes(const std::string& server, const char* logPath,
                             const std::vector<Started>& starts)
{
    std::vector<double> dry;
    std::ifstream log(logPath);
    if (server == "pulseaudio") {
        double created = -1, underrun = -1;
        for (std::string line; std::getline(log, line);) {
            double t;
            if (!LineSeconds(line, &t))
                continue;
            if (line.find("sink-input.c: Created input") != std::string::npos)
                created = t * 1000, underrun = -1;
            else if (line.find("Implicit underrun of") != std::string::npos ||
                     line.find("Underrun on") != std::string::npos)
                underrun = t * 1000;
            else if (line.find("rewind due to end of underrun") != std::string::npos &&
                     underrun >= 0)
                dry.push_back(underrun), underrun = -1;
            else if (line.find("sink-input.c: Freeing input") != std::string::npos)
                underrun = -1;
        }
        const auto last = std::find_if(starts.rbegin(), starts.rend(),
                                       [](const Started& s) { return s.threads == 0; });
        if (created < 0 || last == starts.rend())
            return {};
        for (double& t : dry)
            t += last->at - created;
        return dry;
    }
    // PipeWire's PulseAudio server tells of each pull that found its stream empty with the bytes
    // read from it so far: one that more was read after ran dry in the middle.
    struct Pull {
        std::string stream;
        double at;
        long read;
    };
    std::vector<Pull> pulls;
    for (std::string line; std::getline(log, line);) {
        double t;
        if (!LineSeconds(line, &t))
            continue;
        if (line.find("XRun!") != std::string::npos) {
            dry.push_back(t * 1000);
            continue;
        }
        const size_t at = line.find("] underrun read:");
        const size_t name = line.rfind(": [", at);
        if (at == std::string::npos || name == std::string::npos)
            continue;
        const size_t from = line.rfind(' ', name) + 1;
        pulls.push_back({line.substr(from, name - from), t * 1000,
                         std::strtol(line.c_str() + at + 16, nullptr, 10)});
    }
    for (size_t k = 0; k < pulls.size(); ++k)
        if (std::any_of(pulls.begin() + long(k) + 1, pulls.end(), [&](const Pull& p) {
                return p.stream == pulls[k].stream && p.read > pulls[k].read;
            }))
            dry.push_back(pulls[k].at);
    return dry;
}

// Which recorded onset is each sound played, -1 for one not heard: the sounds' places after the
// first, by the program's clock, laid over the recording where most of them find an onset within
// kSoundPlaceMs of their place (the sounds are 450 ms apart or more), the nearest fit standing
// among those; each takes the first onset within its reach.
constexpr double kSoundPlaceMs = 150;
std::vector<long> MatchOnsets(const std::vector<size_t>& onsets, const std::vector<Started>& starts)
{
    const auto ms = [](size_t frame) { return double(frame) * 1000 / kRate; };
    std::vector<long> best(starts.size(), -1);
    size_t bestCount = 0;
    double bestOff = 0;
    for (size_t anchor : onsets)
        for (const Started& s : starts) {
            std::vector<long> match(starts.size(), -1);
            size_t count = 0;
            double off = 0;
            for (size_t k = 0; k < starts.size(); ++k) {
                const double place = ms(anchor) + starts[k].at - s.at;
                const auto found = std::find_if(onsets.begin(), onsets.end(), [&](size_t o) {
                    return std::abs(ms(o) - place) <= kSoundPlaceMs;
                });
                if (found == onsets.end())
                    continue;
                match[k] = long(found - onsets.begin());
                ++count;
                off += std::abs(ms(*found) - place);
            }
            if (count > bestCount || (count == bestCount && off < bestOff))
                best = match, bestCount = count, bestOff = off;
        }
    return best;
}

// Every sound played is judged by its start as recorded. One whose start does not compare whole
// over its first 50 ms is left out, not failed, only where the recording itself shows why: it
// follows the sound from its onset, sample for sample, for kHoleAwayMs or more (the whole of its
// rise) and then a repeat or a hole breaks it, as a server's stream run dry leaves it. A start
// cut by the server (samples missing before the onset, a step up from silence) follows it for
// far less. More than one in ten left out, or none judged, fails. LOG, where given, only tells
// whether the server said its stream ran dry near a sound left out.
int Compare(const char* rawPath, const char* timesPath, const std::string& server = "",
            const char* logPath = nullptr)
{
    constexpr double kHoleAwayMs = 5, kSoundMs = 200;
    // The server's word of a dry spell is looked for from a little before a sound was started
    // to well after its end: the lead before it, the server's latency and a stream opened late.
    constexpr double kDryBeforeMs = 50, kDryAfterMs = 400;
    const std::vector<int16_t> left = ReadRecording(rawPath);
    std::vector<Started> starts;
    std::ifstream times(timesPath);
    for (Started s; times >> s.at >> s.took >> s.gap >> s.threads;)
        starts.push_back(s);
    const std::vector<double> dry =
        logPath ? DryTimes(server, logPath, starts) : std::vector<double>{};
    if (logPath)
        std::printf("the server told of the stream running dry %zu times\n", dry.size());
    const StartCheck check;
    const std::vector<size_t> onsets = Onsets(left);
    std::printf("recorded %.2f s, %zu onsets for %zu sounds played; the sound's own largest step "
                "%d\n",
                double(left.size()) / kRate, onsets.size(), starts.size(), check.OwnStep());
    const std::vector<long> heard = MatchOnsets(onsets, starts);
    int failures = 0;
    // An onset no sound took is the rest of the sound before it after a hole of 50 ms or more
    // (that sound is judged by its own start), or a sound never played.
    for (size_t o = 0; o < onsets.size(); ++o) {
        if (std::find(heard.begin(), heard.end(), long(o)) != heard.end())
            continue;
        const double at = double(onsets[o]) * 1000 / kRate;
        long before = -1;
        for (size_t k = 0; k < heard.size(); ++k)
            if (heard[k] >= 0 && onsets[size_t(heard[k])] < onsets[o])
                before = long(k);
        const double since =
            before < 0 ? -1 : at - double(onsets[size_t(heard[size_t(before)])]) * 1000 / kRate;
        if (before >= 0 && since < kSoundMs + kSoundPlaceMs) {
            std::printf("note: sound %ld goes on %.0f ms after its onset after a silence of 50 ms "
                        "or more\n",
                        before + 1, since);
            continue;
        }
        std::printf("FAIL: a sound recorded at %.2f s where none was played\n", at / 1000);
        ++failures;
    }

    double closedLate = 0, pausedLate = 0;
    int closed = 0, paused = 0, leftOut = 0;  // sounds judged; left out
    for (size_t k = 0; k < starts.size(); ++k) {
        const Started& s = starts[k];
        const size_t onset = heard[k] < 0 ? left.size() : onsets[size_t(heard[k])];
        if (onset + size_t(kCompared) > left.size()) {
            std::printf("FAIL: sound %zu after %d ms: %s\n", k + 1, s.gap,
                        heard[k] < 0 ? "not heard" : "its start not recorded whole");
            ++failures;
            continue;
        }
        size_t best;
        double missingMs, mismatch;
        int step;
        const bool cut = !check.Whole(left, onset, &best, &missingMs, &step, &mismatch);
        double jumpMs, worst, atMs;
        check.Follow(left, best, &jumpMs, &worst, &atMs);
        const bool broken = jumpMs > kLargestJumpMs || worst > kLargestStretchError;
        const double followedMs = double(check.FollowedFrames(left, onset)) * 1000 / kRate;
        const bool excused = cut && broken && followedMs >= kHoleAwayMs;
        std::printf("%s sound %zu after %d ms: %.2f ms of its start missing, step from silence "
                    "%d, mismatch %.4f over 50 ms; moved %.2f ms, 5 ms off by %.3f%s at %.0f ms\n",
                    excused  ? "left:"
                    : cut    ? "FAIL:"
                    : broken ? "note:"
                             : "ok:  ",
                    k + 1, s.gap, missingMs, step, mismatch, jumpMs, worst,
                    broken ? ", a repeat or a hole" : "", atMs);
        if (cut) {
            // What the server said near it: a cut start with a dry spell at it came of a
            // stream fed too late; one without, of what the stream was given.
            const auto ranDry = std::find_if(dry.begin(), dry.end(), [&](double t) {
                return t >= s.at - kDryBeforeMs && t <= s.at + kDryAfterMs;
            });
            std::printf("      %s: the recording follows the sound whole for %.2f ms from its "
                        "onset%s",
                        excused ? "left out" : "judged cut", followedMs,
                        excused ? ", then a repeat or a hole" : "");
            if (!logPath)
                std::printf("\n");
            else if (ranDry == dry.end())
                std::printf("; the server told of no dry spell near it\n");
            else
                std::printf("; the server told of its stream running dry %+.0f ms after it was "
                            "started\n",
                            *ranDry - s.at);
        }
        if (excused) {
            ++leftOut;
            continue;
        }
        failures += cut;
        const double late = double(best) * 1000 / kRate - s.at;
        (s.threads == 0 ? closedLate : pausedLate) += late;
        (s.threads == 0 ? closed : paused) += 1;
    }
    if (closed > 0 && paused > 0)
        std::printf("a sound after the device was let go is heard %+.1f ms later than one after "
                    "a pause (minus: sooner)\n",
                    closedLate / closed - pausedLate / paused);
    const bool tooMany = leftOut * 10 > int(starts.size());
    std::printf("%s %d of the %zu sounds played judged by their start (%d after a close, %d after "
                "a pause); %d left out for a repeat or a hole %.0f ms or more after it, at most "
                "one in ten may be\n",
                tooMany || closed + paused == 0 ? "FAIL:" : "     ", closed + paused, starts.size(),
                closed, paused, leftOut, kHoleAwayMs);
    return failures == 0 && !tooMany && closed + paused > 0 ? 0 : 1;
}

// RAW was recorded from the server's return on, its recording begun LEAD ms before DIR/up was
// made: every click from kHeardFromMs to kHeardToMs after the return is there, at its place within
// kPlaceMs, and no more sounds than clicks. (A start cut here is told of, not counted: the sounds
// after a silence are checked by compare.)
int CompareRestart(const char* rawPath, const char* timesPath, double leadMs)
{
    constexpr double kPlaceMs = 200;
    const std::vector<int16_t> left = ReadRecording(rawPath);
    const StartCheck check;
    const std::vector<size_t> onsets = Onsets(left);
    for (size_t k = 0; k < onsets.size(); ++k) {
        size_t best;
        double missingMs, mismatch;
        int step;
        if (onsets[k] + size_t(kCompared) <= left.size() &&
            !check.Whole(left, onsets[k], &best, &missingMs, &step, &mismatch))
            std::printf("note: click %zu after the return: %.2f ms of its start missing, step "
                        "from silence %d, mismatch %.4f over 50 ms\n",
                        k + 1, missingMs, step, mismatch);
    }
    struct Click {
        double sinceReturn;
        bool heard;
    };
    std::vector<double> sinces, ats;  // after the return; and when every click was started
    double returnedAt = 0;
    std::ifstream times(timesPath);
    for (double at, sinceReturn; times >> at >> sinceReturn;) {
        ats.push_back(at);
        if (sinceReturn >= 0) {
            returnedAt = sinces.empty() ? at - sinceReturn : returnedAt;
            sinces.push_back(sinceReturn);
        }
    }
    // Each click is looked for where the one heard last puts it, so that a recording that
    // drifts a little from the program's clock still finds it. The first is looked for from
    // where the recording began: LEAD ms before the return as the script waited, but on a busy
    // machine the recorder can start late and the program see the return late, so every start
    // from half a second before that to a second and a half after it is tried and the one
    // that hears most stands. (Where no click came back, none is heard at any start.)
    const auto follow = [&](double startMs, int* heardIn) {
        std::vector<Click> clicks;
        double heardAt = startMs, heardSince = 0;  // in the recording, and after the return
        *heardIn = 0;
        for (double sinceReturn : sinces) {
            const double place = heardAt + sinceReturn - heardSince;
            const auto found = std::find_if(onsets.begin(), onsets.end(), [&](size_t onset) {
                return std::abs(double(onset) * 1000 / kRate - place) <= kPlaceMs;
            });
            const bool there = found != onsets.end();
            if (there) {
                heardAt = double(*found) * 1000 / kRate;
                heardSince = sinceReturn;
            }
            if (sinceReturn >= kHeardFromMs && sinceReturn <= kHeardToMs)
                *heardIn += there;
            clicks.push_back({sinceReturn, there});
        }
        return clicks;
    };
    constexpr double kEarlyMs = 500, kLateMs = 1500, kStepMs = 10;
    int heard = -1;
    double lead = leadMs;
    std::vector<Click> clicks;
    for (double late = -kEarlyMs; late <= kLateMs; late += kStepMs) {
        int heardHere;
        std::vector<Click> tried = follow(leadMs - late, &heardHere);
        // Clicks come at one pace, so starts a click apart hear as many: the one nearest the
        // script's wait stands.
        if (heardHere > heard || (heardHere == heard && std::abs(late) < std::abs(leadMs - lead))) {
            heard = heardHere;
            lead = leadMs - late;
            clicks = std::move(tried);
        }
    }
    int expected = 0;
    for (const Click& c : clicks) {
        expected += c.sinceReturn >= kHeardFromMs && c.sinceReturn <= kHeardToMs;
        std::printf("click %.2f s after the return: %s\n", c.sinceReturn / 1000,
                    c.heard ? "heard" : "not heard");
    }
    // A click the program started once it heard the server back, but before the script saw the
    // server answer, is in the recording too when the recording had begun by then.
    const int recorded = int(std::count_if(
        ats.begin(), ats.end(), [&](double at) { return at - returnedAt >= -lead - kPlaceMs; }));
    std::printf("the recording taken to begin %.0f ms before the return\n", lead);
    const bool all = heard == expected && int(onsets.size()) <= recorded;
    std::printf("%s %d of the %d clicks %.0f-%.0f s after the server's return heard; %zu sounds "
                "recorded for %d clicks started since the recording began\n",
                all ? "ok:  " : "FAIL:", heard, expected, kHeardFromMs / 1000, kHeardToMs / 1000,
                onsets.size(), recorded);
    return all ? 0 : 1;
}

// A recording of play's sounds as a sink's monitor would have it, each heard 500 ms after it was
// started (25 ms more after a close), with the faults of KIND put in, and its TIMES: for the
// test of compare itself (compare-cases.sh). A change puts silenceMs of silence, or the
// repeatMs before it again, atMs into a sound; a negative atMs loses the sound's first -atMs.
// RAW.log is a PulseAudio's log that tells of a dry spell 100 ms after each sound changed.
int Fake(const std::string& kind, const char* rawPath, const char* timesPath)
{
    constexpr size_t kEvery = SIZE_MAX;  // a change to every sound
    struct Change {
        size_t sound;
        double atMs, silenceMs, repeatMs;
    };
    const std::vector<std::pair<std::string, std::vector<Change>>> kinds = {
        {"whole", {}},
        {"cut", {{0, -3, 0, 0}}},
        {"hole-at-the-start", {{0, 2, 20, 0}}},
        {"hole-after-the-start", {{0, 10, 20, 0}}},
        {"holes-after-two-starts", {{0, 10, 20, 0}, {2, 10, 20, 0}}},
        {"repeat-after-the-start", {{3, 20, 0, 5}}},
        {"long-hole-later", {{0, 100, 80, 0}}},
        {"missing", {{3, 0, -1, 0}}},
        {"silent", {{kEvery, 0, -1, 0}}},
        {"extra", {}},
    };
    const auto found =
        std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == kind; });
    if (found == kinds.end())
        return 2;
    const auto frames = [](double ms) { return long(ms * kRate / 1000); };
    std::vector<int16_t> left(static_cast<size_t>(kRate));
    std::FILE* times = std::fopen(timesPath, "w");
    std::FILE* log = std::fopen((std::string(rawPath) + ".log").c_str(), "w");
    double at = 1000;
    const auto put = [&](size_t from, const std::vector<int16_t>& heard) {
        left.resize(std::max(left.size(), from + heard.size() + size_t(kRate)));
        std::copy(heard.begin(), heard.end(), left.begin() + long(from));
    };
    for (size_t k = 0; k < std::size(kGapsMs); ++k) {
        at += kGapsMs[k];
        const int threads = kGapsMs[k] > int(platform::kRestMs) ? 0 : 1;
        std::fprintf(times, "%.3f 0.1 %d %d\n", at, kGapsMs[k], threads);
        if (threads == 0)
            std::fprintf(log, "(%8.3f|  0.000) D: [pulseaudio] sink-input.c: Created input %zu\n",
                         at / 1000, k);
        std::vector<int16_t> heard = Sound();
        for (const Change& c : found->second) {
            if (c.sound != k && c.sound != kEvery)
                continue;
            std::fprintf(log,
                         "(%8.3f|  0.000) D: [null-sink] sink.c: Underrun on 0\n"
                         "(%8.3f|  0.000) D: [null-sink] sink.c: rewind due to end of underrun\n",
                         (at + 100) / 1000, (at + 110) / 1000);
            const auto from = heard.begin() + frames(std::max(c.atMs, 0.0));
            if (c.silenceMs < 0)
                heard.clear();
            else if (c.atMs < 0)
                heard.erase(heard.begin(), heard.begin() + frames(-c.atMs));
            else if (c.silenceMs > 0)
                heard.insert(from, size_t(frames(c.silenceMs)), 0);
            else {
                const std::vector<int16_t> again(from - frames(c.repeatMs), from);
                heard.insert(from, again.begin(), again.end());
            }
        }
        const size_t place = size_t(frames(at - 1000 + 500 + (threads == 0 ? 25 : 0)));
        put(place, heard);
        if (kind == "extra" && k == 1)
            put(place + size_t(frames(700)), Sound());
    }
    std::fclose(times);
    std::fclose(log);
    std::ofstream raw(rawPath, std::ios::binary);
    for (int16_t s : left)
        for (int channel = 0; channel < 2; ++channel)
            raw.put(char(uint16_t(s) & 0xff)).put(char(uint16_t(s) >> 8));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "play") == 0)
        return Play(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "compare") == 0)
        return Compare(argv[2], argv[3]);
    if (argc == 6 && std::strcmp(argv[1], "compare") == 0)
        return Compare(argv[2], argv[3], argv[4], argv[5]);
    if (argc == 4 && std::strcmp(argv[1], "opens") == 0)
        return Opens(std::atoi(argv[2]), argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "restart") == 0)
        return Restart(argv[2], argv[3]);
    if (argc == 5 && std::strcmp(argv[1], "compare-restart") == 0)
        return CompareRestart(argv[2], argv[3], std::atof(argv[4]));
    if ((argc == 2 || argc == 3) && std::strcmp(argv[1], "quit") == 0)
        return Quit(argc == 3 ? std::atoi(argv[2]) : 50);
    if (argc == 5 && std::strcmp(argv[1], "fake") == 0)
        return Fake(argv[2], argv[3], argv[4]);
    std::fprintf(stderr,
                 "usage: %s play TIMES | compare RAW TIMES [SERVER LOG] | opens COUNT TIMES | "
                 "restart TIMES DIR | "
                 "compare-restart RAW TIMES LEAD | quit [MS] | fake KIND RAW TIMES\n",
                 argv[0]);
    return 2;
}
