#pragma once
// Layout of clip files, shared by the reader (OClip::LoadFromFile) and the clip writer.
// Little-endian signed 32-bit numbers throughout, no padding, no end marker.

#include <cstdint>

namespace clipfile {

inline constexpr char kMagic[12] = {'z', 'e', 'l', 't', 'r', 'a', 'c', 'k', ' ', 'c', 'l', 'p'};
inline constexpr int kHeaderSize = 28;       // magic, image count, animation count, 8 reserved
inline constexpr int kImageHeadSize = 12;    // width, height, kind
inline constexpr int kFrameRecordSize = 28;  // offsets, image, key, action, two parameters
inline constexpr int kMaxImages = 1000;
// A file's bytes, animations and frames (all its animations' together): far above the shipped
// files (at most 480 KB, 10 animations and 110 frames), and low enough that no file of small
// records (a frame record is 28 bytes, an empty animation 4) makes the reader build a clip or a
// frame for each of millions of them.
inline constexpr int64_t kMaxFileBytes = int64_t{8} << 20;
inline constexpr int kMaxAnimations = 256;
inline constexpr int kMaxFrames = 4096;
// A JPEG record's data, checked before it is read or deciphered: the shipped ones take at most
// 41 KB, and the window's pixels as a picture of the best quality take some 700 KB.
inline constexpr int32_t kMaxJpegRecordBytes = 2 << 20;
inline constexpr int kMaxSide = 8192;
// The pixels of all the images of one file together: as many as one image of the largest size.
// Raw pixels are carried by the file's own bytes, three or four a pixel.
inline constexpr int64_t kMaxFilePixels = int64_t{kMaxSide} * kMaxSide;
// The JPEG pictures of one file together: as many pixels as the program's 800 x 600 window shows
// at once. The decoder makes a picture of any size out of a few hundred bytes (arithmetic
// coding needs far less than a bit per block, and data that runs out is decoded as zeros), so
// no count of bytes bounds what a JPEG costs; this does, whatever its coding.
inline constexpr int64_t kMaxFileJpegPixels = 800 * 600;
// A JPEG record may declare no more than this many pixels per byte of its data up to its end
// marker (the bytes the decoder reads); the pictures we make hold about 20.
inline constexpr int64_t kMaxJpegPixelsPerByte = 1024;
// The decoding work of the JPEG pictures of one file together, in samples decoded (JpegWork in
// engine/Jpeg.h): a picture's padded samples for each scan and for its output, and its restarts.
// Sixteen passes over the window's pixels in full colour: an 800 x 600 picture of 15 scans. The
// shipped files take at most 1,459,200 (an 800 x 600 picture of one scan, its colour sampled
// 2 x 2; scripts/measure/clip-work.cpp).
inline constexpr int64_t kMaxFileJpegWork = int64_t{16} * 3 * 800 * 600;

inline constexpr int32_t kKindRaw = 0;
inline constexpr int32_t kKindAlpha = 4;  // 5 and 6 are read the same way
inline constexpr int32_t kKindJpeg = 10;

// Colour key of a frame record: 0 to 0xFFFFFF a colour, -1 or above 0xFFFFFF the image's
// top-left colour, any other negative value no key.
inline constexpr int32_t kKeyTopLeft = -1;
inline constexpr int32_t kKeyNone = -2;

constexpr bool IsAlphaKind(int32_t kind)
{
    return kind >= 4 && kind <= 6;
}

}  // namespace clipfile
