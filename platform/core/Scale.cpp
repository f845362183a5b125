// The picture scaled onto a larger target, as full screen shows it: the same fit and
// centring as SDL's logical size, and the blend of the four nearest pixels that its linear
// scaling gives, with pixel centres on pixel centres and the edges repeated.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include "platform/core/Core.h"

namespace platform::core {
namespace {

constexpr int kWeightBits = 8, kWeightOne = 1 << kWeightBits;

struct Tap {
    int first, second, weight;  // weight of the second, out of kWeightOne
};

Tap TapAt(int target, float scale, int sourceLength)
{
    float u = std::clamp((static_cast<float>(target) + 0.5f) / scale - 0.5f, 0.0f,
                         static_cast<float>(sourceLength - 1));
    int first = static_cast<int>(u);
    int weight = static_cast<int>(std::lround((u - static_cast<float>(first)) * kWeightOne));
    return {first, std::min(first + 1, sourceLength - 1), weight};
}

uint32_t Blend(uint32_t a, uint32_t b, int weight)
{
    // Red and blue in one word, green in another: two multiplies per pair of pixels.
    // Rounded to the nearest, as a GPU's filtering does.
    uint32_t rb = ((a & 0xFF00FF) * (kWeightOne - weight) + (b & 0xFF00FF) * weight + 0x800080) >>
                  kWeightBits;
    uint32_t g = ((a & 0x00FF00) * (kWeightOne - weight) + (b & 0x00FF00) * weight + 0x008000) >>
                 kWeightBits;
    return (rb & 0xFF00FF) | (g & 0x00FF00);
}

}  // namespace

Letterbox FitInto(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
{
    Letterbox box;
    if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return box;
    float want = static_cast<float>(sourceWidth) / static_cast<float>(sourceHeight);
    float have = static_cast<float>(targetWidth) / static_cast<float>(targetHeight);
    if (std::fabs(want - have) < 0.0001f) {
        box.scale = static_cast<float>(targetWidth) / static_cast<float>(sourceWidth);
        box.view = {0, 0, targetWidth, targetHeight};
    } else if (want > have) {
        box.scale = static_cast<float>(targetWidth) / static_cast<float>(sourceWidth);
        int height = static_cast<int>(std::floor(static_cast<float>(sourceHeight) * box.scale));
        box.view = {0, (targetHeight - height) / 2, targetWidth, height};
    } else {
        box.scale = static_cast<float>(targetHeight) / static_cast<float>(sourceHeight);
        int width = static_cast<int>(std::floor(static_cast<float>(sourceWidth) * box.scale));
        box.view = {(targetWidth - width) / 2, 0, width, targetHeight};
    }
    return box;
}

void TargetToSource(const Letterbox& box, int x, int y, int* sourceX, int* sourceY)
{
    *sourceX = static_cast<int>(std::floor(static_cast<float>(x - box.view.x) / box.scale));
    *sourceY = static_cast<int>(std::floor(static_cast<float>(y - box.view.y) / box.scale));
}

Rect SourceToTarget(const Letterbox& box, const Rect& area)
{
    // One picture pixel of margin: the blend reaches that far.
    auto from = [&](int v) {
        return static_cast<int>(std::floor(static_cast<float>(v - 1) * box.scale));
    };
    auto to = [&](int v) {
        return static_cast<int>(std::ceil(static_cast<float>(v + 1) * box.scale));
    };
    int x0 = std::max(from(area.x), 0), y0 = std::max(from(area.y), 0);
    int x1 = std::min(to(area.x + area.width), box.view.width);
    int y1 = std::min(to(area.y + area.height), box.view.height);
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {box.view.x + x0, box.view.y + y0, x1 - x0, y1 - y0};
}

void ScaleFrame(const WindowRecord& w, const Letterbox& box, const Rect& area, uint32_t* target,
                int pitch)
{
    if (w.width <= 0 || w.height <= 0 || area.Empty())
        return;
    std::vector<Tap> columns(static_cast<size_t>(area.width));
    for (int i = 0; i < area.width; ++i)
        columns[i] = TapAt(area.x - box.view.x + i, box.scale, w.width);
    for (int row = 0; row < area.height; ++row) {
        Tap r = TapAt(area.y - box.view.y + row, box.scale, w.height);
        const uint32_t* upper = w.frame.data() + static_cast<size_t>(r.first) * w.width;
        const uint32_t* lower = w.frame.data() + static_cast<size_t>(r.second) * w.width;
        auto* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(target) +
                                                static_cast<ptrdiff_t>(area.y + row) * pitch) +
                    area.x;
        for (int i = 0; i < area.width; ++i) {
            const Tap& c = columns[i];
            uint32_t top = Blend(upper[c.first], upper[c.second], c.weight);
            uint32_t bottom = Blend(lower[c.first], lower[c.second], c.weight);
            out[i] = Blend(top, bottom, r.weight);
        }
    }
}

}  // namespace platform::core
