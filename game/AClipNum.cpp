#include "game/AClipNum.h"

#include <cstddef>

#include "engine/OEngine.h"
#include "engine/ShellServices.h"
#include "storage/Random.h"

namespace {

constexpr int kMissingFileExitCode = 255;
constexpr int kBase = 10;
constexpr double kRandomTop = 32767.0;

// A frame of a clip of frameCount frames picked by one draw of the program's generator.
int RandomFrame(int frameCount)
{
    return static_cast<int>(NextRandom() / kRandomTop * (frameCount - 1));
}

// The frames of one sub-clip; a clip of plain frames counts as its own only sub-clip.
int FramesOf(const OClip* clip, int subClip)
{
    if (subClip >= 0 && subClip < static_cast<int>(clip->SubClips().size()))
        return clip->SubClips()[static_cast<size_t>(subClip)]->frameCount;
    return clip->frameCount;
}

}  // namespace

AClipNum::AClipNum(OEngine* owner, const char* digitPath, int value, int digitCount, double x,
                   double y, int spacing, int depth)
    : x(x), y(y), depth(depth), digitCount(digitCount), owner(owner), spacing(spacing)
{
    LoadDigits(digitPath);
    int cursor = static_cast<int>(x);
    for (int i = 0; i < digitCount; ++i) {
        auto* digit = new OClip;
        digit->CopyFrom(&digitTemplate);
        digit->x = cursor;
        digit->y = y;
        digit->depth = this->depth;
        digit->SelectFrame(0, 0);
        digits.push_back(digit);
        owner->AddClip(digit);
        cursor += digit->width + spacing;
    }
    SetValue(value, false);
}

AClipNum::~AClipNum()
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        owner->RemoveClip(*it);
    digits.clear();
}

void AClipNum::LoadDigits(const char* digitPath)
{
    if (digitTemplate.LoadFromFile(digitPath))
        return;
    ExitWithMessage(kMissingFileExitCode, "Error: file %s not found!", digitPath);
}

// Every call rebuilds each digit from the template (the copies share its pixels), so a
// place never keeps the state of the digit it showed before.
void AClipNum::SetValue(int value, bool roll)
{
    for (int i = digitCount - 1; i >= 0; --i) {
        const int d = value % kBase;
        OClip* digit = digits[static_cast<size_t>(i)];
        digit->CopyFrom(&digitTemplate);
        digit->x = x + i * (digitTemplate.width + spacing);
        digit->y = y;
        digit->depth = depth;
        const int frames = digit->frameCount;
        if (!roll) {
            digit->stopped = false;
            digit->SelectFrame(0, d);
        } else if (value != 0) {
            digit->stopped = false;
            digit->SelectFrame(RandomFrame(frames), d);
        } else {
            // Beyond the value's leading digit: a resting 0.
            digit->stopped = true;
            digit->SelectFrame(FramesOf(digit, d) - 1, d);
        }
        value /= kBase;
    }
}

void AClipNum::Spin(bool on)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        OClip* digit = *it;
        digit->stopped = !on;
        if (!on) {
            digit->SelectFrame(digit->frameCount - 1, -1);
            continue;
        }
        digit->SelectFrame(RandomFrame(FramesOf(digit, digit->subClip)), -1);
    }
}
