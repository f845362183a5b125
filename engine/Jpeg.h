#pragma once

#include <cstdint>
#include <limits>

class OBitmap;

// The most scans a picture may have. An ordinary progressive picture has about ten; each scan
// is decoded over the whole picture however few bytes it takes (an empty arithmetic-coded scan
// takes ten), so more would let a few kilobytes cost seconds. A few times the ordinary keeps
// every picture a start loads to a small part of a second.
constexpr int kMaxJpegScans = 32;

// What decoding may still spend on the pictures it is given, in samples decoded. The decoder
// decodes a picture over whole MCUs, up to 32 x 32 pixels of up to ten blocks each, whatever
// the size the picture declares (one a pixel wide decodes a column of MCUs), and every scan over
// the whole of it however few bytes the scan takes: a picture costs its padded samples (every
// component's blocks over the rows and columns of MCUs it takes, 64 samples a block, see
// JpegPaddedSamples) for each scan and once more for its output, and each restart of the
// decoder (at most one a block in each scan) kJpegRestartSamples.
struct JpegWork {
    int64_t left = 0;
};
inline constexpr int64_t kJpegRestartSamples = 64;

// Decodes one JPEG held in memory into the image, re-created at the JPEG's size. False when
// libjpeg rejects the data, finds more than kMaxJpegScans scans or a scan past what work has
// left (the image then keeps what was decoded before the error), when its header declares more
// than maxPixels pixels, when its padded samples and a scan of them take more than work has
// left, or when the picture does not come out as 24-bit colour (in those cases the image is
// left as it was). What the decoding spent is taken off work, whether it succeeds or not.
bool LoadJpegToBitmap(OBitmap* image, const void* data, int size,
                      int64_t maxPixels = std::numeric_limits<int64_t>::max(),
                      JpegWork* work = nullptr);

// How many of the bytes the decoder reads: those up to and including the first end-of-image
// marker, found as the decoder finds it (passing over marker segments by their length and over
// coded data, where 0xFF is followed by 0 or a restart marker); all of them without one.
int JpegReadLength(const void* data, int size);
