#include "engine/ClipFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/Jpeg.h"
#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "storage/Des.h"
#include "storage/RegularFile.h"
#include "storage/StorageSettings.h"

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

FILE* OpenClipFile(const char* path)
{
    const int fd = OpenRegularFile(path);
    FILE* file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (fd >= 0 && !file)
        ::close(fd);
    return file;
}

// Reads from a clip file and never asks for more than the file still holds, so a damaged
// count cannot make us allocate or wait for bytes that are not there. Only a regular file
// opens.
class ClipFileInput {
public:
    explicit ClipFileInput(const char* path) : file_(OpenClipFile(path))
    {
        if (!file_)
            return;
        if (std::fseek(file_.get(), 0, SEEK_END) == 0)
            remaining_ = std::ftell(file_.get());
        // Larger than any clip file is: refused unread.
        if (remaining_ < 0 || remaining_ > clipfile::kMaxFileBytes ||
            std::fseek(file_.get(), 0, SEEK_SET) != 0)
            file_.reset();
    }

    bool IsOpen() const { return file_ != nullptr; }
    bool Holds(int64_t bytes) const { return bytes >= 0 && bytes <= remaining_; }

    bool Read(void* destination, int64_t bytes)
    {
        if (!Holds(bytes))
            return false;
        if (bytes > 0 && std::fread(destination, 1, static_cast<size_t>(bytes), file_.get()) !=
                             static_cast<size_t>(bytes))
            return false;
        remaining_ -= bytes;
        return true;
    }

    bool ReadInts(int32_t* values, int count)
    {
        uint8_t raw[kMostInts * 4];
        if (count > kMostInts || !Read(raw, int64_t{count} * 4))
            return false;
        for (int i = 0; i < count; ++i)
            values[i] = static_cast<int32_t>(uint32_t{raw[4 * i]} | uint32_t{raw[4 * i + 1]} << 8 |
                                             uint32_t{raw[4 * i + 2]} << 16 |
                                             uint32_t{raw[4 * i + 3]} << 24);
        return true;
    }

private:
    static constexpr int kMostInts = 8;
    std::unique_ptr<FILE, FileCloser> file_;
    int64_t remaining_ = -1;
};

// The images of a file until frames take them; whatever no frame took is freed with the table.
class ImageTable {
public:
    void Add(std::unique_ptr<OBitmap> image)
    {
        owned_.push_back(std::move(image));
        images_.push_back(owned_.back().get());
    }
    int Count() const { return static_cast<int>(images_.size()); }
    OBitmap* Get(int i) const { return images_[i]; }
    bool Used(int i) const { return owned_[i] == nullptr; }
    OBitmap* Take(int i) { return owned_[i].release(); }

private:
    std::vector<std::unique_ptr<OBitmap>> owned_;
    std::vector<OBitmap*> images_;
};

bool ValidSide(int32_t side)
{
    return side >= 1 && side <= clipfile::kMaxSide;
}

// The pixels the file may still declare: every record's count against the file's cap (a raw
// record's bytes must be in the file as well), a JPEG record's against the smaller JPEG cap too,
// whatever its bytes; and the decoding work its JPEG pictures may still take.
class PixelBudget {
public:
    JpegWork jpegWork{clipfile::kMaxFileJpegWork};

    bool Take(int64_t pixels)
    {
        if (pixels > clipfile::kMaxFilePixels - all_)
            return false;
        all_ += pixels;
        return true;
    }
    bool TakeJpeg(int64_t pixels)
    {
        if (pixels > clipfile::kMaxFileJpegPixels - jpeg_ || !Take(pixels))
            return false;
        jpeg_ += pixels;
        return true;
    }

private:
    int64_t all_ = 0;
    int64_t jpeg_ = 0;
};

// The least a raw record of this kind and size occupies after its head.
int64_t PixelBytes(int32_t kind, int64_t pixels)
{
    return clipfile::IsAlphaKind(kind) ? pixels * 4 : pixels * 3;
}

// Rows of the file run top down as blue, green, red, as in bitmap memory.
bool ReadPixels(ClipFileInput& in, OBitmap& image)
{
    const int w = image.Width();
    const int h = image.Height();
    const int64_t rowBytes = int64_t{w} * 3;
    std::vector<uint8_t> data;
    if (!in.Holds(rowBytes * h))
        return false;
    data.resize(static_cast<size_t>(rowBytes * h));
    if (!in.Read(data.data(), rowBytes * h))
        return false;
    for (int y = 0; y < h; ++y)
        std::memcpy(image.Row(y), data.data() + y * rowBytes, static_cast<size_t>(rowBytes));
    return true;
}

// The file stores alpha top row first; the channel keeps rows in pixel memory order.
bool ReadAlpha(ClipFileInput& in, OBitmap& image)
{
    const int w = image.Width();
    const int h = image.Height();
    const int64_t bytes = int64_t{w} * h;
    if (!in.Holds(bytes))
        return false;
    uint8_t* alpha = image.CreateAlpha();
    if (!in.Read(alpha, bytes))
        return false;
    std::vector<uint8_t> swap(static_cast<size_t>(w));
    for (int k = 0; k < h / 2; ++k) {
        uint8_t* top = alpha + static_cast<size_t>(k) * w;
        uint8_t* bottom = alpha + static_cast<size_t>(h - 1 - k) * w;
        std::memcpy(swap.data(), top, w);
        std::memcpy(top, bottom, w);
        std::memcpy(bottom, swap.data(), w);
    }
    return true;
}

// What a record whose data does not decode may cost: a white image of its declared size while
// that is no more pixels than the bytes that count for it, otherwise one white pixel. A damaged
// record that claims a large picture then holds no memory it did not bring with it.
bool WhiteAtDeclaredSize(int64_t pixels, int64_t counted)
{
    return pixels <= counted;
}

// The decoded picture, or a white stand-in when the data does not decipher to its plain length
// or libjpeg rejects it; only a record whose data cannot be bounded, or that declares more pixels
// than its data could carry or the file's budget holds, fails the load. Of data that deciphers,
// only the bytes the decoder reads count: what follows the end marker carries nothing.
std::unique_ptr<OBitmap> ReadJpeg(ClipFileInput& in, int32_t width, int32_t height,
                                  PixelBudget& budget)
{
    int32_t lengths[2];
    if (!in.ReadInts(lengths, 2))
        return nullptr;
    const int32_t plain = lengths[0];
    const int32_t stored = lengths[1];
    const int64_t pixels = int64_t{width} * height;
    if (stored > clipfile::kMaxJpegRecordBytes || !in.Holds(stored) ||
        pixels > clipfile::kMaxJpegPixelsPerByte * stored || !budget.TakeJpeg(pixels))
        return nullptr;
    std::vector<unsigned char> cipher(static_cast<size_t>(stored));
    if (!in.Read(cipher.data(), stored))
        return nullptr;
    std::vector<unsigned char> text;
    int64_t counted = stored;
    if (plain >= 1 && plain <= stored) {
        text.resize(static_cast<size_t>(stored) + 10);
        const int length =
            DesDecryptBuffer(cipher.data(), stored, text.data(), storage_settings::kClipKey,
                             storage_settings::kKeyLength);
        if (length == plain)
            counted = JpegReadLength(text.data(), plain);
        else
            text.clear();
    }
    if (pixels > clipfile::kMaxJpegPixelsPerByte * counted)
        return nullptr;
    auto image = std::make_unique<OBitmap>();
    if (!text.empty() &&
        LoadJpegToBitmap(image.get(), text.data(), plain, pixels, &budget.jpegWork))
        return image;
    if (!WhiteAtDeclaredSize(pixels, counted)) {
        return image->Create(1, 1, -1) ? std::move(image) : nullptr;
    }
    // Made only now, so a picture that decodes is allocated and filled once; one that failed
    // part way keeps the rows it decoded.
    if (!image->HasPixels() && !image->Create(width, height, -1))
        return nullptr;
    return image;
}

std::unique_ptr<OBitmap> ReadRaw(ClipFileInput& in, int32_t width, int32_t height, int32_t kind,
                                 PixelBudget& budget)
{
    const int64_t pixels = int64_t{width} * height;
    if (!in.Holds(PixelBytes(kind, pixels)) || !budget.Take(pixels))
        return nullptr;
    auto image = std::make_unique<OBitmap>(width, height);
    if (!image->HasPixels())
        return nullptr;
    const bool ok = clipfile::IsAlphaKind(kind) ? ReadPixels(in, *image) && ReadAlpha(in, *image)
                                                : ReadPixels(in, *image);
    return ok ? std::move(image) : nullptr;
}

bool ReadImage(ClipFileInput& in, ImageTable& table, PixelBudget& budget)
{
    int32_t head[3];
    if (!in.ReadInts(head, 3))
        return false;
    const int32_t width = head[0];
    const int32_t height = head[1];
    const int32_t kind = head[2];
    if (!ValidSide(width) || !ValidSide(height))
        return false;
    std::unique_ptr<OBitmap> image = kind == clipfile::kKindJpeg
                                         ? ReadJpeg(in, width, height, budget)
                                         : ReadRaw(in, width, height, kind, budget);
    if (!image)
        return false;
    table.Add(std::move(image));
    return true;
}

int KeyOfRecord(int32_t key)
{
    return key > 0xFFFFFF ? clipfile::kKeyTopLeft : key;
}

bool ReadFrame(ClipFileInput& in, ImageTable& table, OClip* target, int index)
{
    int32_t r[7];
    if (!in.ReadInts(r, 7))
        return false;
    const int32_t image = r[2];
    if (image < 0 || image >= table.Count())
        return false;
    OBitmap* frame;
    if (!table.Used(image)) {
        frame = table.Take(image);
    } else {
        frame = new OBitmap();
        frame->ShareFrom(table.Get(image));
    }
    frame->offsetX = r[0];
    frame->offsetY = r[1];
    frame->SetColorKey(KeyOfRecord(r[3]));
    target->AddFrame(frame);
    target->SetFrameAction(r[4], r[5], r[6], index, -1);
    return true;
}

// Counts are not checked against the file's size up front: a count that claims too much
// ends in a short read, or a frame count past the file's cap in a failure before the frames are
// read, and what was read before it stays in the clip.
bool ReadAnimations(ClipFileInput& in, ImageTable& table, OClip* clip, int32_t count)
{
    int framesLeft = clipfile::kMaxFrames;
    for (int32_t a = 0; a < count; ++a) {
        int32_t frames;
        if (!in.ReadInts(&frames, 1))
            return false;
        if (frames < 0)
            frames = 0;
        if (frames > framesLeft)
            return false;
        framesLeft -= frames;
        OClip* target = count == 1 ? clip : clip->AddSubClip();
        for (int32_t j = 0; j < frames; ++j)
            if (!ReadFrame(in, table, target, j))
                return false;
    }
    return true;
}

void AddEveryImage(ImageTable& table, OClip* clip)
{
    for (int i = 0; i < table.Count(); ++i) {
        OBitmap* frame = table.Take(i);
        frame->SetColorKey(clipfile::kKeyTopLeft);
        clip->AddFrame(frame);
    }
}

}  // namespace

bool OClip::LoadFromFile(const char* path)
{
    Clear();
    Reset();
    ClipFileInput in(path);
    if (!in.IsOpen())
        return false;
    char magic[sizeof clipfile::kMagic];
    int32_t counts[4];
    if (!in.Read(magic, sizeof magic) || !in.ReadInts(counts, 4))
        return false;
    if (std::memcmp(magic, clipfile::kMagic, sizeof magic) != 0)
        return false;
    const int32_t imageCount = counts[0];
    const int32_t animationCount = counts[1];
    if (imageCount > clipfile::kMaxImages || animationCount > clipfile::kMaxAnimations)
        return false;
    ImageTable table;
    PixelBudget budget;
    for (int32_t i = 0; i < imageCount; ++i)
        if (!ReadImage(in, table, budget))
            return false;
    if (animationCount == 0) {
        AddEveryImage(table, this);
        return true;
    }
    return animationCount < 0 || ReadAnimations(in, table, this, animationCount);
}
