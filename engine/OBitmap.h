#pragma once
// Off-screen 24-bit images: the one picture type of the engine. Every clip frame,
// back bitmap and text image is an OBitmap; composition is done here in software.

#include <cstdint>
#include <memory>

// A rectangle with left and top inclusive, right and bottom exclusive.
struct tagRECT {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The pixel record that images share. The memory layout is relied on by the window
// blit, the resampler, the text output and the clip reader:
//  - bits: height + 1 rows of `stride` bytes (3 * width rounded up to 4), bottom-up,
//    B,G,R per pixel; image row r is memory row height-1-r; memory row `height` is a
//    spare row above the top row, zero from creation on;
//  - alpha: width * (height + 1) + 1 bytes, memory row m at byte m * width, no
//    padding; the spare row and the last byte are 255. Alpha 0 is opaque.
//  - frozen, quick: the holders said the pixels will not change again, and the sub-pixel
//    draw may then keep them in `quick`, four bytes a pixel (B, G, R, alpha), memory rows as
//    in bits and `width` + 8 pixels each, the pixels past the width black and hidden.
struct OBitmapPixels;

// Makes the pixels of a record that is filled only when first needed (a ball's frame of a size
// not shown yet), for every image that shares it.
class PixelMaker {
public:
    virtual ~PixelMaker() = default;
    // Fills the empty record, the index-th of those this maker stands behind.
    virtual void Make(OBitmapPixels& record, int index) const = 0;
};

struct OBitmapPixels {
    int users = 0;  // how many further images share it (0: one holder)
    uint8_t* bits = nullptr;
    uint8_t* alpha = nullptr;
    int width = 0, height = 0, stride = 0;
    bool frozen = false;
    uint32_t* quick = nullptr;
    // Set while the record waits to be made; let go once it is.
    std::shared_ptr<const PixelMaker> maker;
    int makeIndex = 0;
};

class OBitmap {
public:
    int offsetX = 0, offsetY = 0;
    static constexpr int kNewFill = 0xFFFFFF;
    int fillColour = kNewFill;  // 0xRRGGBB; also the colour of silhouettes drawn into us
    int alphaOffset = 0;        // added to each alpha; without alpha: constant alpha or silhouette
    OBitmapPixels* pixels = nullptr;
    int frameAction = 0, actionParam1 = 0, actionParam2 = 0;
    int colourKey = -1;  // -1: no pixel is transparent

    OBitmap();
    OBitmap(int width, int height);  // white
    OBitmap(const OBitmap& source);  // shares the source's pixels
    // Assigning would have to choose between sharing and copying; callers say which
    // with ShareFrom instead.
    OBitmap& operator=(const OBitmap&) = delete;
    virtual ~OBitmap();

    void Reset();
    bool Create(int width, int height, int fillColour);  // fillColour -1 keeps ours
    void Fill(const tagRECT* rect = nullptr);
    void SetColorKey(int colour);  // -1: the top-left pixel
    bool ShareFrom(const OBitmap* source);
    void FreeAlpha();
    uint8_t* CreateAlpha();  // a new alpha channel, every byte 255, replacing any
    uint8_t* Bits();
    // Says that the pixels (and alpha) will not be written again, so that the sub-pixel draw
    // may keep a copy it reads quicker. Writing them through any function of an image that
    // holds them ends that; a pointer to them taken before must not be written through after.
    void Freeze();

    void Draw(const OBitmap* source, int x, int y, const tagRECT* rect = nullptr);
    void DrawSmooth(const OBitmap* source, double x, double y, const tagRECT* rect = nullptr);
    // True when DrawSmooth at (x0, y0) and at (x1, y1) puts the same pixels down: the same
    // whole pixel and the same four weights (or nothing drawn at either).
    static bool SameSmoothPlace(double x0, double y0, double x1, double y1);
    bool ExtractAlpha(const OBitmap* onWhite);
    void SmoothFrom(const OBitmap* source);
    // This image resampled to width x height inside a one-pixel border of fillColour, keyed
    // on that border; null for a size of 0. The caller owns it. Lives with the resampler.
    OBitmap* Scaled(int width, int height) const;

    // Text in globalTextStyle (engine/TextStyle.h), drawn through the platform's fonts.
    void PrintText(const char* text, int x, int y);
    bool MeasureText(const char* text, int* width, int* height);  // 0 x 0 when false
    bool BeginDraw();
    void EndDraw();
    bool SelectTextStyle();
    void ReleaseFont();

    int Width() const;  // 0 without pixels
    int Height() const;
    int Stride() const;
    bool HasPixels() const { return pixels && pixels->bits; }
    // A record that waits for its maker is made now; whether there are pixels.
    bool MakePixels();
    bool HasAlpha() const { return pixels && pixels->alpha; }
    // Whether Draw copies every pixel of this image as it is (no alpha, key or blend).
    bool DrawsOpaque() const;

    // Image row y (0 is the top row); null outside the image. Row(-1) is the spare row.
    uint8_t* Row(int y);
    const uint8_t* Row(int y) const;
    uint8_t* AlphaRow(int y);
    const uint8_t* AlphaRow(int y) const;

    int GetPixel(int x, int y) const;         // 0xRRGGBB, -1 outside the image
    void SetPixel(int x, int y, int colour);  // ignored outside the image
    int GetAlpha(int x, int y) const;         // -1 without alpha or outside
    void SetAlpha(int x, int y, int alpha);

private:
    void Release();
    // Before the pixels are written: a frozen record is thawed and its quick copy let go.
    void Thaw();
};

// Tests draw with the plain pixel loops too, which are what a processor without AVX2 runs.
void UsePlainPixelLoops(bool plain);
