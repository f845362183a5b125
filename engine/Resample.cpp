#include "engine/Resample.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "platform/Processors.h"

namespace {

constexpr int kChannels = 3;
// Two 12-bit weights multiply into 24 fractional bits.
constexpr int kProductShift = 24;

size_t RowBytes(int width)
{
    return (static_cast<size_t>(width) * kChannels + 3) & ~size_t{3};
}

// A full-white pixel at full coverage is 255 << 24, past the range of a 32-bit int.
using Accumulator = uint64_t;

uint8_t Settle(Accumulator sum)
{
    return static_cast<uint8_t>(std::min<Accumulator>(sum >> kProductShift, 255));
}

// The weights of a shrink are products of a column and a row weight, so a source row is
// first summed across into its destination columns and then shared out between the two
// destination rows it covers. The sums are the same integers as weighting every source pixel
// on its own (the arithmetic wraps alike in 64 bits), with far fewer products.
class ShrinkRows {
public:
    explicit ShrinkRows(int width)
        : across_(static_cast<size_t>(width) * kChannels), current_(across_.size()),
          next_(across_.size())
    {}

    void AddRow(const uint8_t* row, int sourceWidth, const std::vector<ScaleEntry>& columns,
                ScaleEntry r)
    {
        SumAcross(row, sourceWidth, columns);
        const size_t n = across_.size();
        const Accumulator w0 = static_cast<Accumulator>(r.w0);
        for (size_t i = 0; i < n; ++i)
            current_[i] += w0 * across_[i];
        if (r.w1 <= 0)
            return;
        const Accumulator w1 = static_cast<Accumulator>(r.w1);
        for (size_t i = 0; i < n; ++i)
            next_[i] += w1 * across_[i];
    }

    void Emit(uint8_t* row)
    {
        for (size_t i = 0; i < current_.size(); ++i)
            row[i] = Settle(current_[i]);
        current_.swap(next_);
        std::fill(next_.begin(), next_.end(), 0);
    }

private:
    void SumAcross(const uint8_t* row, int sourceWidth, const std::vector<ScaleEntry>& columns)
    {
        std::fill(across_.begin(), across_.end(), 0);
        const int width = static_cast<int>(across_.size() / kChannels);
        int j = 0;
        for (int sx = 0; sx < sourceWidth && j < width; ++sx) {
            const ScaleEntry c = columns[sx];
            const uint8_t* pixel = row + sx * kChannels;
            Accumulator* at = &across_[static_cast<size_t>(j) * kChannels];
            for (int k = 0; k < kChannels; ++k)
                at[k] += static_cast<Accumulator>(c.w0) * pixel[k];
            if (c.w1 > 0 && j + 1 < width)
                for (int k = 0; k < kChannels; ++k)
                    at[kChannels + k] += static_cast<Accumulator>(c.w1) * pixel[k];
            if (c.w1 != 0)
                ++j;
        }
    }

    std::vector<Accumulator> across_;
    std::vector<Accumulator> current_;
    std::vector<Accumulator> next_;
};

}  // namespace

std::vector<ScaleEntry> BuildScaleTable(int count, int other, bool shrink)
{
    std::vector<ScaleEntry> table(std::max(count, 0));
    if (count <= 0 || other <= 0)
        return table;
    const int64_t full = shrink ? int64_t{other} * kScaleOne / count : kScaleOne;
    const int64_t divisor = shrink ? count : other;
    int64_t carry = 0;
    for (ScaleEntry& entry : table) {
        int64_t e = other + carry;
        if (e > count) {
            entry.w0 = static_cast<int32_t>((count - carry) * kScaleOne / divisor);
            e -= count;
            entry.w1 = static_cast<int32_t>(e * kScaleOne / divisor);
        } else {
            entry.w0 = static_cast<int32_t>(full);
            entry.w1 = (e == count) ? kScaleDone : 0;
            if (e == count)
                e = 0;
        }
        carry = e;
    }
    return table;
}

void ShrinkPixels(const uint8_t* source, uint16_t sw, uint16_t sh, uint8_t* destination,
                  uint16_t dw, uint16_t dh)
{
    if (!source || !destination || sw == 0 || sh == 0 || dw == 0 || dh == 0 || dw > sw || dh > sh)
        return;
    const std::vector<ScaleEntry> columns = BuildScaleTable(sw, dw, true);
    const std::vector<ScaleEntry> rows = BuildScaleTable(sh, dh, true);
    const size_t sourceStride = RowBytes(sw);
    const size_t destinationStride = RowBytes(dw);
    ShrinkRows sums(dw);
    int written = 0;
    for (int sy = 0; sy < sh && written < dh; ++sy) {
        const ScaleEntry r = rows[sy];
        sums.AddRow(source + sy * sourceStride, sw, columns, r);
        if (r.w1 != 0)
            sums.Emit(destination + written++ * destinationStride);
    }
}

void StretchPixels(const uint8_t* source, uint16_t sw, uint16_t sh, uint8_t* destination,
                   uint16_t dw, uint16_t dh)
{
    if (!source || !destination || sw == 0 || sh == 0 || dw == 0 || dh == 0)
        return;
    const std::vector<ScaleEntry> columns = BuildScaleTable(dw, sw, false);
    const std::vector<ScaleEntry> rows = BuildScaleTable(dh, sh, false);
    const size_t sourceStride = RowBytes(sw);
    const size_t destinationStride = RowBytes(dw);
    int sourceRow = 0;
    for (int dy = 0; dy < dh && sourceRow < sh; ++dy) {
        const ScaleEntry r = rows[dy];
        // A neighbour past the last row or column only appears when one side shrinks; the
        // edge pixel stands in for it so nothing is read outside the image.
        const uint8_t* below = source + sourceRow * sourceStride;
        const uint8_t* above = source + std::min(sourceRow + 1, sh - 1) * sourceStride;
        uint8_t* out = destination + dy * destinationStride;
        int c = 0;
        for (int dx = 0; dx < dw && c < sw; ++dx) {
            const ScaleEntry col = columns[dx];
            const int c1 = std::min(c + 1, sw - 1);
            for (int k = 0; k < kChannels; ++k) {
                Accumulator sum = Accumulator(col.w0) * r.w0 * below[c * kChannels + k];
                if (col.w1 > 0)
                    sum += Accumulator(col.w1) * r.w0 * below[c1 * kChannels + k];
                if (r.w1 > 0)
                    sum += Accumulator(col.w0) * r.w1 * above[c * kChannels + k];
                if (col.w1 > 0 && r.w1 > 0)
                    sum += Accumulator(col.w1) * r.w1 * above[c1 * kChannels + k];
                out[dx * kChannels + k] = Settle(sum);
            }
            if (col.w1 != 0)
                ++c;
        }
        if (r.w1 != 0)
            ++sourceRow;
    }
}

OBitmap* OBitmap::Scaled(int width, int height) const
{
    if (!HasPixels() || width <= 0 || height <= 0)
        return nullptr;
    const int sw = Width();
    const int sh = Height();
    OBitmap resampled;
    if (!resampled.Create(width, height, -1))
        return nullptr;
    const bool grows = sw < width || sh < height;
    auto resample = grows ? StretchPixels : ShrinkPixels;
    resample(pixels->bits, static_cast<uint16_t>(sw), static_cast<uint16_t>(sh), resampled.Bits(),
             static_cast<uint16_t>(width), static_cast<uint16_t>(height));

    auto result = std::make_unique<OBitmap>();
    if (!result->Create(width + 2, height + 2, fillColour))
        return nullptr;
    result->Draw(&resampled, 1, 1);
    result->SetColorKey(-1);
    return result.release();
}

namespace {

int FloorHalf(int value)
{
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// Moves the picture half a pixel right and down, so that odd sizes centre like even ones.
// The smoothed copy starts from the image's fill colour, which is its border colour.
void ShiftHalfPixel(OBitmap* image)
{
    OBitmap smoothed;
    smoothed.SmoothFrom(image);
    image->Draw(&smoothed, 0, 0);
}

int GrowingFrameOffset(int n, int toSize)
{
    return FloorHalf(toSize - (n + 2));
}

OBitmap* GrowingFrame(const OBitmap* onBlackSource, const OBitmap* onWhiteSource, int n, int toSize)
{
    std::unique_ptr<OBitmap> onBlack(onBlackSource->Scaled(n, n));
    std::unique_ptr<OBitmap> onWhite(onWhiteSource->Scaled(n, n));
    if (!onBlack || !onWhite)
        return nullptr;
    if ((n + 2) % 2 == 1) {
        ShiftHalfPixel(onBlack.get());
        ShiftHalfPixel(onWhite.get());
    }
    onBlack->ExtractAlpha(onWhite.get());
    onBlack->offsetX = onBlack->offsetY = GrowingFrameOffset(n, toSize);
    // A ball's frame is only drawn from now on, most of it with the sub-pixel draw.
    onBlack->Freeze();
    return onBlack.release();
}

// Launch builds hundreds of frames; frames of different sizes share nothing but the two
// source pictures, which they only read, so they are made on every processor the program may
// run on (more threads than that only take turns on them), each into its own slot, and come
// out in size order whatever finished first.
std::vector<std::unique_ptr<OBitmap>> BuildFrames(OBitmap* onBlack, OBitmap* onWhite,
                                                  const std::vector<int>& sizes, int toSize)
{
    constexpr unsigned kMostWorkers = 8;
    // A thread for a handful of small frames costs more than it saves.
    constexpr size_t kFramesPerWorker = 8;
    std::vector<std::unique_ptr<OBitmap>> frames(sizes.size());
    std::atomic<size_t> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    auto work = [&] {
        try {
            for (size_t i; (i = next++) < sizes.size();)
                frames[i].reset(GrowingFrame(onBlack, onWhite, sizes[i], toSize));
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failureLock);
            if (!failure)
                failure = std::current_exception();
            next = sizes.size();
        }
    };
    const size_t wanted = std::min<size_t>(
        {platform::UsableProcessors(), kMostWorkers, sizes.size() / kFramesPerWorker});
    std::vector<std::thread> helpers;
    for (size_t w = 1; w < wanted; ++w) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer threads only make it slower
        }
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
    return frames;
}

// Every frame is a pass over the whole picture, so a picture longer on a side than twice the
// box, and than 256 pixels (the game's pictures are 128), is first shrunk to that once, with its
// fill colour. A side within the bound keeps its length. Null when nothing needs shrinking, or
// the copy cannot be made: the frames then come from the picture itself.
OBitmap* Bounded(const OBitmap& picture, int toSize)
{
    constexpr int kLeastBound = 256;
    const int bound = std::max(kLeastBound, 2 * std::min(toSize, 0x7FFF));
    const int width = std::min(picture.Width(), bound);
    const int height = std::min(picture.Height(), bound);
    if (!picture.HasPixels() || (width == picture.Width() && height == picture.Height()))
        return nullptr;
    auto bounded = std::make_unique<OBitmap>();
    if (!bounded->Create(width, height, picture.fillColour))
        return nullptr;
    ShrinkPixels(picture.pixels->bits, static_cast<uint16_t>(picture.Width()),
                 static_cast<uint16_t>(picture.Height()), bounded->Bits(),
                 static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    return bounded.release();
}

// The two pictures a growing clip's frames are made from and the frames' sizes, behind the
// frames that wait to be made.
class GrowingFrames : public PixelMaker {
public:
    GrowingFrames(std::unique_ptr<OBitmap> onBlack, std::unique_ptr<OBitmap> onWhite,
                  std::vector<int> sizes, int toSize)
        : onBlack(std::move(onBlack)), onWhite(std::move(onWhite)), sizes(std::move(sizes)),
          toSize(toSize)
    {}

    // An image of frame `index` that waits to be made, holding beside its pixels what the
    // frames made hold: its place by the formula, the rest as in the first frame.
    OBitmap* Waiting(int index, const OBitmap& first, std::shared_ptr<const PixelMaker> self) const
    {
        auto* image = new OBitmap;
        image->offsetX = image->offsetY =
            GrowingFrameOffset(sizes[static_cast<size_t>(index)], toSize);
        image->fillColour = first.fillColour;
        image->colourKey = first.colourKey;
        image->alphaOffset = first.alphaOffset;
        image->pixels->maker = std::move(self);
        image->pixels->makeIndex = index;
        return image;
    }

    OBitmap* Made(int index) const
    {
        return GrowingFrame(onBlack.get(), onWhite.get(), sizes[static_cast<size_t>(index)],
                            toSize);
    }
    size_t Count() const { return sizes.size(); }

    void Make(OBitmapPixels& record, int index) const override
    {
        const std::unique_ptr<OBitmap> made(Made(index));
        if (!made || !made->pixels)
            return;
        // The made pixels go into the record its images already share.
        OBitmapPixels& from = *made->pixels;
        std::swap(record.bits, from.bits);
        std::swap(record.alpha, from.alpha);
        std::swap(record.quick, from.quick);
        record.width = from.width;
        record.height = from.height;
        record.stride = from.stride;
        record.frozen = from.frozen;
    }

    int Largest() const { return *std::max_element(sizes.begin(), sizes.end()); }
    std::vector<std::unique_ptr<OBitmap>> MadeAll() const
    {
        return BuildFrames(onBlack.get(), onWhite.get(), sizes, toSize);
    }

private:
    std::unique_ptr<OBitmap> onBlack, onWhite;
    std::vector<int> sizes;
    int toSize;
};

}  // namespace

OClip* BuildGrowingClip(const char* clipPath, int fromSize, int toSize, int step)
{
    if (clipPath == nullptr || clipPath[0] == '\0')
        return nullptr;
    if (static_cast<uint32_t>(fromSize) >= static_cast<uint32_t>(toSize) || step < 1)
        return nullptr;
    OClip pictures;
    if (!pictures.LoadFromFile(clipPath))
        return nullptr;
    return BuildGrowingClip(&pictures, fromSize, toSize, step);
}

namespace {

// The pictures a growing clip is made from (shrunk first where far larger than its box) and its
// sizes; null for what cannot be built.
std::shared_ptr<GrowingFrames> PlanGrowing(OClip* pictures, int fromSize, int toSize, int step)
{
    if (static_cast<uint32_t>(fromSize) >= static_cast<uint32_t>(toSize) || step < 1)
        return nullptr;
    if (pictures == nullptr || pictures->Frames().size() < 2)
        return nullptr;
    OBitmap* onBlack = pictures->Frames()[0];
    OBitmap* onWhite = pictures->Frames()[1];
    onBlack->fillColour = 0x000000;
    onWhite->fillColour = 0xFFFFFF;
    // Kept, the pictures as they are share their pixels with the clip's.
    auto kept = [toSize](const OBitmap& picture) {
        std::unique_ptr<OBitmap> bounded(Bounded(picture, toSize));
        if (bounded)
            return bounded;
        auto copy = std::make_unique<OBitmap>(picture);
        copy->fillColour = picture.fillColour;
        return copy;
    };

    constexpr uint32_t kSmallestPicture = 8;
    std::vector<int> sizes;
    for (uint32_t s = fromSize; s < static_cast<uint32_t>(toSize); s += step)
        sizes.push_back(static_cast<int>(std::max(s, kSmallestPicture)));
    return std::make_shared<GrowingFrames>(kept(*onBlack), kept(*onWhite), std::move(sizes),
                                           toSize);
}

}  // namespace

OClip* BuildGrowingClip(OClip* pictures, int fromSize, int toSize, int step)
{
    const std::shared_ptr<GrowingFrames> plan = PlanGrowing(pictures, fromSize, toSize, step);
    if (!plan)
        return nullptr;
    std::vector<std::unique_ptr<OBitmap>> frames = plan->MadeAll();
    auto result = std::make_unique<OClip>();
    for (std::unique_ptr<OBitmap>& frame : frames)
        result->AddFrame(frame.release());
    return result.release();
}

OClip* BuildGrowingClipOnDemand(OClip* pictures, int fromSize, int toSize, int step)
{
    const std::shared_ptr<GrowingFrames> plan = PlanGrowing(pictures, fromSize, toSize, step);
    if (!plan)
        return nullptr;
    auto result = std::make_unique<OClip>();
    // A new clip shows its first frame before any is selected.
    OBitmap* first = plan->Made(0);
    if (!first)
        return nullptr;
    result->AddFrame(first);
    for (size_t i = 1; i < plan->Count(); ++i)
        result->AddFrame(plan->Waiting(static_cast<int>(i), *first, plan));
    // As wide and high as its largest frame would make it.
    result->width = result->height = plan->Largest() + 2;
    return result.release();
}
