#pragma once

#include <cstdint>
#include <limits>

class OBitmap;

// The most scans a picture may have. An ordinary progressive picture has about ten; each scan
// is decoded over the whole picture however few bytes it takes (an empty arithmetic-coded scan
// takes ten), so more would let a few kilobytes cost seconds. A few times the ordinary keeps
// every picture a start loads to a small part of a second.
constexpr int kMaxJpegScans = 32;

// Decodes one JPEG held in memory into the image, re-created at the JPEG's size. False when
// libjpeg rejects the data or finds more than kMaxJpegScans scans (the image then keeps what
// was decoded before the error), when its header declares more than maxPixels pixels or when
// the picture does not come out as 24-bit colour (in both cases the image is left as it was).
bool LoadJpegToBitmap(OBitmap* image, const void* data, int size,
                      int64_t maxPixels = std::numeric_limits<int64_t>::max());

// How many of the bytes the decoder reads: those up to and including the first end-of-image
// marker, found as the decoder finds it (passing over marker segments by their length and over
// coded data, where 0xFF is followed by 0 or a restart marker); all of them without one.
int JpegReadLength(const void* data, int size);
