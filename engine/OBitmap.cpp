#include "engine/OBitmap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Inclusive pixel span of an area, in image coordinates.
struct Span {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool Empty() const { return right < left || bottom < top; }
};

// The part of a w x h image that a rectangle (right and bottom exclusive) covers;
// null means the whole image. Sums go through 64 bits so that extreme rectangles
// clip instead of overflowing.
Span ClampRect(const tagRECT* rect, int w, int h) {
    if (!rect) return {0, 0, w - 1, h - 1};
    return {std::max(0, rect->left), std::max(0, rect->top),
            static_cast<int>(std::min<int64_t>(w - 1, int64_t{rect->right} - 1)),
            static_cast<int>(std::min<int64_t>(h - 1, int64_t{rect->bottom} - 1))};
}

// Moves a source span by (dx, dy) and clips it to a w x h destination.
Span PlaceSpan(const Span& s, int64_t dx, int64_t dy, int w, int h) {
    Span d;
    d.left = static_cast<int>(std::max<int64_t>(0, s.left + dx));
    d.right = static_cast<int>(std::min<int64_t>(w - 1, s.right + dx));
    d.top = static_cast<int>(std::max<int64_t>(0, s.top + dy));
    d.bottom = static_cast<int>(std::min<int64_t>(h - 1, s.bottom + dy));
    return d;
}

inline int ColourAt(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16); }

inline void PutColour(uint8_t* p, int colour) {
    p[0] = static_cast<uint8_t>(colour);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour >> 16);
}

// d := s + floor((d - s) * a / 256): a/256 of the destination shows through. The
// shift of a negative product rounds towards minus infinity, which keeps the result
// between s and d. At 0 the source replaces the destination and at 256 the destination
// stays as it is, so every drawing mode is this one mix with a weight chosen per pixel,
// and the row loops need no branch the vectoriser would stop at.
inline uint8_t Mix(uint8_t d, uint8_t s, int a) { return static_cast<uint8_t>(s + (((d - s) * a) >> 8)); }

constexpr int kKeep = 256;

// An alpha with its offset (a negative sum wraps to large): 0 opaque, 255 and beyond hidden.
inline int ShowThrough(uint32_t k) { return k < 255 ? static_cast<int>(k) : kKeep; }

inline void MixPixel(uint8_t* d, const uint8_t* s, int a) {
    for (int c = 0; c < 3; ++c) d[c] = Mix(d[c], s[c], a);
}

// No pixel holds a colour outside 24 bits, so such a key lets every pixel through.
bool KeyCanMatch(int key) { return key >= 0 && key <= 0xFFFFFF; }

// Mixes n pixels of s into d, pixel i with weight(i), a chunk at a time: the weights are
// spread over the bytes first, so that the mix itself is a plain loop over bytes.
template <class Weight>
void MixRow(uint8_t* d, const uint8_t* s, int n, Weight weight) {
    constexpr int kChunk = 64;
    int16_t spread[3 * kChunk];
    for (int start = 0; start < n; start += kChunk) {
        const int m = std::min(kChunk, n - start);
        for (int i = 0; i < m; ++i) spread[3 * i] = spread[3 * i + 1] = spread[3 * i + 2] = static_cast<int16_t>(weight(start + i));
        uint8_t* dc = d + 3 * start;
        const uint8_t* sc = s + 3 * start;
        for (int b = 0; b < 3 * m; ++b) dc[b] = Mix(dc[b], sc[b], spread[b]);
    }
}

// Mixes n pixels of s into d with one weight, where the source pixel is not the key; the
// key pixels leave d as it is. Which pixels are keyed is spread over their bytes first as a
// byte mask, so that the mix and the choice are plain loops over bytes.
__attribute__((target_clones("avx2", "default")))
void KeyedMixRow(uint8_t* d, const uint8_t* s, int n, int key, int alpha) {
    constexpr int kChunk = 64;
    uint8_t keyed[3 * kChunk];
    for (int start = 0; start < n; start += kChunk) {
        const int m = std::min(kChunk, n - start);
        const uint8_t* sc = s + 3 * start;
        for (int i = 0; i < m; ++i) keyed[3 * i] = keyed[3 * i + 1] = keyed[3 * i + 2] = ColourAt(sc + 3 * i) == key;
        uint8_t* dc = d + 3 * start;
        for (int b = 0; b < 3 * m; ++b) {
            const uint8_t mixed = Mix(dc[b], sc[b], alpha);
            dc[b] = keyed[b] ? dc[b] : mixed;
        }
    }
}

// One row operation per drawing mode, so the mode test happens once per call.
struct AlphaRows {
    uint32_t offset;
    void operator()(uint8_t* d, const uint8_t* s, const uint8_t* a, int n) const {
        MixRow(d, s, n, [a, this](int i) { return ShowThrough(a[i] + offset); });
    }
};

struct KeyedRows {
    int key;
    void operator()(uint8_t* d, const uint8_t* s, const uint8_t*, int n) const {
        if (!KeyCanMatch(key)) {
            std::memmove(d, s, static_cast<size_t>(n) * 3);
            return;
        }
        KeyedMixRow(d, s, n, key, 0);
    }
};

struct KeyedBlendRows {
    int key, alpha;
    void operator()(uint8_t* d, const uint8_t* s, const uint8_t*, int n) const { KeyedMixRow(d, s, n, key, alpha); }
};

struct SilhouetteRows {
    int key;
    uint8_t colour[3];
    void operator()(uint8_t* d, const uint8_t* s, const uint8_t*, int n) const {
        for (int i = 0; i < n; ++i) MixPixel(d + 3 * i, colour, ColourAt(s + 3 * i) != key ? 0 : kKeep);
    }
};

// Walks the destination span in memory order (bottom row first) with the matching
// source pixels, source pixel (sx, sy) landing on (sx + dx, sy + dy).
template <class Rows>
void WalkRows(const OBitmapPixels& dst, const OBitmapPixels& src, const Span& d, int dx, int dy,
              const Rows& rows) {
    const int n = d.right - d.left + 1;
    const int sx = d.left - dx;
    for (int y = d.bottom; y >= d.top; --y) {
        const int sm = src.height - 1 - (y - dy);   // source memory row
        uint8_t* dp = dst.bits + static_cast<size_t>(dst.height - 1 - y) * dst.stride + d.left * 3;
        const uint8_t* sp = src.bits + static_cast<size_t>(sm) * src.stride + sx * 3;
        const uint8_t* ap = src.alpha ? src.alpha + static_cast<size_t>(sm) * src.width + sx : nullptr;
        rows(dp, sp, ap, n);
    }
}

// Releases one holder's share of a record; the last holder frees the memory.
void ReleaseRecord(OBitmapPixels* p) {
    if (!p) return;
    if (p->users > 0) {
        --p->users;
        return;
    }
    delete[] p->bits;
    delete[] p->alpha;
    delete p;
}

size_t AlphaSize(const OBitmapPixels& p) {
    return static_cast<size_t>(p.width) * (p.height + 1) + 1;
}

// Bilinear weights of a sub-pixel position, worked out once per call.
struct SmoothWeights {
    int ix = 0, iy = 0;
    int16_t w[4] = {0, 0, 0, 0};   // for (c, r), (c + 1, r), (c, r - 1), (c + 1, r - 1)
};

SmoothWeights WeightsAt(double x, double y) {
    SmoothWeights sw;
    sw.ix = static_cast<int>(x);
    sw.iy = static_cast<int>(y);
    double fx = x - sw.ix + (x < 0 ? 1 : 0);
    double fy = y - sw.iy + (y < 0 ? 1 : 0);
    sw.w[0] = static_cast<int16_t>(fx * (1 - fy) * 256);
    sw.w[1] = static_cast<int16_t>((1 - fx) * (1 - fy) * 256);
    sw.w[2] = static_cast<int16_t>(fx * fy * 256);
    sw.w[3] = static_cast<int16_t>((1 - fx) * fy * 256);
    return sw;
}

// Where DrawSmooth puts an image drawn at (x, y); false where nothing can show. A negative
// position is moved one pixel further out before the weights are taken.
bool SmoothPlace(double x, double y, SmoothWeights& sw) {
    if (x < 0) x -= 1;
    if (y < 0) y -= 1;
    // Far off to the left or above nothing can show; this also keeps the
    // truncation to int defined (and refuses NaN). Far off to the right or below, the
    // caller's edge test refuses it; the cap only keeps the truncation defined.
    if (!(x > INT_MIN / 2 && y > INT_MIN / 2)) return false;
    sw = WeightsAt(std::min(x, double{INT_MAX / 2}), std::min(y, double{INT_MAX / 2}));
    return true;
}

// Stands in for a neighbour beyond the right edge: black and fully transparent.
const uint8_t kOutside[3] = {0, 0, 0};
constexpr int kOutsideAlpha = 255;

// One pixel of DrawSmooth from its four neighbours p[0] (c, r), p[1] (c + 1, r), p[2]
// (c, r - 1) and p[3] (c + 1, r - 1).
inline void SmoothPixel(uint8_t* d, const uint8_t* const p[4], const int a[4], const int16_t* w, uint32_t offset) {
    const uint32_t k = (((a[0] * w[0] + a[1] * w[1] + a[2] * w[2] + a[3] * w[3]) >> 8) & 0xFF) + offset;
    uint8_t s[3];
    for (int ch = 0; ch < 3; ++ch)
        s[ch] = static_cast<uint8_t>((p[0][ch] * w[0] + p[1][ch] * w[1] + p[2][ch] * w[2] + p[3][ch] * w[3]) >> 8);
    MixPixel(d, s, ShowThrough(k));
}

// The bilinear blend of four bytes; exact in 16 bits as long as the weights add up to 256 or less.
inline uint16_t Blend(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3, const int16_t* w) {
    return static_cast<uint16_t>(static_cast<uint16_t>(p0 * w[0] + p1 * w[1] + p2 * w[2] + p3 * w[3]) >> 8);
}

// The pixels of a DrawSmooth row that have a right neighbour, as SmoothPixel makes them,
// a chunk at a time: the weights first, then each byte's blend of its four neighbours, then
// the mix, each a plain loop the vectoriser takes.
__attribute__((target_clones("avx2", "default")))
void SmoothInside(uint8_t* d, const uint8_t* row, const uint8_t* up, const uint8_t* arow, const uint8_t* aup,
                  int n, const int16_t* w, uint32_t offset) {
    constexpr int kChunk = 64;
    int16_t spread[3 * kChunk];
    uint8_t s[3 * kChunk];
    for (int start = 0; start < n; start += kChunk) {
        const int m = std::min(kChunk, n - start);
        const uint8_t* a0 = arow + start;
        const uint8_t* a1 = aup + start;
        // The four weights add up to at most 256, so a blend of bytes stays below 65536.
        for (int i = 0; i < m; ++i) {
            const uint32_t k = (Blend(a0[i], a0[i + 1], a1[i], a1[i + 1], w) & 0xFF) + offset;
            spread[3 * i] = spread[3 * i + 1] = spread[3 * i + 2] = static_cast<int16_t>(ShowThrough(k));
        }
        const uint8_t* p0 = row + 3 * start;
        const uint8_t* p1 = up + 3 * start;
        for (int b = 0; b < 3 * m; ++b)
            s[b] = static_cast<uint8_t>(Blend(p0[b], p0[b + 3], p1[b], p1[b + 3], w));
        uint8_t* dc = d + 3 * start;
        for (int b = 0; b < 3 * m; ++b) dc[b] = Mix(dc[b], s[b], spread[b]);
    }
}

// One destination row of DrawSmooth. Source row r - 1 of image row 0 is the spare
// row, which is black with alpha 255 by construction. Only the last column has no right
// neighbour; it is done on its own so the others need no test.
void SmoothRow(uint8_t* d, const OBitmapPixels& src, int r, int c0, int n, const int16_t* w,
               uint32_t offset) {
    const uint8_t* row = src.bits + static_cast<size_t>(src.height - 1 - r) * src.stride;
    const uint8_t* up = row + src.stride;
    const uint8_t* arow = src.alpha + static_cast<size_t>(src.height - 1 - r) * src.width;
    const uint8_t* aup = arow + src.width;
    const int inside = std::clamp(src.width - 1 - c0, 0, n);
    SmoothInside(d, row + c0 * 3, up + c0 * 3, arow + c0, aup + c0, inside, w, offset);
    for (int i = inside, c = c0 + inside; i < n; ++i, ++c) {
        const uint8_t* p[4] = {row + c * 3, kOutside, up + c * 3, kOutside};
        const int a[4] = {arow[c], kOutsideAlpha, aup[c], kOutsideAlpha};
        SmoothPixel(d + 3 * i, p, a, w, offset);
    }
}

}  // namespace

OBitmap::OBitmap() { Reset(); }

OBitmap::OBitmap(int width, int height) {
    Reset();
    Create(width, height, -1);
}

OBitmap::OBitmap(const OBitmap& source) {
    Reset();
    ShareFrom(&source);
}

OBitmap::~OBitmap() { Release(); }

void OBitmap::Release() {
    ReleaseRecord(pixels);
    pixels = nullptr;
}

void OBitmap::Reset() {
    Release();
    offsetX = offsetY = 0;
    fillColour = 0xFFFFFF;
    alphaOffset = 0;
    frameAction = actionParam1 = actionParam2 = 0;
    colourKey = -1;
    pixels = new OBitmapPixels;
}

bool OBitmap::Create(int width, int height, int fill) {
    Release();
    pixels = new OBitmapPixels;
    if (width < 1 || height < 1) return false;
    // Offsets into the pixels are computed in int by every user of the layout.
    const int64_t stride = ((int64_t{width} * 24 + 31) & ~int64_t{31}) / 8;
    const int64_t size = stride * (int64_t{height} + 1);
    if (size > INT_MAX || int64_t{width} * (int64_t{height} + 1) + 1 > INT_MAX) return false;
    // Written once: the fill covers the pixels, and only the row ends and the spare row
    // after the last are zeroed.
    uint8_t* bits = new (std::nothrow) uint8_t[size];
    if (!bits) return false;
    pixels->bits = bits;
    pixels->width = width;
    pixels->height = height;
    pixels->stride = static_cast<int>(stride);
    if (fill != -1) fillColour = fill;
    Fill(nullptr);
    const size_t used = static_cast<size_t>(width) * 3;
    for (int row = 0; row < height; ++row)
        std::memset(bits + static_cast<size_t>(row) * stride + used, 0, static_cast<size_t>(stride) - used);
    std::memset(bits + static_cast<size_t>(height) * stride, 0, static_cast<size_t>(stride));
    return true;
}

void OBitmap::Fill(const tagRECT* rect) {
    if (!HasPixels()) return;
    const Span s = ClampRect(rect, pixels->width, pixels->height);
    if (s.Empty()) return;
    // Fill one row's span, then copy it to the others.
    uint8_t* first = Row(s.top) + s.left * 3;
    const size_t bytes = static_cast<size_t>(s.right - s.left + 1) * 3;
    for (size_t i = 0; i < bytes; i += 3) PutColour(first + i, fillColour);
    for (int y = s.top + 1; y <= s.bottom; ++y) std::memcpy(Row(y) + s.left * 3, first, bytes);
}

void OBitmap::SetColorKey(int colour) {
    if (colour != -1) {
        colourKey = colour;
        return;
    }
    colourKey = HasPixels() ? GetPixel(0, 0) : -1;
}

bool OBitmap::ShareFrom(const OBitmap* source) {
    if (!source) return false;
    if (source->pixels != pixels) {
        // Take the new share before letting go of the old one: the source may hold
        // the last other reference to what we release.
        OBitmapPixels* taken = source->pixels;
        if (taken) ++taken->users;
        Release();
        pixels = taken ? taken : new OBitmapPixels;
    }
    offsetX = source->offsetX;
    offsetY = source->offsetY;
    alphaOffset = source->alphaOffset;
    colourKey = source->colourKey;
    return true;
}

void OBitmap::FreeAlpha() {
    if (!pixels) return;
    delete[] pixels->alpha;
    pixels->alpha = nullptr;
}

uint8_t* OBitmap::CreateAlpha() {
    if (!HasPixels()) return nullptr;
    FreeAlpha();
    const size_t n = AlphaSize(*pixels);
    pixels->alpha = new uint8_t[n];
    std::memset(pixels->alpha, 255, n);
    return pixels->alpha;
}

uint8_t* OBitmap::Bits() {
    // Drawing is all in software for now, so nothing is pending to flush.
    return pixels ? pixels->bits : nullptr;
}

void OBitmap::Draw(const OBitmap* source, int x, int y, const tagRECT* rect) {
    if (!source || !source->HasPixels() || !HasPixels()) return;
    if (pixels->width <= x || pixels->height <= y) return;
    const OBitmapPixels& src = *source->pixels;
    const Span s = ClampRect(rect, src.width, src.height);
    if (s.Empty()) return;
    const Span d = PlaceSpan(s, x, y, pixels->width, pixels->height);
    if (d.Empty()) return;

    const OBitmapPixels& dst = *pixels;
    const uint32_t offset = static_cast<uint32_t>(source->alphaOffset);
    const int key = source->colourKey;
    if (src.alpha) {
        WalkRows(dst, src, d, x, y, AlphaRows{offset});
    } else if (offset == 0) {
        WalkRows(dst, src, d, x, y, KeyedRows{key});
    } else if (offset < 256) {
        WalkRows(dst, src, d, x, y, KeyedBlendRows{key, static_cast<int>(offset)});
    } else {
        SilhouetteRows rows{key, {}};
        PutColour(rows.colour, fillColour);
        WalkRows(dst, src, d, x, y, rows);
    }
}

void OBitmap::DrawSmooth(const OBitmap* source, double x, double y, const tagRECT* rect) {
    if (!source || !source->HasPixels() || !source->HasAlpha() || !HasPixels()) return;
    SmoothWeights sw;
    if (!SmoothPlace(x, y, sw)) return;
    // At or past the right or bottom edge nothing shows (x >= width is ix >= width there).
    if (pixels->width <= sw.ix || pixels->height <= sw.iy) return;

    const OBitmapPixels& src = *source->pixels;
    const Span s = ClampRect(rect, src.width, src.height);
    if (s.Empty()) return;
    const Span d = PlaceSpan(s, sw.ix, sw.iy, pixels->width, pixels->height);
    if (d.Empty()) return;

    const uint32_t offset = static_cast<uint32_t>(source->alphaOffset);
    const int n = d.right - d.left + 1;
    for (int Y = d.bottom; Y >= d.top; --Y)
        SmoothRow(Row(Y) + d.left * 3, src, Y - sw.iy, d.left - sw.ix, n, sw.w, offset);
}

bool OBitmap::SameSmoothPlace(double x0, double y0, double x1, double y1) {
    SmoothWeights a, b;
    const bool showsA = SmoothPlace(x0, y0, a);
    const bool showsB = SmoothPlace(x1, y1, b);
    if (!showsA || !showsB) return showsA == showsB;
    return a.ix == b.ix && a.iy == b.iy && a.w[0] == b.w[0] && a.w[1] == b.w[1] && a.w[2] == b.w[2] &&
           a.w[3] == b.w[3];
}

bool OBitmap::ExtractAlpha(const OBitmap* onWhite) {
    if (!onWhite || !HasPixels() || !onWhite->HasPixels()) return false;
    if (onWhite->Width() != Width() || onWhite->Height() != Height()) return false;
    uint8_t* alpha = CreateAlpha();
    const OBitmapPixels& w = *onWhite->pixels;
    for (int m = 0; m < pixels->height; ++m) {
        uint8_t* b = pixels->bits + static_cast<size_t>(m) * pixels->stride;
        const uint8_t* wp = w.bits + static_cast<size_t>(m) * w.stride;
        uint8_t* ap = alpha + static_cast<size_t>(m) * pixels->width;
        for (int i = 0; i < pixels->width; ++i, b += 3, wp += 3) {
            int a = 255;
            for (int c = 0; c < 3; ++c) a = std::min(a, std::abs(b[c] - wp[c]));
            ap[i] = static_cast<uint8_t>(a);
            if (a == 0 || a == 255) continue;
            // A channel brighter on black than on white would rescale past 255;
            // it saturates rather than wrapping to a dark value.
            for (int c = 0; c < 3; ++c) b[c] = static_cast<uint8_t>(std::min(255, b[c] * 255 / (255 - a)));
        }
    }
    return true;
}

void OBitmap::SmoothFrom(const OBitmap* source) {
    if (!source) return;
    // Hold a share so that smoothing an image into itself (or into one that shares
    // its pixels) still reads the old pixels after Create lets them go.
    const OBitmap held(*source);
    const int sw = held.Width(), sh = held.Height();
    if (!Create(sw + 1, sh + 1, source->fillColour)) return;
    for (int y = 1; y < sh; ++y) {
        const uint8_t* lo = held.Row(y);
        const uint8_t* hi = held.Row(y - 1);
        uint8_t* d = Row(y) + 3;
        for (int x = 1; x < sw; ++x, d += 3)
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<uint8_t>(
                    (lo[(x - 1) * 3 + c] + lo[x * 3 + c] + hi[(x - 1) * 3 + c] + hi[x * 3 + c]) / 4);
    }
}

bool OBitmap::DrawsOpaque() const { return HasPixels() && !HasAlpha() && alphaOffset == 0 && !KeyCanMatch(colourKey); }

int OBitmap::Width() const { return HasPixels() ? pixels->width : 0; }
int OBitmap::Height() const { return HasPixels() ? pixels->height : 0; }
int OBitmap::Stride() const { return HasPixels() ? pixels->stride : 0; }

uint8_t* OBitmap::Row(int y) {
    return const_cast<uint8_t*>(static_cast<const OBitmap*>(this)->Row(y));
}

const uint8_t* OBitmap::Row(int y) const {
    if (!HasPixels() || y < -1 || y >= pixels->height) return nullptr;
    return pixels->bits + static_cast<size_t>(pixels->height - 1 - y) * pixels->stride;
}

uint8_t* OBitmap::AlphaRow(int y) {
    return const_cast<uint8_t*>(static_cast<const OBitmap*>(this)->AlphaRow(y));
}

const uint8_t* OBitmap::AlphaRow(int y) const {
    if (!HasPixels() || !pixels->alpha || y < -1 || y >= pixels->height) return nullptr;
    return pixels->alpha + static_cast<size_t>(pixels->height - 1 - y) * pixels->width;
}

int OBitmap::GetPixel(int x, int y) const {
    if (x < 0 || x >= Width() || y < 0 || y >= Height()) return -1;
    return ColourAt(Row(y) + x * 3);
}

void OBitmap::SetPixel(int x, int y, int colour) {
    if (x < 0 || x >= Width() || y < 0 || y >= Height()) return;
    PutColour(Row(y) + x * 3, colour);
}

int OBitmap::GetAlpha(int x, int y) const {
    if (!HasAlpha() || x < 0 || x >= Width() || y < 0 || y >= Height()) return -1;
    return AlphaRow(y)[x];
}

void OBitmap::SetAlpha(int x, int y, int alpha) {
    if (!HasAlpha() || x < 0 || x >= Width() || y < 0 || y >= Height()) return;
    AlphaRow(y)[x] = static_cast<uint8_t>(alpha);
}
