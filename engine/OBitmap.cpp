#include "engine/OBitmap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PELLORA_WIDE_LOOPS 1
#endif

namespace {

// Inclusive pixel span of an area, in image coordinates.
struct Span {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool Empty() const { return right < left || bottom < top; }
};

// The part of a w x h image that a rectangle (right and bottom exclusive) covers;
// null means the whole image. Sums go through 64 bits so that extreme rectangles
// clip instead of overflowing.
Span ClampRect(const tagRECT* rect, int w, int h)
{
    if (!rect)
        return {0, 0, w - 1, h - 1};
    return {std::max(0, rect->left), std::max(0, rect->top),
            static_cast<int>(std::min<int64_t>(w - 1, int64_t{rect->right} - 1)),
            static_cast<int>(std::min<int64_t>(h - 1, int64_t{rect->bottom} - 1))};
}

// Moves a source span by (dx, dy) and clips it to a w x h destination.
Span PlaceSpan(const Span& s, int64_t dx, int64_t dy, int w, int h)
{
    Span d;
    d.left = static_cast<int>(std::max<int64_t>(0, s.left + dx));
    d.right = static_cast<int>(std::min<int64_t>(w - 1, s.right + dx));
    d.top = static_cast<int>(std::max<int64_t>(0, s.top + dy));
    d.bottom = static_cast<int>(std::min<int64_t>(h - 1, s.bottom + dy));
    return d;
}

inline int ColourAt(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

inline void PutColour(uint8_t* p, int colour)
{
    p[0] = static_cast<uint8_t>(colour);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour >> 16);
}

// d := s + floor((d - s) * a / 256): a/256 of the destination shows through. The
// shift of a negative product rounds towards minus infinity, which keeps the result
// between s and d. At 0 the source replaces the destination and at 256 the destination
// stays as it is, so every drawing mode is this one mix with a weight chosen per pixel,
// and the row loops need no branch the vectoriser would stop at.
inline uint8_t Mix(uint8_t d, uint8_t s, int a)
{
    return static_cast<uint8_t>(s + (((d - s) * a) >> 8));
}

constexpr int kKeep = 256;

// An alpha with its offset (a negative sum wraps to large): 0 opaque, 255 and beyond hidden.
inline int ShowThrough(uint32_t k)
{
    return k < 255 ? static_cast<int>(k) : kKeep;
}

inline void MixPixel(uint8_t* d, const uint8_t* s, int a)
{
    for (int c = 0; c < 3; ++c)
        d[c] = Mix(d[c], s[c], a);
}

// No pixel holds a colour outside 24 bits, so such a key lets every pixel through.
bool KeyCanMatch(int key)
{
    return key >= 0 && key <= 0xFFFFFF;
}

// Mixes n pixels of s into d, pixel i with weight(i), a chunk at a time: the weights are
// spread over the bytes first, so that the mix itself is a plain loop over bytes.
template <class Weight>
void MixRow(uint8_t* d, const uint8_t* s, int n, Weight weight)
{
    constexpr int kChunk = 64;
    int16_t spread[3 * kChunk];
    for (int start = 0; start < n; start += kChunk) {
        const int m = std::min(kChunk, n - start);
        for (int i = 0; i < m; ++i)
            spread[3 * i] = spread[3 * i + 1] = spread[3 * i + 2] =
                static_cast<int16_t>(weight(start + i));
        uint8_t* dc = d + 3 * start;
        const uint8_t* sc = s + 3 * start;
        for (int b = 0; b < 3 * m; ++b)
            dc[b] = Mix(dc[b], sc[b], spread[b]);
    }
}

bool plainLoopsOnly = false;

#ifdef PELLORA_WIDE_LOOPS

bool UseWideLoops()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has && !plainLoopsOnly;
}

// Sixteen bytes from p in the low lane and sixteen from p + second in the high one.
__attribute__((target("avx2"), always_inline)) inline __m256i LoadLanes(const uint8_t* p,
                                                                        int second)
{
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + second));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// d := s + floor((d - s) * t / 256) in 16-bit lanes, t2 = 2t: (d - s) * 128 fits in 16 bits,
// and the high half of its product with 2t is the floor of (d - s) * t / 256 (t = 256 gives d).
__attribute__((target("avx2"), always_inline)) inline __m256i MixWide(__m256i d, __m256i s,
                                                                      __m256i t2)
{
    const __m256i diff = _mm256_slli_epi16(_mm256_sub_epi16(d, s), 7);
    return _mm256_add_epi16(s, _mm256_mulhi_epi16(diff, t2));
}

// The eight pixels LoadLanes(p, 8) holds (0-3 from byte 0 of the low lane, 4-7 from byte 4
// of the high one), four bytes each, the fourth 0.
__attribute__((target("avx2"), always_inline)) inline __m256i SpreadEight(__m256i lanes)
{
    constexpr char z = -128;
    return _mm256_shuffle_epi8(lanes,
                               _mm256_setr_epi8(0, 1, 2, z, 3, 4, 5, z, 6, 7, 8, z, 9, 10, 11, z, 4,
                                                5, 6, z, 7, 8, 9, z, 10, 11, 12, z, 13, 14, 15, z));
}

// Eight pixels of four bytes back to three each, the 24 bytes stored at d.
__attribute__((target("avx2"), always_inline)) inline void StoreEight(uint8_t* d, __m256i pixels)
{
    constexpr char z = -128;
    const __m256i twelve = _mm256_shuffle_epi8(
        pixels, _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, z, z, z, z, 0, 1, 2, 4, 5,
                                 6, 8, 9, 10, 12, 13, 14, z, z, z, z));
    const __m256i out =
        _mm256_permutevar8x32_epi32(twelve, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(out));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 16), _mm256_extracti128_si256(out, 1));
}

// Eight weights (pixel i in word i), each doubled for MixWide and spread to the four 16-bit
// lanes of its pixel as a widened SpreadEight vector holds them: pixels 0, 1 and 4, 5 in the
// low halves of the lanes (lo), 2, 3 and 6, 7 in the high halves (hi).
struct EightWeights {
    __m256i lo, hi;
};

__attribute__((target("avx2"), always_inline)) inline EightWeights SpreadWeights(__m128i t)
{
    const __m256i t2 = _mm256_broadcastsi128_si256(_mm_slli_epi16(t, 1));
    return {_mm256_shuffle_epi8(t2, _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3,
                                                     8, 9, 8, 9, 8, 9, 8, 9, 10, 11, 10, 11, 10, 11,
                                                     10, 11)),
            _mm256_shuffle_epi8(t2, _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7,
                                                     12, 13, 12, 13, 12, 13, 12, 13, 14, 15, 14, 15,
                                                     14, 15, 14, 15))};
}

// Eight pixels in 16-bit lanes (lo and hi as a widened SpreadEight vector holds them) mixed
// over the eight at d, each lane keeping its doubled weight's share of the destination, and
// stored: 24 bytes are read and written at d.
__attribute__((target("avx2"), always_inline)) inline void
MixOverEight(uint8_t* d, __m256i lo, __m256i hi, __m256i keepLo, __m256i keepHi)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i dest = SpreadEight(LoadLanes(d, 8));
    StoreEight(d, _mm256_packus_epi16(MixWide(_mm256_unpacklo_epi8(dest, zero), lo, keepLo),
                                      MixWide(_mm256_unpackhi_epi8(dest, zero), hi, keepHi)));
}

// Up to eight pixels of a keyed row from s over those at d: the mix of the two with one
// weight (0: the source pixel), or the destination pixel where the source pixel is the key
// or the lane lies at or past `count`. 24 bytes are read at s and d and written at d; the
// bytes of the lanes past `count` are written back as they were read.
__attribute__((target("avx2"), always_inline)) inline void
KeyedEight(uint8_t* d, const uint8_t* s, int count, __m256i key, __m256i alpha2, bool mix)
{
    const __m256i src = SpreadEight(LoadLanes(s, 8));
    const __m256i dest = SpreadEight(LoadLanes(d, 8));
    __m256i mixed = src;
    if (mix) {
        const __m256i zero = _mm256_setzero_si256();
        mixed = _mm256_packus_epi16(
            MixWide(_mm256_unpacklo_epi8(dest, zero), _mm256_unpacklo_epi8(src, zero), alpha2),
            MixWide(_mm256_unpackhi_epi8(dest, zero), _mm256_unpackhi_epi8(src, zero), alpha2));
    }
    const __m256i past =
        _mm256_cmpgt_epi32(_mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 8), _mm256_set1_epi32(count));
    const __m256i keep = _mm256_or_si256(_mm256_cmpeq_epi32(src, key), past);
    StoreEight(d, _mm256_blendv_epi8(mixed, dest, keep));
}

// Whether any of 32 pixels from s is the key; 100 bytes are read.
__attribute__((target("avx2"), always_inline)) inline bool KeyInThirtyTwo(const uint8_t* s,
                                                                          __m256i key)
{
    __m256i any = _mm256_setzero_si256();
    for (int i = 0; i < 32; i += 8)
        any = _mm256_or_si256(any, _mm256_cmpeq_epi32(SpreadEight(LoadLanes(s + 3 * i, 8)), key));
    return !_mm256_testz_si256(any, any);
}

// 32 pixels from s mixed over those at d with one weight, byte by byte: the mix treats the
// three bytes of a pixel alike, so the bytes need not be spread to pixels. 96 bytes are read
// at s and d and written at d.
__attribute__((target("avx2"), always_inline)) inline __m256i WidenSixteen(const uint8_t* p)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

__attribute__((target("avx2"), always_inline)) inline void
MixThirtyTwo(uint8_t* d, const uint8_t* s, __m256i alpha2)
{
    for (int b = 0; b < 96; b += 32) {
        const __m256i lo = MixWide(WidenSixteen(d + b), WidenSixteen(s + b), alpha2);
        const __m256i hi = MixWide(WidenSixteen(d + b + 16), WidenSixteen(s + b + 16), alpha2);
        // The pack takes the 128-bit halves in turn; the permute puts the bytes back in order.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + b), bytes);
    }
}

// KeyedMixRow eight pixels at a time, and 32 at a time where none of them is the key, as
// inside most keyed pictures. A key outside 24 bits matches no pixel here either: the fourth
// byte of every pixel is 0. The steps read (and the last writes back) a little past the row,
// which the images' spare bytes allow.
__attribute__((target("avx2"))) void KeyedMixRowWide(uint8_t* d, const uint8_t* s, int n, int key,
                                                     int alpha)
{
    const __m256i keys = _mm256_set1_epi32(key);
    const __m256i alpha2 = _mm256_set1_epi16(static_cast<int16_t>(2 * alpha));
    const bool mix = alpha != 0;
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        if (KeyInThirtyTwo(s + 3 * i, keys)) {
            for (int k = i; k < i + 32; k += 8)
                KeyedEight(d + 3 * k, s + 3 * k, 8, keys, alpha2, mix);
        } else if (mix) {
            MixThirtyTwo(d + 3 * i, s + 3 * i, alpha2);
        } else {
            std::memmove(d + 3 * i, s + 3 * i, 96);
        }
    }
    for (; i < n; i += 8)
        KeyedEight(d + 3 * i, s + 3 * i, n - i, keys, alpha2, mix);
}

// Up to eight pixels of s over those at d, each with its own alpha from a and the offset: the
// weight AlphaRows gives it, 256 (the destination) for the lanes at or past `count`. 24 bytes
// are read at s and d, 8 at a, and 24 written at d.
__attribute__((target("avx2"), always_inline)) inline void
AlphaEight(uint8_t* d, const uint8_t* s, const uint8_t* a, int count, __m128i offset)
{
    const __m128i v = _mm_add_epi16(
        _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a))), offset);
    const __m128i shown = _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(-1)),
                                        _mm_cmplt_epi16(v, _mm_set1_epi16(255)));
    const __m128i inRow = _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<int16_t>(count)),
                                          _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
    const EightWeights keep =
        SpreadWeights(_mm_blendv_epi8(_mm_set1_epi16(kKeep), v, _mm_and_si128(shown, inRow)));
    const __m256i src = SpreadEight(LoadLanes(s, 8));
    const __m256i zero = _mm256_setzero_si256();
    MixOverEight(d, _mm256_unpacklo_epi8(src, zero), _mm256_unpackhi_epi8(src, zero), keep.lo,
                 keep.hi);
}

// AlphaRows eight pixels at a time, for an offset from -255 to 254 (outside it every pixel
// shows through whole). The last step reads and writes back a little past the row, which the
// images' spare bytes allow.
__attribute__((target("avx2"))) void AlphaMixRowWide(uint8_t* d, const uint8_t* s, const uint8_t* a,
                                                     int n, int offset)
{
    const __m128i offsets = _mm_set1_epi16(static_cast<int16_t>(offset));
    for (int i = 0; i < n; i += 8)
        AlphaEight(d + 3 * i, s + 3 * i, a + i, n - i, offsets);
}

#endif

// Mixes n pixels of s into d with one weight, where the source pixel is not the key; the
// key pixels leave d as it is. Which pixels are keyed is spread over their bytes first as a
// byte mask, so that the mix and the choice are plain loops over bytes.
void KeyedMixRowPlain(uint8_t* d, const uint8_t* s, int n, int key, int alpha)
{
    constexpr int kChunk = 64;
    uint8_t keyed[3 * kChunk];
    for (int start = 0; start < n; start += kChunk) {
        const int m = std::min(kChunk, n - start);
        const uint8_t* sc = s + 3 * start;
        for (int i = 0; i < m; ++i)
            keyed[3 * i] = keyed[3 * i + 1] = keyed[3 * i + 2] = ColourAt(sc + 3 * i) == key;
        uint8_t* dc = d + 3 * start;
        for (int b = 0; b < 3 * m; ++b) {
            const uint8_t mixed = Mix(dc[b], sc[b], alpha);
            dc[b] = keyed[b] ? dc[b] : mixed;
        }
    }
}

#ifdef PELLORA_WIDE_LOOPS
// The wide rows read eight pixels before they write any, which only a source row that is the
// destination row itself or apart from it leaves the same as the plain loops.
bool WideRowsFit(const uint8_t* d, const uint8_t* s, int n)
{
    return UseWideLoops() &&
           (d == s || d + 3 * static_cast<size_t>(n) <= s || s + 3 * static_cast<size_t>(n) <= d);
}
#endif

void KeyedMixRow(uint8_t* d, const uint8_t* s, int n, int key, int alpha)
{
#ifdef PELLORA_WIDE_LOOPS
    if (WideRowsFit(d, s, n)) {
        KeyedMixRowWide(d, s, n, key, alpha);
        return;
    }
#endif
    KeyedMixRowPlain(d, s, n, key, alpha);
}

// One row operation per drawing mode, so the mode test happens once per call.
struct AlphaRows {
    uint32_t offset;
    void operator()(uint8_t* d, const uint8_t* s, const uint8_t* a, int n) const
    {
#ifdef PELLORA_WIDE_LOOPS
        const int signedOffset = static_cast<int>(offset);
        if (signedOffset >= -255 && signedOffset < 255 && WideRowsFit(d, s, n)) {
            AlphaMixRowWide(d, s, a, n, signedOffset);
            return;
        }
#endif
        MixRow(d, s, n, [a, this](int i) { return ShowThrough(a[i] + offset); });
    }
};

struct KeyedRows {
    int key;
    void operator()(uint8_t* d, const uint8_t* s, const uint8_t*, int n) const
    {
        if (!KeyCanMatch(key)) {
            std::memmove(d, s, static_cast<size_t>(n) * 3);
            return;
        }
        KeyedMixRow(d, s, n, key, 0);
    }
};

struct KeyedBlendRows {
    int key, alpha;
    void operator()(uint8_t* d, const uint8_t* s, const uint8_t*, int n) const
    {
        KeyedMixRow(d, s, n, key, alpha);
    }
};

struct SilhouetteRows {
    int key;
    uint8_t colour[3];
    void operator()(uint8_t* d, const uint8_t* s, const uint8_t*, int n) const
    {
        for (int i = 0; i < n; ++i)
            MixPixel(d + 3 * i, colour, ColourAt(s + 3 * i) != key ? 0 : kKeep);
    }
};

// Walks the destination span in memory order (bottom row first) with the matching
// source pixels, source pixel (sx, sy) landing on (sx + dx, sy + dy).
template <class Rows>
void WalkRows(const OBitmapPixels& dst, const OBitmapPixels& src, const Span& d, int dx, int dy,
              const Rows& rows)
{
    const int n = d.right - d.left + 1;
    const int sx = d.left - dx;
    for (int y = d.bottom; y >= d.top; --y) {
        const int sm = src.height - 1 - (y - dy);  // source memory row
        uint8_t* dp = dst.bits + static_cast<size_t>(dst.height - 1 - y) * dst.stride + d.left * 3;
        const uint8_t* sp = src.bits + static_cast<size_t>(sm) * src.stride + sx * 3;
        const uint8_t* ap =
            src.alpha ? src.alpha + static_cast<size_t>(sm) * src.width + sx : nullptr;
        rows(dp, sp, ap, n);
    }
}

// Releases one holder's share of a record; the last holder frees the memory.
void ReleaseRecord(OBitmapPixels* p)
{
    if (!p)
        return;
    if (p->users > 0) {
        --p->users;
        return;
    }
    delete[] p->bits;
    delete[] p->alpha;
    delete[] p->quick;
    delete p;
}

size_t AlphaSize(const OBitmapPixels& p)
{
    return static_cast<size_t>(p.width) * (p.height + 1) + 1;
}

// Spare bytes after the pixels and after the alpha: the wide loops read (and write back) a
// few bytes past the last pixel of a row, also of the last row.
constexpr size_t kSpareBytes = 32;
// The hidden black pixels after each row of a quick copy.
constexpr size_t kQuickSpare = 8;
constexpr uint32_t kHiddenBlack = 0xFF000000;

// Bilinear weights of a sub-pixel position, worked out once per call.
struct SmoothWeights {
    int ix = 0, iy = 0;
    int16_t w[4] = {0, 0, 0, 0};  // for (c, r), (c + 1, r), (c, r - 1), (c + 1, r - 1)
};

SmoothWeights WeightsAt(double x, double y)
{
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
bool SmoothPlace(double x, double y, SmoothWeights& sw)
{
    if (x < 0)
        x -= 1;
    if (y < 0)
        y -= 1;
    // Far off to the left or above nothing can show; this also keeps the
    // truncation to int defined (and refuses NaN). Far off to the right or below, the
    // caller's edge test refuses it; the cap only keeps the truncation defined.
    if (!(x > INT_MIN / 2 && y > INT_MIN / 2))
        return false;
    sw = WeightsAt(std::min(x, double{INT_MAX / 2}), std::min(y, double{INT_MAX / 2}));
    return true;
}

// Stands in for a neighbour beyond the right edge: black and fully transparent.
const uint8_t kOutside[3] = {0, 0, 0};
constexpr int kOutsideAlpha = 255;

// One pixel of DrawSmooth from its four neighbours p[0] (c, r), p[1] (c + 1, r), p[2]
// (c, r - 1) and p[3] (c + 1, r - 1).
inline void SmoothPixel(uint8_t* d, const uint8_t* const p[4], const int a[4], const int16_t* w,
                        uint32_t offset)
{
    const uint32_t k =
        (((a[0] * w[0] + a[1] * w[1] + a[2] * w[2] + a[3] * w[3]) >> 8) & 0xFF) + offset;
    uint8_t s[3];
    for (int ch = 0; ch < 3; ++ch)
        s[ch] = static_cast<uint8_t>(
            (p[0][ch] * w[0] + p[1][ch] * w[1] + p[2][ch] * w[2] + p[3][ch] * w[3]) >> 8);
    MixPixel(d, s, ShowThrough(k));
}

// The bilinear blend of four bytes; exact in 16 bits as long as the weights add up to 256 or less.
inline uint16_t Blend(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3, const int16_t* w)
{
    return static_cast<uint16_t>(
        static_cast<uint16_t>(p0 * w[0] + p1 * w[1] + p2 * w[2] + p3 * w[3]) >> 8);
}

// The pixels of a DrawSmooth row that have a right neighbour, as SmoothPixel makes them,
// a chunk at a time: the weights first, then each byte's blend of its four neighbours, then
// the mix, each a plain loop the vectoriser takes.
void SmoothInside(uint8_t* d, const uint8_t* row, const uint8_t* up, const uint8_t* arow,
                  const uint8_t* aup, int n, const int16_t* w, uint32_t offset)
{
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
            spread[3 * i] = spread[3 * i + 1] = spread[3 * i + 2] =
                static_cast<int16_t>(ShowThrough(k));
        }
        const uint8_t* p0 = row + 3 * start;
        const uint8_t* p1 = up + 3 * start;
        for (int b = 0; b < 3 * m; ++b)
            s[b] = static_cast<uint8_t>(Blend(p0[b], p0[b + 3], p1[b], p1[b + 3], w));
        uint8_t* dc = d + 3 * start;
        for (int b = 0; b < 3 * m; ++b)
            dc[b] = Mix(dc[b], s[b], spread[b]);
    }
}

// One destination row of DrawSmooth. Source row r - 1 of image row 0 is the spare
// row, which is black with alpha 255 by construction. Only the last column has no right
// neighbour; it is done on its own so the others need no test.
void SmoothRow(uint8_t* d, const OBitmapPixels& src, int r, int c0, int n, const int16_t* w,
               uint32_t offset)
{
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

// The rows of DrawSmooth for destination rows top..bottom, source column c0 under d.left.
void SmoothRowsPlain(const OBitmapPixels& dst, const OBitmapPixels& src, const Span& d,
                     const SmoothWeights& sw, uint32_t offset)
{
    const int n = d.right - d.left + 1;
    for (int Y = d.bottom; Y >= d.top; --Y)
        SmoothRow(dst.bits + static_cast<size_t>(dst.height - 1 - Y) * dst.stride + d.left * 3, src,
                  Y - sw.iy, d.left - sw.ix, n, sw.w, offset);
}

#ifdef PELLORA_WIDE_LOOPS

// What the eight-pixel step needs of a call, made once: the weights and the alpha offset in
// every 16-bit lane, and the byte shuffles.
struct WideSmooth {
    __m256i w[4];         // colour weights
    __m128i aw[4];        // alpha weights
    __m128i offset;       // the alpha offset, known to lie in -255..254
    __m256i here, right;  // a source pixel's three colour bytes (or its right neighbour's) to four
};

__attribute__((target("avx2"))) WideSmooth MakeWideSmooth(const int16_t* w, int offset)
{
    WideSmooth k;
    for (int i = 0; i < 4; ++i) {
        k.w[i] = _mm256_set1_epi16(w[i]);
        k.aw[i] = _mm_set1_epi16(w[i]);
    }
    k.offset = _mm_set1_epi16(static_cast<int16_t>(offset));
    constexpr char z = -128;
    // Pixels 0-3 sit at byte 0 of the low lane and pixels 4-7 at byte 0 of the high one
    // (read from byte 12).
    k.here = _mm256_setr_epi8(0, 1, 2, z, 3, 4, 5, z, 6, 7, 8, z, 9, 10, 11, z, 0, 1, 2, z, 3, 4, 5,
                              z, 6, 7, 8, z, 9, 10, 11, z);
    k.right = _mm256_setr_epi8(3, 4, 5, z, 6, 7, 8, z, 9, 10, 11, z, 12, 13, 14, z, 3, 4, 5, z, 6,
                               7, 8, z, 9, 10, 11, z, 12, 13, 14, z);
    return k;
}

__attribute__((target("avx2"), always_inline)) inline __m128i LoadAlpha(const uint8_t* a)
{
    return _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)));
}

// Eight source pixels of one row and their right neighbours, as the step takes them: colour
// bytes four to a pixel, alpha in 16-bit lanes. The right neighbours of the lanes from
// `inside` on are the black, hidden outside.
struct SourceEight {
    __m256i hereLo, hereHi, rightLo, rightHi;  // widened to 16 bits as the blend takes them
    __m128i alpha, alphaRight;
};

// 28 bytes are read at row and 9 at arow.
__attribute__((target("avx2"), always_inline)) inline SourceEight
LoadSource(const uint8_t* row, const uint8_t* arow, int inside, const WideSmooth& k)
{
    const __m256i bytes = LoadLanes(row, 12);
    const __m256i here = _mm256_shuffle_epi8(bytes, k.here);
    __m256i right = _mm256_shuffle_epi8(bytes, k.right);
    __m128i alphaRight = LoadAlpha(arow + 1);
    if (inside < 8) {
        const __m128i outside = _mm_cmpgt_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7),
                                                _mm_set1_epi16(static_cast<int16_t>(inside - 1)));
        alphaRight = _mm_or_si128(alphaRight, _mm_and_si128(outside, _mm_set1_epi16(255)));
        right = _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                                       _mm256_set1_epi32(inside - 1)),
                                    right);
    }
    const __m256i zero = _mm256_setzero_si256();
    return {_mm256_unpacklo_epi8(here, zero),
            _mm256_unpackhi_epi8(here, zero),
            _mm256_unpacklo_epi8(right, zero),
            _mm256_unpackhi_epi8(right, zero),
            LoadAlpha(arow),
            alphaRight};
}

// Four neighbours' words weighted and summed, and the sum's high byte: the sub-pixel blend
// of SmoothPixel in sixteen lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i
WeighFour(__m256i here, __m256i right, __m256i up, __m256i upRight, const __m256i* w)
{
    __m256i sum = _mm256_mullo_epi16(here, w[0]);
    sum = _mm256_add_epi16(sum, _mm256_mullo_epi16(right, w[1]));
    sum = _mm256_add_epi16(sum, _mm256_mullo_epi16(up, w[2]));
    sum = _mm256_add_epi16(sum, _mm256_mullo_epi16(upRight, w[3]));
    return _mm256_srli_epi16(sum, 8);
}

// Up to eight pixels of a DrawSmooth row from their source row and the row above it, the
// bytes SmoothPixel makes. Lanes from `count` on keep the destination (their bytes are written
// back as they were read). 24 bytes are read at d and written.
__attribute__((target("avx2"), always_inline)) inline void
SmoothEight(uint8_t* d, const SourceEight& row, const SourceEight& up, int count,
            const WideSmooth& k)
{
    // The alpha each pixel shows through with, as SmoothPixel's ShowThrough: the blend plus
    // the offset, 256 (keep the destination) from 255 on and for a sum below 0.
    __m128i a = _mm_mullo_epi16(row.alpha, k.aw[0]);
    a = _mm_add_epi16(a, _mm_mullo_epi16(row.alphaRight, k.aw[1]));
    a = _mm_add_epi16(a, _mm_mullo_epi16(up.alpha, k.aw[2]));
    a = _mm_add_epi16(a, _mm_mullo_epi16(up.alphaRight, k.aw[3]));
    const __m128i through = _mm_add_epi16(_mm_srli_epi16(a, 8), k.offset);
    const __m128i past = _mm_cmpgt_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7),
                                         _mm_set1_epi16(static_cast<int16_t>(count - 1)));
    const __m128i capped = _mm_or_si128(_mm_min_epu16(through, _mm_set1_epi16(255)), past);
    // 255 (and a lane past the count, all ones) becomes 256.
    const __m128i t = _mm_min_epu16(
        _mm_sub_epi16(capped, _mm_cmpeq_epi16(capped, _mm_set1_epi16(255))), _mm_set1_epi16(256));
    // Every pixel keeps the destination: nothing to write.
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(t, _mm_set1_epi16(256))) == 0xFFFF)
        return;

    const __m256i sLo = WeighFour(row.hereLo, row.rightLo, up.hereLo, up.rightLo, k.w);
    const __m256i sHi = WeighFour(row.hereHi, row.rightHi, up.hereHi, up.rightHi, k.w);

    if (_mm_testz_si128(t, t)) {
        // Every pixel opaque: the blend is the picture, whatever lay beneath.
        StoreEight(d, _mm256_packus_epi16(sLo, sHi));
        return;
    }
    const EightWeights keep = SpreadWeights(t);
    MixOverEight(d, sLo, sHi, keep.lo, keep.hi);
}

// DrawSmooth eight columns at a time, each strip of eight down every row: the row above a
// destination row's source row is the source row of the next, so each source row is read
// once per strip. The last strip reads a little past the rows and writes back what it read
// there, which the images' spare bytes allow.
__attribute__((target("avx2"))) void SmoothRowsWide(const OBitmapPixels& dst,
                                                    const OBitmapPixels& src, const Span& d,
                                                    const SmoothWeights& sw, int offset)
{
    const WideSmooth k = MakeWideSmooth(sw.w, offset);
    const int n = d.right - d.left + 1;
    const int c0 = d.left - sw.ix;
    // Pixels from c0 on with a right neighbour in the image.
    const int inside = src.width - 1 - c0;
    // Memory rows go up the image: destination row d.bottom and its source row come first.
    const int r0 = d.bottom - sw.iy;
    uint8_t* const outBase =
        dst.bits + static_cast<size_t>(dst.height - 1 - d.bottom) * dst.stride + d.left * 3;
    const uint8_t* const rowBase =
        src.bits + static_cast<size_t>(src.height - 1 - r0) * src.stride + c0 * 3;
    const uint8_t* const alphaBase =
        src.alpha + static_cast<size_t>(src.height - 1 - r0) * src.width + c0;
    for (int i = 0; i < n; i += 8) {
        uint8_t* out = outBase + 3 * i;
        const uint8_t* row = rowBase + 3 * i;
        const uint8_t* arow = alphaBase + i;
        SourceEight here = LoadSource(row, arow, inside - i, k);
        for (int Y = d.bottom; Y >= d.top; --Y) {
            row += src.stride;
            arow += src.width;
            const SourceEight up = LoadSource(row, arow, inside - i, k);
            SmoothEight(out, here, up, n - i, k);
            here = up;
            out += dst.stride;
        }
    }
}

// The quick copy of a frozen record: each pixel's colour and alpha in one word, each row
// followed by eight black, hidden pixels, which are the outside the last column's right
// neighbour is and what the last step of a row reads past it. Memory row `height` is the
// spare row, black and hidden too.
const uint32_t* QuickPixels(OBitmapPixels& p)
{
    if (p.quick == nullptr) {
        const size_t rowLength = static_cast<size_t>(p.width) + kQuickSpare;
        uint32_t* quick = new uint32_t[rowLength * (p.height + 1)];
        for (int m = 0; m <= p.height; ++m) {
            const uint8_t* b = p.bits + static_cast<size_t>(m) * p.stride;
            const uint8_t* a = p.alpha + static_cast<size_t>(m) * p.width;
            uint32_t* q = quick + m * rowLength;
            for (int i = 0; i < p.width; ++i, b += 3)
                q[i] = b[0] | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{a[i]} << 24;
            std::fill(q + p.width, q + rowLength, kHiddenBlack);
        }
        p.quick = quick;
    }
    return p.quick;
}

// SmoothEight from a quick copy: the four neighbours' colour and alpha come widened in the
// same lanes, so the alpha blend is the fourth lane of the colour blend (the same products
// and sums as the alpha blend by itself) and needs no spreading to its pixel's lanes.
struct QuickEight {
    __m256i lo, hi, rightLo,
        rightHi;  // pixels 0, 1, 4, 5 and 2, 3, 6, 7, and their right neighbours
};

__attribute__((target("avx2"), always_inline)) inline QuickEight LoadQuick(const uint32_t* q)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    const __m256i right = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 1));
    return {_mm256_unpacklo_epi8(here, zero), _mm256_unpackhi_epi8(here, zero),
            _mm256_unpacklo_epi8(right, zero), _mm256_unpackhi_epi8(right, zero)};
}

struct QuickSmooth {
    __m256i w[4];
    __m256i offset;
    // The blend's alpha words gathered into one vector: the low half's pixels 0, 1 (4, 5)
    // stay in words 3, 7 and the high half's 2, 3 (6, 7) go to words 1, 5. `pixel` is the
    // pixel of each such word, and the shuffles take each pixel's weight back to its four
    // words in the low and in the high half.
    __m256i pixel, toLo, toHi;
};

__attribute__((target("avx2"))) QuickSmooth MakeQuickSmooth(const int16_t* w, int offset)
{
    QuickSmooth k;
    for (int i = 0; i < 4; ++i)
        k.w[i] = _mm256_set1_epi16(w[i]);
    k.offset = _mm256_set1_epi16(static_cast<int16_t>(offset));
    k.pixel = _mm256_setr_epi16(0, 2, 0, 0, 0, 3, 0, 1, 0, 6, 0, 4, 0, 7, 0, 5);
    k.toLo = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6,
                              7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    k.toHi = _mm256_setr_epi8(2, 3, 2, 3, 2, 3, 2, 3, 10, 11, 10, 11, 10, 11, 10, 11, 2, 3, 2, 3, 2,
                              3, 2, 3, 10, 11, 10, 11, 10, 11, 10, 11);
    return k;
}

// The offset added to each pixel's alpha blend in a step of `count` pixels: 255 for those
// past the count, which then keep the destination as a hidden pixel does.
__attribute__((target("avx2"), always_inline)) inline __m256i StepOffsets(int count,
                                                                          const QuickSmooth& k)
{
    const __m256i past =
        _mm256_cmpgt_epi16(k.pixel, _mm256_set1_epi16(static_cast<int16_t>(count - 1)));
    return _mm256_blendv_epi8(k.offset, _mm256_set1_epi16(255), past);
}

__attribute__((target("avx2"), always_inline)) inline void
QuickSmoothEight(uint8_t* d, const QuickEight& row, const QuickEight& up, __m256i offsets,
                 const QuickSmooth& k)
{
    const __m256i sLo = WeighFour(row.lo, row.rightLo, up.lo, up.rightLo, k.w);
    const __m256i sHi = WeighFour(row.hi, row.rightHi, up.hi, up.rightHi, k.w);
    // The weight to keep of the destination, as SmoothEight's t: the blend plus the offset,
    // 256 from 255 on and for a sum below 0.
    const __m256i blend = _mm256_blend_epi16(sLo, _mm256_srli_epi64(sHi, 32), 0x22);
    const __m256i capped =
        _mm256_min_epu16(_mm256_add_epi16(blend, offsets), _mm256_set1_epi16(255));
    const __m256i t = _mm256_min_epu16(
        _mm256_sub_epi16(capped, _mm256_cmpeq_epi16(capped, _mm256_set1_epi16(255))),
        _mm256_set1_epi16(256));
    const __m256i t2 = _mm256_slli_epi16(t, 1);
    // Mixed whatever the weights: a weight of 0 gives the picture and 256 the destination
    // exactly, and a test for either costs more in mispredicted branches at a ball's edge
    // than the mix it would save.
    MixOverEight(d, sLo, sHi, _mm256_shuffle_epi8(t2, k.toLo), _mm256_shuffle_epi8(t2, k.toHi));
}

// SmoothRowsWide from a frozen record's quick copy.
__attribute__((target("avx2"))) void SmoothRowsQuick(const OBitmapPixels& dst,
                                                     const OBitmapPixels& src,
                                                     const uint32_t* quick, const Span& d,
                                                     const SmoothWeights& sw, int offset)
{
    const QuickSmooth k = MakeQuickSmooth(sw.w, offset);
    const int n = d.right - d.left + 1;
    const int c0 = d.left - sw.ix;
    const size_t rowLength = static_cast<size_t>(src.width) + kQuickSpare;
    const int r0 = d.bottom - sw.iy;
    uint8_t* const outBase =
        dst.bits + static_cast<size_t>(dst.height - 1 - d.bottom) * dst.stride + d.left * 3;
    const uint32_t* const rowBase =
        quick + static_cast<size_t>(src.height - 1 - r0) * rowLength + c0;
    const size_t stride = static_cast<size_t>(dst.stride);
    const int rows = d.bottom - d.top + 1;
    for (int i = 0; i < n; i += 8) {
        uint8_t* out = outBase + 3 * i;
        const uint32_t* row = rowBase + i;
        const __m256i offsets = StepOffsets(n - i, k);
        QuickEight here = LoadQuick(row);
        for (int r = 0; r < rows; ++r) {
            row += rowLength;
            const QuickEight up = LoadQuick(row);
            QuickSmoothEight(out, here, up, offsets, k);
            here = up;
            out += stride;
        }
    }
}

#endif

}  // namespace

void UsePlainPixelLoops(bool plain)
{
    plainLoopsOnly = plain;
}

OBitmap::OBitmap()
{
    Reset();
}

OBitmap::OBitmap(int width, int height)
{
    Reset();
    Create(width, height, -1);
}

OBitmap::OBitmap(const OBitmap& source)
{
    Reset();
    ShareFrom(&source);
}

OBitmap::~OBitmap()
{
    Release();
}

void OBitmap::Release()
{
    ReleaseRecord(pixels);
    pixels = nullptr;
}

void OBitmap::Reset()
{
    Release();
    offsetX = offsetY = 0;
    fillColour = kNewFill;
    alphaOffset = 0;
    frameAction = actionParam1 = actionParam2 = 0;
    colourKey = -1;
    pixels = new OBitmapPixels;
}

bool OBitmap::Create(int width, int height, int fill)
{
    Release();
    pixels = new OBitmapPixels;
    if (width < 1 || height < 1)
        return false;
    // Offsets into the pixels are computed in int by every user of the layout.
    const int64_t stride = ((int64_t{width} * 24 + 31) & ~int64_t{31}) / 8;
    const int64_t size = stride * (int64_t{height} + 1);
    if (size > INT_MAX || int64_t{width} * (int64_t{height} + 1) + 1 > INT_MAX)
        return false;
    // Written once: the fill covers the pixels, and only the row ends and the spare row
    // after the last are zeroed.
    uint8_t* bits = new (std::nothrow) uint8_t[size + kSpareBytes];
    if (!bits)
        return false;
    std::memset(bits + size, 0, kSpareBytes);
    pixels->bits = bits;
    pixels->width = width;
    pixels->height = height;
    pixels->stride = static_cast<int>(stride);
    if (fill != -1)
        fillColour = fill;
    Fill(nullptr);
    const size_t used = static_cast<size_t>(width) * 3;
    for (int row = 0; row < height; ++row)
        std::memset(bits + static_cast<size_t>(row) * stride + used, 0,
                    static_cast<size_t>(stride) - used);
    std::memset(bits + static_cast<size_t>(height) * stride, 0, static_cast<size_t>(stride));
    return true;
}

void OBitmap::Fill(const tagRECT* rect)
{
    Thaw();
    if (!HasPixels())
        return;
    const Span s = ClampRect(rect, pixels->width, pixels->height);
    if (s.Empty())
        return;
    // Fill one row's span, then copy it to the others.
    uint8_t* first = Row(s.top) + s.left * 3;
    const size_t bytes = static_cast<size_t>(s.right - s.left + 1) * 3;
    for (size_t i = 0; i < bytes; i += 3)
        PutColour(first + i, fillColour);
    for (int y = s.top + 1; y <= s.bottom; ++y)
        std::memcpy(Row(y) + s.left * 3, first, bytes);
}

void OBitmap::SetColorKey(int colour)
{
    if (colour != -1) {
        colourKey = colour;
        return;
    }
    colourKey = HasPixels() ? GetPixel(0, 0) : -1;
}

bool OBitmap::ShareFrom(const OBitmap* source)
{
    if (!source)
        return false;
    if (source->pixels != pixels) {
        // Take the new share before letting go of the old one: the source may hold
        // the last other reference to what we release.
        OBitmapPixels* taken = source->pixels;
        if (taken)
            ++taken->users;
        Release();
        pixels = taken ? taken : new OBitmapPixels;
    }
    offsetX = source->offsetX;
    offsetY = source->offsetY;
    alphaOffset = source->alphaOffset;
    colourKey = source->colourKey;
    return true;
}

void OBitmap::FreeAlpha()
{
    Thaw();
    if (!pixels)
        return;
    delete[] pixels->alpha;
    pixels->alpha = nullptr;
}

uint8_t* OBitmap::CreateAlpha()
{
    if (!HasPixels())
        return nullptr;
    FreeAlpha();
    const size_t n = AlphaSize(*pixels) + kSpareBytes;
    pixels->alpha = new uint8_t[n];
    std::memset(pixels->alpha, 255, n);
    return pixels->alpha;
}

uint8_t* OBitmap::Bits()
{
    Thaw();
    // Drawing is all in software for now, so nothing is pending to flush.
    return pixels ? pixels->bits : nullptr;
}

void OBitmap::Draw(const OBitmap* source, int x, int y, const tagRECT* rect)
{
    if (!source || !source->HasPixels() || !HasPixels())
        return;
    Thaw();
    if (pixels->width <= x || pixels->height <= y)
        return;
    const OBitmapPixels& src = *source->pixels;
    const Span s = ClampRect(rect, src.width, src.height);
    if (s.Empty())
        return;
    const Span d = PlaceSpan(s, x, y, pixels->width, pixels->height);
    if (d.Empty())
        return;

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

void OBitmap::DrawSmooth(const OBitmap* source, double x, double y, const tagRECT* rect)
{
    if (!source || !source->HasPixels() || !source->HasAlpha() || !HasPixels())
        return;
    Thaw();
    SmoothWeights sw;
    if (!SmoothPlace(x, y, sw))
        return;
    // At or past the right or bottom edge nothing shows (x >= width is ix >= width there).
    if (pixels->width <= sw.ix || pixels->height <= sw.iy)
        return;

    const OBitmapPixels& src = *source->pixels;
    const Span s = ClampRect(rect, src.width, src.height);
    if (s.Empty())
        return;
    const Span d = PlaceSpan(s, sw.ix, sw.iy, pixels->width, pixels->height);
    if (d.Empty())
        return;

    // From 255 on, or below -255, every pixel shows through whole and the draw changes nothing.
    const int offset = source->alphaOffset;
    if (offset >= 255 || offset < -255)
        return;
#ifdef PELLORA_WIDE_LOOPS
    if (UseWideLoops()) {
        if (src.frozen)
            SmoothRowsQuick(*pixels, src, QuickPixels(*source->pixels), d, sw, offset);
        else
            SmoothRowsWide(*pixels, src, d, sw, offset);
        return;
    }
#endif
    SmoothRowsPlain(*pixels, src, d, sw, static_cast<uint32_t>(offset));
}

bool OBitmap::SameSmoothPlace(double x0, double y0, double x1, double y1)
{
    SmoothWeights a, b;
    const bool showsA = SmoothPlace(x0, y0, a);
    const bool showsB = SmoothPlace(x1, y1, b);
    if (!showsA || !showsB)
        return showsA == showsB;
    return a.ix == b.ix && a.iy == b.iy && a.w[0] == b.w[0] && a.w[1] == b.w[1] &&
           a.w[2] == b.w[2] && a.w[3] == b.w[3];
}

bool OBitmap::ExtractAlpha(const OBitmap* onWhite)
{
    if (!onWhite || !HasPixels() || !onWhite->HasPixels())
        return false;
    if (onWhite->Width() != Width() || onWhite->Height() != Height())
        return false;
    uint8_t* alpha = CreateAlpha();
    const OBitmapPixels& w = *onWhite->pixels;
    for (int m = 0; m < pixels->height; ++m) {
        uint8_t* b = pixels->bits + static_cast<size_t>(m) * pixels->stride;
        const uint8_t* wp = w.bits + static_cast<size_t>(m) * w.stride;
        uint8_t* ap = alpha + static_cast<size_t>(m) * pixels->width;
        for (int i = 0; i < pixels->width; ++i, b += 3, wp += 3) {
            int a = 255;
            for (int c = 0; c < 3; ++c)
                a = std::min(a, std::abs(b[c] - wp[c]));
            ap[i] = static_cast<uint8_t>(a);
            if (a == 0 || a == 255)
                continue;
            // A channel brighter on black than on white would rescale past 255;
            // it saturates rather than wrapping to a dark value.
            for (int c = 0; c < 3; ++c)
                b[c] = static_cast<uint8_t>(std::min(255, b[c] * 255 / (255 - a)));
        }
    }
    return true;
}

void OBitmap::SmoothFrom(const OBitmap* source)
{
    if (!source)
        return;
    // Hold a share so that smoothing an image into itself (or into one that shares
    // its pixels) still reads the old pixels after Create lets them go.
    const OBitmap held(*source);
    const int sw = held.Width(), sh = held.Height();
    if (!Create(sw + 1, sh + 1, source->fillColour))
        return;
    for (int y = 1; y < sh; ++y) {
        const uint8_t* lo = held.Row(y);
        const uint8_t* hi = held.Row(y - 1);
        uint8_t* d = Row(y) + 3;
        for (int x = 1; x < sw; ++x, d += 3)
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<uint8_t>(
                    (lo[(x - 1) * 3 + c] + lo[x * 3 + c] + hi[(x - 1) * 3 + c] + hi[x * 3 + c]) /
                    4);
    }
}

bool OBitmap::MakePixels()
{
    if (pixels && !pixels->bits && pixels->maker) {
        const std::shared_ptr<const PixelMaker> maker = std::move(pixels->maker);
        maker->Make(*pixels, pixels->makeIndex);
    }
    return HasPixels();
}

void OBitmap::Freeze()
{
    if (HasPixels())
        pixels->frozen = true;
}

void OBitmap::Thaw()
{
    if (!pixels || !pixels->frozen)
        return;
    pixels->frozen = false;
    delete[] pixels->quick;
    pixels->quick = nullptr;
}

bool OBitmap::DrawsOpaque() const
{
    return HasPixels() && !HasAlpha() && alphaOffset == 0 && !KeyCanMatch(colourKey);
}

int OBitmap::Width() const
{
    return HasPixels() ? pixels->width : 0;
}
int OBitmap::Height() const
{
    return HasPixels() ? pixels->height : 0;
}
int OBitmap::Stride() const
{
    return HasPixels() ? pixels->stride : 0;
}

uint8_t* OBitmap::Row(int y)
{
    Thaw();
    return const_cast<uint8_t*>(static_cast<const OBitmap*>(this)->Row(y));
}

const uint8_t* OBitmap::Row(int y) const
{
    if (!HasPixels() || y < -1 || y >= pixels->height)
        return nullptr;
    return pixels->bits + static_cast<size_t>(pixels->height - 1 - y) * pixels->stride;
}

uint8_t* OBitmap::AlphaRow(int y)
{
    Thaw();
    return const_cast<uint8_t*>(static_cast<const OBitmap*>(this)->AlphaRow(y));
}

const uint8_t* OBitmap::AlphaRow(int y) const
{
    if (!HasPixels() || !pixels->alpha || y < -1 || y >= pixels->height)
        return nullptr;
    return pixels->alpha + static_cast<size_t>(pixels->height - 1 - y) * pixels->width;
}

int OBitmap::GetPixel(int x, int y) const
{
    if (x < 0 || x >= Width() || y < 0 || y >= Height())
        return -1;
    return ColourAt(Row(y) + x * 3);
}

void OBitmap::SetPixel(int x, int y, int colour)
{
    if (x < 0 || x >= Width() || y < 0 || y >= Height())
        return;
    PutColour(Row(y) + x * 3, colour);
}

int OBitmap::GetAlpha(int x, int y) const
{
    if (!HasAlpha() || x < 0 || x >= Width() || y < 0 || y >= Height())
        return -1;
    return AlphaRow(y)[x];
}

void OBitmap::SetAlpha(int x, int y, int alpha)
{
    if (!HasAlpha() || x < 0 || x >= Width() || y < 0 || y >= Height())
        return;
    AlphaRow(y)[x] = static_cast<uint8_t>(alpha);
}
