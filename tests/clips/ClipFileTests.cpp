/*
 * Exercises the clip file reader end to end: each test builds a file with ClipWriter or by editing
 * its bytes, writes it under the test directory, loads it into an OClip and checks the frames,
 * sub-clips and settings that come back. The helpers at the top make distinct-pixel pictures and
 * compare bitmaps against them, with a channel tolerance for lossy JPEG. Parameterised suites
 * cover colour-key rules and damaged files, and further tests check the bounds on file size,
 * records, animations, frames, JPEG pixels, scans and decoding work. The last tests drive the JPEG
 * decoder and its memory source directly, then sweep every prefix and single-byte change of one
 * small file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "clips/ClipTestFiles.h"
#include "engine/Jpeg.h"
#include "engine/JpegSource.h"
#include "engine/OBitmap.h"
#include "engine/OClip.h"

using clipwriter::ClipWriter;
using clipwriter::FrameRecord;
using clipwriter::Picture;

namespace {

// Each pixel different, so a flipped row or swapped channel shows.
Picture Gradient(int width, int height, uint32_t base = 0)
{
    // Starting from all zero means any pixel the loops below miss would show up as black.
    Picture p = Picture::Filled(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.At(x, y) = base + (uint32_t(x * 40) << 16 | uint32_t(y * 30) << 8 | uint32_t(x + y));
    return p;
}

// Noise keeps a JPEG's coded data much larger than its tables.
Picture Noise(int width, int height)
{
    Picture p = Picture::Filled(width, height, 0);
    // A fixed seed makes the noise, and so the encoded size, the same on every run.
    uint32_t v = 12345;
    for (uint32_t& c : p.colours) {
        // A linear congruential step wrapping mod 2^32; bits 8 to 31 of each state, masked to 24,
        // give the colour because the low bits of such a generator repeat quickly.
        v = v * 1103515245u + 12345u;
        c = (v >> 8) & 0xFFFFFF;
    }
    return p;
}

// ASSERT_* in a void helper returns only from the helper, so the calling test continues after a
// mismatch but still fails.
void ExpectPicture(const OBitmap& image, const Picture& picture)
{
    ASSERT_EQ(image.Width(), picture.width);
    ASSERT_EQ(image.Height(), picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ASSERT_EQ(image.GetPixel(x, y), static_cast<int>(picture.At(x, y))) << x << "," << y;
}

bool Load(OClip& clip, const ClipWriter& writer, const std::string& name)
{
    const std::string path = SaveClip(writer, name);
    // An empty path means the writer could not save, and the short-circuit then skips the load so
    // it reads as a refusal.
    return !path.empty() && clip.LoadFromFile(path.c_str());
}

bool LoadBytes(const std::vector<uint8_t>& bytes, const std::string& name)
{
    const std::string path = TestPath(name);
    // The ofstream is a temporary, destroyed at the end of this statement, so the bytes are
    // flushed and the file closed before the reader opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A fresh clip per call, so nothing from an earlier load can make this one look as if it
    // succeeded.
    OClip clip;
    return clip.LoadFromFile(path.c_str());
}

int Channel(int colour, int shift)
{
    // Shifts 0, 8 and 16 pick the three 8-bit channels of a packed colour.
    return (colour >> shift) & 0xFF;
}

// JPEG is lossy; a smooth picture comes back within a few steps per channel.
void ExpectClose(int actual, uint32_t expected, int tolerance)
{
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(Channel(actual, shift), Channel(static_cast<int>(expected), shift), tolerance);
}

TEST(ClipFileReader, WithoutAnimationsEveryImageIsAFrameKeyedOnItsTopLeft)
{
    ClipWriter writer;
    // Differing sizes let the clip's width and height be checked as the largest across frames: 4
    // wide from the second picture and 5 high from the same one.
    const Picture pictures[] = {Gradient(3, 2), Gradient(4, 5, 0x100000),
                                Picture::Filled(2, 2, 0x00FF00)};
    for (const Picture& p : pictures)
        writer.AddRaw(p);
    OClip clip;
    ASSERT_TRUE(Load(clip, writer, "three.clp"));
    ASSERT_EQ(clip.frameCount, 3);
    EXPECT_TRUE(clip.SubClips().empty());
    for (int i = 0; i < 3; ++i) {
        ExpectPicture(*clip.Frames()[i], pictures[i]);
        // With no animation records the colour key comes from each image's own top-left pixel,
        // e.g. 0x100000 for the second picture.
        EXPECT_EQ(clip.Frames()[i]->colourKey, static_cast<int>(pictures[i].At(0, 0)));
        EXPECT_EQ(clip.Frames()[i]->frameAction, 0);
    }
    EXPECT_EQ(clip.width, 4);
    EXPECT_EQ(clip.height, 5);
}

TEST(ClipFileReader, OneAnimationFillsTheClipItself)
{
    ClipWriter writer;
    writer.AddRaw(Gradient(2, 2));
    writer.AddRaw(Gradient(3, 3));
    writer.AddAnimation();
    writer.AddFrame({.offsetX = 5,
                     .offsetY = -3,
                     .image = 1,
                     .colourKey = 0x010203,
                     .action = 3,
                     .param1 = 7,
                     .param2 = -1});
    // Every field not named here takes its default, so this frame is image 0 with action 1 and
    // everything else zero.
    writer.AddFrame({.image = 0, .action = 1});
    OClip clip;
    ASSERT_TRUE(Load(clip, writer, "one.clp"));
    ASSERT_EQ(clip.frameCount, 2);
    EXPECT_TRUE(clip.SubClips().empty());
    const OBitmap& first = *clip.Frames()[0];
    // Image 1 is the 3 x 3 gradient, which shows that the frame's image index, not its position,
    // picks the bitmap.
    EXPECT_EQ(first.Width(), 3);
    EXPECT_EQ(first.offsetX, 5);
    EXPECT_EQ(first.offsetY, -3);
    EXPECT_EQ(first.colourKey, 0x010203);
    EXPECT_EQ(first.frameAction, 3);
    EXPECT_EQ(first.actionParam1, 7);
    EXPECT_EQ(first.actionParam2, -1);
    EXPECT_EQ(clip.Frames()[1]->frameAction, 1);
}

TEST(ClipFileReader, TwoAnimationsBecomeSubClips)
{
    ClipWriter writer;
    writer.AddRaw(Gradient(2, 2));
    writer.AddRaw(Gradient(6, 4));
    writer.AddAnimation();
    writer.AddFrame({.image = 0});
    writer.AddAnimation();
    writer.AddFrame({.image = 1});
    writer.AddFrame({.image = 0, .action = 5, .param1 = 2, .param2 = 3});
    OClip clip;
    ASSERT_TRUE(Load(clip, writer, "two.clp"));
    // With more than one animation, the frames belong to the sub-clips and the clip's own list
    // stays empty.
    EXPECT_TRUE(clip.Frames().empty());
    ASSERT_EQ(clip.subClipCount, 2);
    EXPECT_EQ(clip.SubClips()[0]->frameCount, 1);
    ASSERT_EQ(clip.SubClips()[1]->frameCount, 2);
    // Sub-clips point back to the clip that loaded them.
    EXPECT_EQ(clip.SubClips()[1]->parent, &clip);
    EXPECT_EQ(clip.SubClips()[1]->Frames()[1]->frameAction, 5);
    // The clip's width is the widest image over all sub-clips, here the 6 x 4 gradient.
    EXPECT_EQ(clip.width, 6);
    EXPECT_EQ(clip.CurrentImage(), clip.SubClips()[1]->Frames()[0])
        << "the last sub-clip's first frame until a select";
}

// A flat picture arithmetic-coded at full colour resolution, a scan for each component: the
// costliest form for its bytes, which are a few hundred whatever its size.
std::vector<uint8_t> CheapJpeg(int width, int height)
{
    // The bytes barely grow with the size, so padding them to a large count is what stresses the
    // per-byte bound.
    return clipwriter::EncodeJpeg(
        Picture::Filled(width, height, 0x336699),
        {.quality = 90, .arithmetic = true, .scanPerComponent = true, .fullColour = true});
}

size_t BytesToCarry(int64_t pixels)
{
    // Rounds up: if kMaxJpegPixelsPerByte were k, then 2k + 1 pixels would need 3 bytes.
    return static_cast<size_t>((pixels + clipfile::kMaxJpegPixelsPerByte - 1) /
                               clipfile::kMaxJpegPixelsPerByte);
}

// The picture with a comment after its start marker, of end-marker bytes, that brings it to
// the bytes that may carry `pixels`: the decoder reads every one of them.
std::vector<uint8_t> Carried(std::vector<uint8_t> jpeg, int64_t pixels)
{
    const size_t wanted = BytesToCarry(pixels);
    // Four bytes are the comment marker and its length; if the picture already reaches the wanted
    // size, it is returned unchanged.
    if (jpeg.size() + 4 >= wanted)
        return jpeg;
    const size_t text = wanted - jpeg.size() - 4;
    // The big-endian length counts its own two bytes as well as the text, so for 696 text bytes it
    // is 698, 0x02BA, and the result is exactly `wanted` bytes long.
    std::vector<uint8_t> comment = {0xFF, 0xFE, uint8_t((text + 2) >> 8), uint8_t(text + 2)};
    for (size_t i = 0; i < text; ++i)
        comment.push_back(i % 2 == 0 ? 0xFF : 0xD9);
    // Offset 2 is just after the start-of-image marker, so the comment comes before every table
    // and scan.
    jpeg.insert(jpeg.begin() + 2, comment.begin(), comment.end());
    return jpeg;
}

// The same number of bytes after the end marker, where the decoder never looks.
std::vector<uint8_t> Padded(std::vector<uint8_t> jpeg, int64_t pixels)
{
    // Filler is appended only when the picture is shorter than the bytes that would carry
    // `pixels`.
    jpeg.resize(std::max(jpeg.size(), BytesToCarry(pixels)), 0x5A);
    return jpeg;
}

struct KeyCase {
    int32_t recorded;
    int expected;  // kTopLeft for the image's own top-left colour
};
// As an expected value this is only a sentinel, so the 0x7FFFFFFF recorded case below expects the
// top-left colour, not 0x7FFFFFFF.
constexpr int kTopLeft = 0x7FFFFFFF;

// gtest calls this overload to name a parameter in failure messages instead of dumping its raw
// bytes.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << "key " << c.recorded;
}

class ClipFileColourKey : public testing::TestWithParam<KeyCase> {};

TEST_P(ClipFileColourKey, FollowsTheRecordRules)
{
    // The base makes the top-left 0x400000 rather than black, so a copied top-left pixel differs
    // from the black target below.
    const Picture picture = Gradient(3, 3, 0x400000);
    ClipWriter writer;
    writer.AddRaw(picture);
    writer.AddFrame({.image = 0, .colourKey = GetParam().recorded});
    OClip clip;
    ASSERT_TRUE(Load(clip, writer, "key.clp"));
    const int expected =
        GetParam().expected == kTopLeft ? static_cast<int>(picture.At(0, 0)) : GetParam().expected;
    EXPECT_EQ(clip.Frames()[0]->colourKey, expected);

    OBitmap target(3, 3);
    target.Create(3, 3, 0x000000);
    // Drawing skips pixels that match the key; every gradient pixel is distinct, so only a
    // top-left key can make the top-left pixel stay black.
    target.Draw(clip.Frames()[0], 0, 0);
    const bool topLeftCopied = target.GetPixel(0, 0) == static_cast<int>(picture.At(0, 0));
    EXPECT_EQ(topLeftCopied, GetParam().expected != kTopLeft);
}

// Recorded keys of -1 and of 0x1000000 or above fall back to the top-left colour; 0, other values
// below 0x1000000, -2 and INT32_MIN are kept as recorded.
INSTANTIATE_TEST_SUITE_P(Keys, ClipFileColourKey,
                         testing::Values(KeyCase{0x123456, 0x123456}, KeyCase{0, 0},
                                         KeyCase{-1, kTopLeft}, KeyCase{0x1000000, kTopLeft},
                                         KeyCase{0x7FFFFFFF, kTopLeft}, KeyCase{-2, -2},
                                         KeyCase{INT32_MIN, INT32_MIN}));

TEST(ClipFileReader, FramesNamingOneImageShareItsPixels)
{
    ClipWriter writer;
    writer.AddRaw(Gradient(4, 4));
    writer.AddRaw(Gradient(2, 2));
    writer.AddFrame({.offsetX = 1, .image = 0, .colourKey = 0x000001});
    writer.AddFrame({.offsetX = 9, .image = 0, .colourKey = -2});
    OClip clip;
    ASSERT_TRUE(Load(clip, writer, "shared.clp"));
    ASSERT_EQ(clip.frameCount, 2);
    // The frames are distinct bitmaps, so each can carry its own offset and key while sharing one
    // pixel buffer.
    EXPECT_NE(clip.Frames()[0], clip.Frames()[1]);
    EXPECT_EQ(clip.Frames()[0]->pixels, clip.Frames()[1]->pixels);
    EXPECT_EQ(clip.Frames()[0]->offsetX, 1);
    EXPECT_EQ(clip.Frames()[1]->offsetX, 9);
    EXPECT_EQ(clip.Frames()[0]->colourKey, 0x000001);
    EXPECT_EQ(clip.Frames()[1]->colourKey, -2);
}

TEST(ClipFileReader, AlphaRowsComeBackInPictureOrder)
{
    Picture picture = Gradient(3, 3);
    // Row-major alpha, nine values for 3 x 3, with every value different so a row read in the
    // wrong order shows.
    picture.alpha = {0, 10, 20, 30, 40, 50, 60, 70, 255};
    // Each alpha kind is written and read back separately, and the kind is streamed into failures
    // to show which one broke.
    for (int32_t kind : {4, 5, 6}) {
        ClipWriter writer;
        writer.AddWithAlpha(picture, kind);
        OClip clip;
        ASSERT_TRUE(Load(clip, writer, "alpha.clp"));
        ExpectPicture(*clip.Frames()[0], picture);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(clip.Frames()[0]->GetAlpha(x, y), picture.alpha[y * 3 + x]) << kind;
    }
}

TEST(ClipFileReader, AThousandImagesAreAcceptedAndOneMoreRefused)
{
    ClipWriter writer;
    // One-pixel images keep the 1000-image file small; each has a different colour.
    for (int i = 0; i < 1000; ++i)
        writer.AddRaw(Picture::Filled(1, 1, static_cast<uint32_t>(i)));
    OClip clip;
    EXPECT_TRUE(Load(clip, writer, "thousand.clp"));
    EXPECT_EQ(clip.frameCount, 1000);
    writer.AddRaw(Picture::Filled(1, 1, 0));
    // The same clip is reused, and the extra image alone is what tips the count over the limit.
    EXPECT_FALSE(Load(clip, writer, "thousand-and-one.clp"));
}

TEST(ClipFileReader, NegativeCountsReadAsNoRecords)
{
    ClipWriter writer;
    writer.AddRaw(Gradient(2, 2));
    OClip clip;
    writer.imageCountOverride = -1;
    // A negative image count loads as an empty clip, not as a refusal.
    EXPECT_TRUE(Load(clip, writer, "no-images.clp"));
    EXPECT_EQ(clip.frameCount, 0);

    writer.imageCountOverride.reset();
    writer.animationCountOverride = -3;
    // A negative animation count also leaves no frames, even with one image present.
    EXPECT_TRUE(Load(clip, writer, "no-animations.clp"));
    EXPECT_EQ(clip.frameCount, 0);

    ClipWriter negativeFrames;
    negativeFrames.AddRaw(Gradient(2, 2));
    std::vector<uint8_t> bytes = negativeFrames.Bytes();
    bytes[16] = 1;  // one animation ...
    for (uint8_t b : {0xFF, 0xFF, 0xFF, 0xFF})
        bytes.push_back(b);  // ... of -1 frames
    EXPECT_TRUE(LoadBytes(bytes, "negative-frames.clp"));
}

TEST(ClipFileReader, LoadingReplacesTheClipAndItsSettings)
{
    ClipWriter writer;
    writer.AddRaw(Gradient(2, 2));
    OClip clip;
    // This frame and the settings below must be dropped by the load.
    clip.AddFrame(new OBitmap(9, 9));
    clip.x = 5;
    clip.period = 30;
    ASSERT_TRUE(Load(clip, writer, "replace.clp"));
    EXPECT_EQ(clip.frameCount, 1);
    EXPECT_EQ(clip.width, 2);
    EXPECT_EQ(clip.x, 0);
    // The load resets period to 100 and x to 0 rather than keeping the earlier values.
    EXPECT_EQ(clip.period, 100);
}

// Everything that cannot be what it claims fails the load instead of writing past a bitmap
// or waiting for bytes the file does not hold.
struct DamagedCase {
    const char* name;
    // A captureless lambda converts to this plain function pointer, which keeps the table
    // constant.
    std::vector<uint8_t> (*make)();
};

std::vector<uint8_t> Int(int32_t v)
{
    // Little-endian: Int(-8) gives F8 FF FF FF and Int(0x10000000) gives 00 00 00 10.
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

std::vector<uint8_t> OneRecord(int32_t width, int32_t height, int32_t kind,
                               std::vector<uint8_t> data)
{
    ClipWriter writer;
    // A single image record and no animations; the record data is written as given, whatever the
    // width, height and kind claim.
    writer.AddRecord(width, height, kind, data);
    return writer.Bytes();
}

std::vector<uint8_t> Jpeg(int32_t plain, int32_t stored, size_t present)
{
    // The record data is the plain length, then the stored length, then `present` filler bytes,
    // all as one 8 x 8 record of kind 10.
    std::vector<uint8_t> data = Int(plain);
    const std::vector<uint8_t> s = Int(stored);
    data.insert(data.end(), s.begin(), s.end());
    data.resize(data.size() + present, 0x5A);
    return OneRecord(8, 8, 10, data);
}

const DamagedCase kDamaged[] = {
    {"WrongMagic",
     [] {
         auto b = ClipWriter().Bytes();
         // Flips the low bit of the fourth byte of a header-only file.
         b[3] ^= 1;
         return b;
     }},
    {"ShortHeader",
     [] {
         auto b = ClipWriter().Bytes();
         // Drops the last byte of a header-only file.
         b.pop_back();
         return b;
     }},
    {"ZeroWidth", [] { return OneRecord(0, 2, 0, {}); }},
    {"NegativeWidth", [] { return OneRecord(-5, 2, 0, std::vector<uint8_t>(30)); }},
    {"WidthAbove8192", [] { return OneRecord(8193, 1, 0, std::vector<uint8_t>(8193 * 3)); }},
    {"HugeHeight", [] { return OneRecord(1, 0x40000000, 0, std::vector<uint8_t>(64)); }},
    {"OverflowingByteCount", [] { return OneRecord(8192, 8192, 4, std::vector<uint8_t>(64)); }},
    {"ShortPixels", [] { return OneRecord(2, 2, 0, std::vector<uint8_t>(11)); }},
    {"ShortAlpha", [] { return OneRecord(2, 2, 5, std::vector<uint8_t>(15)); }},
    {"JpegStoredNegative", [] { return Jpeg(4, -8, 16); }},
    {"JpegStoredPastTheFile", [] { return Jpeg(4, 64, 56); }},
    {"JpegStoredEmpty", [] { return Jpeg(4, 0, 0); }},
    // 8192 x 8192 pixels in 16 bytes: ten such records took a reader to 2 GB.
    {"JpegMorePixelsThanItsBytesCarry",
     [] {
         ClipWriter w;
         for (int i = 0; i < 10; ++i)
             w.AddRecord(8192, 8192, 10, [] {
                 std::vector<uint8_t> d = Int(4);
                 const auto s = Int(16);
                 d.insert(d.end(), s.begin(), s.end());
                 d.resize(24, 0x5A);
                 return d;
             }());
         return w.Bytes();
     }},
    {"ImageIndexPastTheTable",
     [] {
         ClipWriter w;
         w.AddRaw(Picture::Filled(1, 1, 0));
         w.AddFrame({.image = 1});
         return w.Bytes();
     }},
    {"NegativeImageIndex",
     [] {
         ClipWriter w;
         w.AddRaw(Picture::Filled(1, 1, 0));
         w.AddFrame({.image = -1});
         return w.Bytes();
     }},
    {"MoreFramesThanTheFileHolds",
     [] {
         ClipWriter w;
         w.AddRaw(Picture::Filled(1, 1, 0));
         w.AddFrame({.image = 0});
         auto b = w.Bytes();
         const auto count = Int(0x10000000);
         // Overwrites the four bytes 32 from the end with a count far beyond the records that
         // follow.
         std::copy(count.begin(), count.end(), b.end() - 32);
         return b;
     }},
    {"MoreAnimationsThanTheFileHolds",
     [] {
         ClipWriter w;
         w.AddRaw(Picture::Filled(1, 1, 0));
         // Asks for 0x7FFFFFFF animations while the file holds none.
         w.animationCountOverride = 0x7FFFFFFF;
         return w.Bytes();
     }},
};

void PrintTo(const DamagedCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClipFileDamaged : public testing::TestWithParam<DamagedCase> {};

TEST_P(ClipFileDamaged, IsRefused)
{
    EXPECT_FALSE(LoadBytes(GetParam().make(), "damaged.clp"));
}

// The generator makes each case's name its test name, so every name must stay alphanumeric and
// unique.
INSTANTIATE_TEST_SUITE_P(Files, ClipFileDamaged, testing::ValuesIn(kDamaged),
                         [](const testing::TestParamInfo<DamagedCase>& info) {
                             return info.param.name;
                         });

// So is what is not a regular file: a FIFO without a writer is refused at once, not waited on.
TEST(ClipFileReader, MissingFileIsRefused)
{
    OClip clip;
    // A path that does not exist and a null path both fail instead of crashing.
    EXPECT_FALSE(clip.LoadFromFile(TestPath("no-such-file.clp").c_str()));
    EXPECT_FALSE(clip.LoadFromFile(nullptr));
    const std::string fifo = TestPath("fifo.clp");
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(clip.LoadFromFile(fifo.c_str()));
    // The test directory itself is not a regular file either.
    EXPECT_FALSE(clip.LoadFromFile(PELLORA_TEST_TMP));
}

TEST(ClipFileReader, FramesBuiltBeforeAFailureStay)
{
    ClipWriter writer;
    writer.AddRaw(Picture::Filled(1, 1, 0));
    writer.AddRaw(Picture::Filled(1, 1, 0));
    writer.AddAnimation();
    writer.AddFrame({.image = 0});
    writer.AddAnimation();
    // Image 5 does not exist among two images, so the second animation fails the load.
    writer.AddFrame({.image = 5});
    OClip clip;
    EXPECT_FALSE(Load(clip, writer, "partial.clp"));
    // Both sub-clips were created before the bad frame was reached, and the first keeps its frame.
    ASSERT_EQ(clip.subClipCount, 2);
    EXPECT_EQ(clip.SubClips()[0]->frameCount, 1);
}

// A file cut short inside its animation records keeps what was read before the cut.
TEST(ClipFileReader, FramesReadBeforeAShortReadStay)
{
    ClipWriter cut;
    cut.AddRaw(Picture::Filled(1, 1, 0));
    for (int j = 0; j < 3; ++j)
        cut.AddFrame({.image = 0, .action = j});
    std::vector<uint8_t> bytes = cut.Bytes();
    // Drops exactly the last frame record, so the first two are complete.
    bytes.erase(bytes.end() - clipfile::kFrameRecordSize, bytes.end());
    OClip one;
    const std::string path = TestPath("cut-frames.clp");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    EXPECT_FALSE(one.LoadFromFile(path.c_str()));
    ASSERT_EQ(one.frameCount, 2);
    // The second surviving frame still carries action 1, so the records were read in order up to
    // the cut.
    EXPECT_EQ(one.Frames()[1]->frameAction, 1);

    ClipWriter missing;
    missing.AddRaw(Picture::Filled(1, 1, 0));
    missing.AddFrame({.image = 0});
    // The count is at its bound, not past it, so the refusal comes from the animation records that
    // are not there.
    missing.animationCountOverride = clipfile::kMaxAnimations;
    OClip many;
    EXPECT_FALSE(Load(many, missing, "missing-animations.clp"));
    ASSERT_EQ(many.subClipCount, 1);
    EXPECT_EQ(many.SubClips()[0]->frameCount, 1);
}

TEST(ClipFileJpeg, DecodesColourAndGreyPictures)
{
    Picture picture = Picture::Filled(16, 8, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            picture.At(x, y) = x < 8 ? 0xC03020 : 0x2040E0;
    ClipWriter writer;
    writer.AddJpeg(picture, 95);
    // The third argument encodes the same picture as grey.
    writer.AddJpeg(picture, 95, true);
    OClip clip;
    ASSERT_TRUE(Load(clip, writer, "jpeg.clp"));
    ASSERT_EQ(clip.frameCount, 2);
    const OBitmap& colour = *clip.Frames()[0];
    ASSERT_EQ(colour.Width(), 16);
    ASSERT_EQ(colour.Height(), 8);
    ExpectClose(colour.GetPixel(2, 3), 0xC03020, 12);
    ExpectClose(colour.GetPixel(13, 6), 0x2040E0, 12);
    const int grey = clip.Frames()[1]->GetPixel(2, 3);
    EXPECT_NEAR(Channel(grey, 0), 0x30, 6);
    // A grey picture comes back with all three channels equal.
    EXPECT_EQ(Channel(grey, 0), Channel(grey, 8));
    EXPECT_EQ(Channel(grey, 0), Channel(grey, 16));
}

TEST(ClipFileJpeg, PlainLengthThatDiffersLeavesTheImageWhite)
{
    const std::vector<uint8_t> jpeg = clipwriter::EncodeJpeg(Picture::Filled(8, 8, 0x000000));
    ClipWriter writer;
    // The plain length given is one byte less than the JPEG.
    writer.AddJpegData(4, 3, jpeg, static_cast<int32_t>(jpeg.size()) - 1);
    OClip clip;
    ASSERT_TRUE(Load(clip, writer, "jpeg-length.clp"));
    ASSERT_EQ(clip.frameCount, 1);
    // The image takes the record's 4 x 3 size, not the 8 x 8 the JPEG declares.
    EXPECT_EQ(clip.Frames()[0]->Width(), 4);
    EXPECT_EQ(clip.Frames()[0]->GetPixel(1, 1), 0xFFFFFF);
}

// A record whose stored data lies within the file can be passed over whatever its plain length
// says: its image stays white and the images after it load.
TEST(ClipFileJpeg, WrongPlainLengthsLeaveTheImageWhiteAndTheLoadGoesOn)
{
    const std::vector<uint8_t> jpeg = clipwriter::EncodeJpeg(Picture::Filled(8, 8, 0x000000));
    // The length of the enciphered JPEG, which these records give as the stored length.
    const int32_t stored = static_cast<int32_t>(clipwriter::EncipherClipData(jpeg).size());
    // Zero, negative, one too many and the largest value each fail the check against the stored
    // data without failing the load.
    for (int32_t plain : {0, -1, INT32_MIN, stored + 1, INT32_MAX}) {
        ClipWriter writer;
        writer.AddJpegData(4, 3, jpeg, plain);
        writer.AddRaw(Gradient(2, 2));
        OClip clip;
        ASSERT_TRUE(Load(clip, writer, "jpeg-plain.clp")) << plain;
        ASSERT_EQ(clip.frameCount, 2);
        EXPECT_EQ(clip.Frames()[0]->Width(), 4);
        EXPECT_EQ(clip.Frames()[0]->GetPixel(1, 1), 0xFFFFFF);
        ExpectPicture(*clip.Frames()[1], Gradient(2, 2));
    }
    // Twelve stored bytes that are present but are not a picture still load.
    std::vector<uint8_t> notBlocks = Jpeg(4, 12, 12);
    EXPECT_TRUE(LoadBytes(notBlocks, "jpeg-not-blocks.clp"));
}

// The record's size bounds the decoder's work: a stream declaring more pixels is not decoded.
TEST(ClipFileJpeg, AStreamLargerThanItsRecordIsNotDecoded)
{
    const std::vector<uint8_t> jpeg = clipwriter::EncodeJpeg(Picture::Filled(16, 16, 0x000000));
    ClipWriter writer;
    // The 16 x 16 stream does not fit a 16 x 15 record's pixels; the 16 x 16 and 64 x 4 records
    // have 1024 pixels each, as many as the stream, so it decodes.
    writer.AddJpegData(16, 15, jpeg);
    writer.AddJpegData(16, 16, jpeg);
    writer.AddJpegData(64, 4, jpeg);
    OClip clip;
    ASSERT_TRUE(Load(clip, writer, "jpeg-larger.clp"));
    ASSERT_EQ(clip.frameCount, 3);
    EXPECT_EQ(clip.Frames()[0]->Height(), 15);
    EXPECT_EQ(clip.Frames()[0]->GetPixel(3, 3), 0xFFFFFF);
    for (int i : {1, 2}) {
        // Once decoded, the image takes the stream's own shape, so the 64 x 4 record becomes 16
        // wide.
        EXPECT_EQ(clip.Frames()[i]->Width(), 16) << "the picture at its own size";
        ExpectClose(clip.Frames()[i]->GetPixel(3, 3), 0x000000, 8);
    }

    OBitmap image(2, 2);
    // The last argument allows 255 pixels while the stream has 256, so the call fails and the
    // bitmap keeps its size.
    EXPECT_FALSE(LoadJpegToBitmap(&image, jpeg.data(), static_cast<int>(jpeg.size()), 255));
    EXPECT_EQ(image.Width(), 2);
}

// However many bytes a file has, its JPEG images together hold no more than the window's pixels:
// five records of a quarter of it, each within what its bytes may carry, pass it on the fifth.
TEST(ClipFileReader, TheJpegPixelsOfAFileAreCapped)
{
    const int32_t width = 400, height = 300;
    // 400 x 300 is 120,000 pixels, and four such records are exactly the 800 x 600 cap.
    static_assert(int64_t{width} * height * 4 == clipfile::kMaxFileJpegPixels);
    const int32_t stored = static_cast<int32_t>(BytesToCarry(int64_t{width} * height));
    std::vector<uint8_t> data = Int(8);
    const std::vector<uint8_t> s = Int(stored);
    data.insert(data.end(), s.begin(), s.end());
    // Plain length 8 and filler data, so none of these records decodes, yet their declared pixels
    // still count toward the cap.
    data.resize(8 + static_cast<size_t>(stored), 0x5A);
    ClipWriter writer;
    for (int i = 0; i < 4; ++i)
        writer.AddRecord(width, height, 10, data);
    EXPECT_TRUE(LoadBytes(writer.Bytes(), "capped.clp"));
    writer.AddRecord(width, height, 10, data);
    // The fifth record brings the declared total to 600,000, past the cap.
    EXPECT_FALSE(LoadBytes(writer.Bytes(), "past-the-cap.clp"));
}

// A record that does not decode holds no picture of the size it claims beyond the bytes it
// brought: 8192 x 8192 over 65,536 bytes that do not decipher once made a white image of 268 MB;
// the window's pixels over as many bytes make one white pixel.
TEST(ClipFileJpeg, ARecordThatDoesNotDecodeCostsNoMoreThanItsBytes)
{
    const std::vector<uint8_t> jpeg = clipwriter::EncodeJpeg(Picture::Filled(8, 8, 0x000000));
    const int32_t jpegStored = static_cast<int32_t>(clipwriter::EncipherClipData(jpeg).size());
    struct Case {
        const char* name;
        int32_t width, height;
        std::vector<uint8_t> record;  // after the image head
        int expectedWidth, expectedHeight;
    };
    std::vector<uint8_t> undeciphered = Int(65536);
    const std::vector<uint8_t> s = Int(65536);
    undeciphered.insert(undeciphered.end(), s.begin(), s.end());
    // Plain and stored length both 65,536, then that many filler bytes, which do not decipher.
    undeciphered.resize(8 + 65536, 0x5A);
    auto jpegRecord = [&](int32_t plain) {
        ClipWriter w;
        w.AddJpegData(1, 1, jpeg, plain);
        const std::vector<uint8_t> whole = w.Bytes();
        // Keeps only the record data after the header and image head, so the same data can be
        // given under another width and height.
        return std::vector<uint8_t>(
            whole.begin() + clipfile::kHeaderSize + clipfile::kImageHeadSize, whole.end());
    };
    const Case cases[] = {
        {"800 x 600 over 65,536 bytes that do not decipher", 800, 600, undeciphered, 1, 1},
        {"more pixels than stored bytes, wrong plain length", 64, 64, jpegRecord(jpegStored + 1), 1,
         1},
        {"no more pixels than stored bytes", 8, 8, jpegRecord(jpegStored + 1), 8, 8},
    };
    for (const Case& c : cases) {
        ClipWriter writer;
        writer.AddRecord(c.width, c.height, clipfile::kKindJpeg, c.record);
        writer.AddFrame({.image = 0});
        OClip clip;
        ASSERT_TRUE(Load(clip, writer, "undecoded.clp")) << c.name;
        ASSERT_EQ(clip.frameCount, 1) << c.name;
        EXPECT_EQ(clip.Frames()[0]->Width(), c.expectedWidth) << c.name;
        EXPECT_EQ(clip.Frames()[0]->Height(), c.expectedHeight) << c.name;
        // Whatever size the image ends up with, an undecoded record is white.
        EXPECT_EQ(clip.Frames()[0]->GetPixel(0, 0), 0xFFFFFF) << c.name;
    }
}

// What the decoder can make of a few bytes has no bound of its own, so the JPEG pictures of a
// file are bounded by what the window shows at once, and only the bytes up to a picture's end
// marker count as the bytes that carry it.
TEST(ClipFileJpeg, PicturesAreBoundedByTheWindowAndTheBytesTheDecoderReads)
{
    struct Record {
        int32_t width, height;
        std::vector<uint8_t> jpeg;
    };
    auto carried = [](int32_t w, int32_t h) {
        // Each picture is padded to exactly the bytes that may carry its own pixel count.
        return Record{w, h, Carried(CheapJpeg(w, h), int64_t{w} * h)};
    };
    const int64_t window = 800 * 600;
    const std::vector<uint8_t> windowJpeg = CheapJpeg(800, 600);
    // Without this the window case would not test the padding at all.
    ASSERT_LT(windowJpeg.size(), BytesToCarry(window)) << "the picture needs its padding";
    struct Case {
        const char* name;
        std::vector<Record> records;
        bool loads;
    };
    const Case cases[] = {
        {"the window's pixels", {carried(800, 600)}, true},
        {"one row more", {carried(800, 601)}, false},
        {"two halves of the window", {carried(800, 300), carried(800, 300)}, true},
        {"two halves and one pixel", {carried(800, 300), carried(800, 300), carried(1, 1)}, false},
        {"the window's pixels padded after the end marker",
         {{800, 600, Padded(windowJpeg, window)}},
         false},
    };
    for (const Case& c : cases) {
        ClipWriter writer;
        for (const Record& r : c.records)
            writer.AddJpegData(r.width, r.height, r.jpeg);
        OClip clip;
        // Captured only to keep the decoder's warnings out of the log; the text is not checked.
        testing::internal::CaptureStderr();
        const bool loaded = Load(clip, writer, "bounded.clp");
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, c.loads) << c.name;
        // Pixels are checked only when the file was expected to load and did.
        if (!loaded || !c.loads)
            continue;
        ASSERT_EQ(clip.frameCount, static_cast<int>(c.records.size())) << c.name;
        for (size_t i = 0; i < c.records.size(); ++i) {
            EXPECT_EQ(clip.Frames()[i]->Width(), c.records[i].width) << c.name;
            EXPECT_EQ(clip.Frames()[i]->Height(), c.records[i].height) << c.name;
            // Pixel (7, 7) lies inside every picture that loads here.
            ExpectClose(clip.Frames()[i]->GetPixel(7, 7), 0x336699, 4);
        }
    }
}

TEST(ClipFileJpeg, DataThatIsNoJpegLeavesTheImageAndTheLoadGoesOn)
{
    ClipWriter writer;
    writer.AddJpegData(3, 3, std::vector<uint8_t>(40, 0x11));
    writer.AddRaw(Gradient(2, 2));
    OClip clip;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Load(clip, writer, "not-jpeg.clp"));
    // The decoder's complaint reaches stderr even though the load succeeds.
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(clip.frameCount, 2);
    EXPECT_EQ(clip.Frames()[0]->GetPixel(0, 0), 0xFFFFFF);
}

// Each scan is decoded over the whole picture, however few its bytes: a picture past the cap
// on scans is given up, white as any picture that does not decode, and the load goes on.
TEST(ClipFileJpeg, APictureOfMoreScansThanTheCapIsWhiteAndTheLoadGoesOn)
{
    auto withScans = [](int scans) {
        // Three scans of its own, one for each component.
        clipwriter::JpegCoding coding{.arithmetic = true, .scanPerComponent = true};
        // Three scans come from encoding per component, so the empty scans bring the total to
        // `scans`.
        coding.emptyScans = scans - 3;
        return clipwriter::EncodeJpeg(Picture::Filled(16, 16, 0x336699), coding);
    };
    ClipWriter writer;
    // At the cap, over it by one, and far over it: only the first decodes.
    writer.AddJpegData(16, 16, withScans(kMaxJpegScans));
    writer.AddJpegData(16, 16, withScans(kMaxJpegScans + 1));
    writer.AddJpegData(16, 16, withScans(5000));
    writer.AddRaw(Gradient(2, 2));
    OClip clip;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Load(clip, writer, "jpeg-scans.clp"));
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("more than " + std::to_string(kMaxJpegScans) + " scans"),
              std::string::npos)
        << messages;
    ASSERT_EQ(clip.frameCount, 4);
    // A picture with exactly kMaxJpegScans scans is decoded, not white.
    EXPECT_NE(clip.Frames()[0]->GetPixel(8, 8), 0xFFFFFF) << "decoded at the cap";
    for (int i : {1, 2}) {
        EXPECT_EQ(clip.Frames()[i]->Width(), 16);
        EXPECT_EQ(clip.Frames()[i]->GetPixel(8, 8), 0xFFFFFF) << i;
    }
    ExpectPicture(*clip.Frames()[3], Gradient(2, 2));
}

// A picture costs the decoder its padded MCUs for every scan, not the pixels it declares: one a
// pixel wide and 8,192 high, its first component sampled 4 x 2 (ten blocks an MCU of 32 x 16
// pixels), decodes 327,680 samples a scan for its 8,192 pixels. Of four such pictures of 32
// scans a file's work takes two, and a restart after every MCU doubles what a scan costs; the
// pictures past the work are white and the load goes on.
TEST(ClipFileJpeg, AFilesDecodingIsBoundedByPaddedAreaScansAndRestarts)
{
    struct Case {
        const char* name;
        int restartInterval;
        int decoded;
    };
    // A restart after every MCU halves how many of the four pictures fit in the file's decoding
    // work.
    const Case cases[] = {{"no restarts", 0, 2}, {"a restart every MCU", 1, 1}};
    for (const Case& c : cases) {
        const clipwriter::JpegCoding coding{.arithmetic = true,
                                            .scanPerComponent = true,
                                            .emptyScans = kMaxJpegScans - 3,
                                            .lumaH = 4,
                                            .lumaV = 2,
                                            .restartInterval = c.restartInterval};
        // The same encoded bytes go into all four records, so each picture costs the same.
        const std::vector<uint8_t> jpeg =
            clipwriter::EncodeJpeg(Picture::Filled(1, 8192, 0x336699), coding);
        ClipWriter writer;
        for (int i = 0; i < 4; ++i)
            writer.AddJpegData(1, 8192, jpeg);
        OClip clip;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(Load(clip, writer, "thin.clp")) << c.name;
        const std::string messages = testing::internal::GetCapturedStderr();
        // The message shows the pictures were given up for the file's decoding work, not for some
        // other reason.
        EXPECT_NE(messages.find("more decoding"), std::string::npos) << c.name << messages;
        ASSERT_EQ(clip.frameCount, 4) << c.name;
        for (int i = 0; i < 4; ++i) {
            const OBitmap& frame = *clip.Frames()[i];
            if (i < c.decoded) {
                EXPECT_EQ(frame.Height(), 8192) << c.name << " " << i;
                // Row 4000 is well inside the picture, so a decoded frame shows the fill colour
                // there, not white.
                EXPECT_NE(frame.GetPixel(0, 4000), 0xFFFFFF) << c.name << " " << i;
            } else {
                EXPECT_EQ(frame.GetPixel(0, 0), 0xFFFFFF) << c.name << " " << i;
            }
        }
    }
}

// Each bound holds at its value and refuses the file one past it: the file's bytes (refused
// unread), a JPEG record's data (refused before it is read or deciphered), the animations and
// the frames of all of them together.
TEST(ClipFileReader, AFileItsJpegRecordsAnimationsAndFramesAreBounded)
{
    auto ofBytes = [](int64_t size) {
        ClipWriter w;
        w.AddRaw(Picture::Filled(1, 1, 0));
        std::vector<uint8_t> b = w.Bytes();
        // Zeros appended after the records; the file size alone is what is tested.
        b.resize(static_cast<size_t>(size), 0);  // after the records: read by nobody
        return b;
    };
    // The stored length equals the bytes present, so only the size bound can refuse the record.
    auto ofRecord = [](int32_t stored) { return Jpeg(4, stored, static_cast<size_t>(stored)); };
    auto ofAnimations = [](int count) {
        ClipWriter w;
        w.AddRaw(Picture::Filled(1, 1, 0));
        for (int a = 0; a < count; ++a)
            w.AddAnimation();
        return w.Bytes();
    };
    auto ofFrames = [](int count) {
        ClipWriter w;
        w.AddRaw(Picture::Filled(1, 1, 0));
        const int first = w.AddAnimation();
        const int second = w.AddAnimation();
        for (int f = 0; f < count; ++f)
            w.AddFrame(f < count / 2 ? first : second, {.image = 0});
        return w.Bytes();
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> atTheBound, pastIt;
    };
    // Each case pairs a file at the limit with one just past it, so an off-by-one error in either
    // direction fails.
    const Case cases[] = {
        {"file bytes", ofBytes(clipfile::kMaxFileBytes), ofBytes(clipfile::kMaxFileBytes + 1)},
        {"JPEG record bytes", ofRecord(clipfile::kMaxJpegRecordBytes),
         ofRecord(clipfile::kMaxJpegRecordBytes + 1)},
        {"animations", ofAnimations(clipfile::kMaxAnimations),
         ofAnimations(clipfile::kMaxAnimations + 1)},
        {"frames", ofFrames(clipfile::kMaxFrames), ofFrames(clipfile::kMaxFrames + 1)},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(LoadBytes(c.atTheBound, "at-the-bound.clp")) << c.name;
        EXPECT_FALSE(LoadBytes(c.pastIt, "past-the-bound.clp")) << c.name;
        testing::internal::GetCapturedStderr();
    }
}

TEST(JpegDecoder, TruncatedDataWarnsAndDecodesWhatThereIs)
{
    // Noise keeps most bytes in coded data, so half the file ends inside the scan rather than
    // inside the tables.
    const std::vector<uint8_t> jpeg = clipwriter::EncodeJpeg(Noise(64, 64));
    OBitmap image;
    testing::internal::CaptureStderr();
    // Truncated data still succeeds: libjpeg warns and fills the rest of the picture.
    EXPECT_TRUE(LoadJpegToBitmap(&image, jpeg.data(), static_cast<int>(jpeg.size()) / 2));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Premature end of JPEG file"),
              std::string::npos);
    EXPECT_EQ(image.Width(), 64);
}

TEST(JpegDecoder, EmptyDataFails)
{
    OBitmap image(2, 2);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadJpegToBitmap(&image, nullptr, 0));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Empty input file"), std::string::npos);
    // A failed decode leaves the bitmap at its earlier size.
    EXPECT_EQ(image.Width(), 2);
}

// Drives the memory source the way libjpeg does, outside a decode.
class JpegMemorySourceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // libjpeg needs the error manager in place before jpeg_create_decompress; the exit
        // replaces the standard one so an error does not end the process.
        cinfo.err = jpeg_std_error(&jerr.pub);
        jerr.pub.error_exit = JpegErrorExit;
        jpeg_create_decompress(&cinfo);
    }
    void TearDown() override { jpeg_destroy_decompress(&cinfo); }

    jpeg_decompress_struct cinfo;
    JpegErrorManager jerr;
};

TEST_F(JpegMemorySourceTest, FeedsBlocksThenAnEndMarkerWithAWarning)
{
    // Five thousand bytes is one 4096-byte block plus 904 more, so reads must cross a block
    // boundary.
    std::vector<uint8_t> data(5000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    jpeg_memory_src(&cinfo, data.data(), static_cast<int>(data.size()));
    jpeg_source_mgr* src = cinfo.src;
    src->init_source(&cinfo);
    ASSERT_TRUE(src->fill_input_buffer(&cinfo));
    EXPECT_EQ(src->bytes_in_buffer, 4096u);
    // Skipping past the 4096 buffered bytes loads the next block of 904 and drops 4 of it, leaving
    // 900 starting at data[4100].
    src->skip_input_data(&cinfo, 4100);
    EXPECT_EQ(src->bytes_in_buffer, 900u);
    EXPECT_EQ(src->next_input_byte[0], data[4100]);
    src->skip_input_data(&cinfo, 900);
    testing::internal::CaptureStderr();
    // With the data used up, the source supplies an end marker instead of failing, and counts a
    // warning.
    ASSERT_TRUE(src->fill_input_buffer(&cinfo));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(src->bytes_in_buffer, 2u);
    EXPECT_EQ(src->next_input_byte[0], 0xFF);
    EXPECT_EQ(src->next_input_byte[1], 0xD9);
    EXPECT_EQ(jerr.pub.num_warnings, 1);

    // The source and its buffer are kept for the next block.
    jpeg_memory_src(&cinfo, data.data(), 3);
    EXPECT_EQ(cinfo.src, src);
}

// A small file of every record kind: every proper prefix is refused, and no single-byte change
// makes the reader crash or read outside its buffers (this runs under the sanitizers too).
class ClipFileSweep : public testing::Test {
protected:
    // Two animations mixing raw, alpha and JPEG images, with actions, parameters, an offset and a
    // kept key, so every record kind and field appears.
    static std::vector<uint8_t> SmallFile()
    {
        Picture withAlpha = Gradient(2, 3);
        withAlpha.alpha = {0, 1, 2, 3, 4, 255};
        ClipWriter writer;
        writer.AddRaw(Gradient(2, 2));
        writer.AddWithAlpha(withAlpha);
        writer.AddJpeg(Gradient(8, 8), 50);
        writer.AddAnimation();
        writer.AddFrame({.image = 0, .action = 3, .param1 = 1, .param2 = -1});
        writer.AddFrame({.image = 2});
        writer.AddAnimation();
        writer.AddFrame({.offsetX = 2, .image = 1, .colourKey = -2});
        writer.AddFrame({.image = 0, .action = 2});
        return writer.Bytes();
    }
};

TEST_F(ClipFileSweep, EveryProperPrefixIsRefused)
{
    const std::vector<uint8_t> bytes = SmallFile();
    // The whole file must load, or the prefix checks would prove nothing.
    ASSERT_TRUE(LoadBytes(bytes, "sweep.clp"));
    // Every length from zero to one less than the full size is tried.
    for (size_t n = 0; n < bytes.size(); ++n)
        ASSERT_FALSE(
            LoadBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n), "prefix.clp"))
            << n;
}

TEST_F(ClipFileSweep, SingleByteChangesNeverCrash)
{
    const std::vector<uint8_t> bytes = SmallFile();
    testing::internal::CaptureStderr();
    int loaded = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Flipping the low bit, the high bit and all bits of each byte covers small and large
        // value changes.
        for (uint8_t change : {0x01, 0x80, 0xFF}) {
            std::vector<uint8_t> damaged = bytes;
            damaged[i] ^= change;
            loaded += LoadBytes(damaged, "changed.clp") ? 1 : 0;
        }
    }
    testing::internal::GetCapturedStderr();
    // Only crashes and out-of-bounds reads fail this test; whether a single change loads or not is
    // not checked.
    EXPECT_GT(loaded, 0) << "changes to pixels and parameters still load";
}

}  // namespace
