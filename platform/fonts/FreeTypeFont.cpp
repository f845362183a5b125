// The text engine keeps no fonts of its own between calls, but matching and opening a
// face costs far more than laying out a word, so opened faces stay here for the run.

#include "platform/fonts/FreeTypeFont.h"

#include "platform/TextPixels.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <thread>
#include <tuple>

namespace platform::freetype {
namespace {

constexpr const char* kFallbackFamily = "DejaVu Sans";

struct FaceMetrics {
    int32_t ascent = 0;  // cell rows above the baseline
    int32_t height = 0;  // whole cell
    int32_t underlineTop = 0;
    int32_t underlineRows = 1;
};

struct OpenFace {
    FT_Face face = nullptr;
    bool syntheticBold = false;  // the family has no bold of its own
    bool syntheticItalic = false;
    FaceMetrics metrics;
};

struct MatchedFile {
    std::string path;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

bool MatchFamily(const std::string& family, const FontRequest& request, MatchedFile* out)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, request.pixelHeight);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (found) {
        out->path = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &out->index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &out->weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &out->slant);
    }
    FcPatternDestroy(match);
    return found;
}

int32_t RoundPixels(FT_Pos value26_6)
{
    return int32_t((value26_6 + 32) >> 6);
}

FaceMetrics MeasureFace(FT_Face face)
{
    const FT_Size_Metrics& m = face->size->metrics;
    FaceMetrics metrics;
    metrics.ascent = int32_t(m.ascender >> 6);
    metrics.height = std::max<int32_t>(1, metrics.ascent + int32_t((-m.descender + 63) >> 6));
    int32_t below = RoundPixels(FT_MulFix(-face->underline_position, m.y_scale));
    metrics.underlineRows =
        std::max<int32_t>(1, RoundPixels(FT_MulFix(face->underline_thickness, m.y_scale)));
    metrics.underlineTop =
        std::clamp(metrics.ascent + std::max<int32_t>(1, below) - metrics.underlineRows / 2, 0,
                   std::max<int32_t>(0, metrics.height - metrics.underlineRows));
    return metrics;
}

class FaceLibrary {
public:
    // Torn down by an exit handler rather than a static destructor, so that fontconfig
    // can be finished last; text asked for after that finds no font.
    static FaceLibrary* Get()
    {
        if (!Registered() || finished_)
            return nullptr;
        if (!instance_)
            instance_ = new FaceLibrary;
        return instance_;
    }

    // fontconfig may be set up by one thread at a time; the library joins this one first.
    static void BeginSetUp()
    {
        if (!Registered() || instance_ || finished_ || setUp_.joinable())
            return;
        try {
            setUp_ = std::thread([] { FcInit(); });
        } catch (const std::system_error&) {
            // Without a thread the first text sets fontconfig up itself.
        }
    }

    const OpenFace* Find(const FontRequest& request)
    {
        if (!library_ || request.pixelHeight <= 0)
            return nullptr;
        Key key{Lowered(request.face), request.pixelHeight, request.bold, request.italic};
        auto it = faces_.find(key);
        if (it != faces_.end())
            return it->second.face ? &it->second : nullptr;
        OpenFace& entry = faces_[key];
        if (!Open(request.face, request, &entry))
            Open(kFallbackFamily, request, &entry);
        return entry.face ? &entry : nullptr;
    }

private:
    using Key = std::tuple<std::string, int32_t, bool, bool>;

    FaceLibrary()
    {
        JoinSetUp();
        if (FcInit() && FT_Init_FreeType(&library_) != 0)
            library_ = nullptr;
    }

    static bool Registered()
    {
        static bool registered = std::atexit(&FaceLibrary::Shutdown) == 0;
        return registered;
    }

    static void JoinSetUp()
    {
        if (setUp_.joinable())
            setUp_.join();
    }

    ~FaceLibrary()
    {
        for (auto& [key, entry] : faces_) {
            if (entry.face)
                FT_Done_Face(entry.face);
        }
        if (library_)
            FT_Done_FreeType(library_);
        // fontconfig is left as it is: other users in the process (SDL's Wayland decorations,
        // the toolkit a message box may load) may still hold it, and tearing it down under
        // them aborts the exit. The system takes it back with the process.
    }

    static void Shutdown()
    {
        JoinSetUp();
        delete instance_;
        instance_ = nullptr;
        finished_ = true;
    }

    static inline FaceLibrary* instance_ = nullptr;
    static inline bool finished_ = false;
    static inline std::thread setUp_;

    static std::string Lowered(std::string text)
    {
        for (char& c : text)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }

    bool Open(const std::string& family, const FontRequest& request, OpenFace* entry)
    {
        MatchedFile file;
        if (!MatchFamily(family, request, &file))
            return false;
        FT_Face face = nullptr;
        if (FT_New_Face(library_, file.path.c_str(), file.index, &face) != 0)
            return false;
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(request.pixelHeight)) != 0) {
            FT_Done_Face(face);
            return false;
        }
        entry->face = face;
        entry->syntheticBold = request.bold && file.weight < FC_WEIGHT_DEMIBOLD;
        entry->syntheticItalic = request.italic && file.slant == FC_SLANT_ROMAN;
        entry->metrics = MeasureFace(face);
        return true;
    }

    FT_Library library_ = nullptr;
    std::map<Key, OpenFace> faces_;
};

class FreeTypeFont final : public Font {
public:
    FreeTypeFont(const OpenFace* face, bool underline) : face_(face), underline_(underline) {}

    bool Measure(std::string_view text, int32_t* width, int32_t* height) override
    {
        int32_t advance = 0;
        for (unsigned char byte : text) {
            if (LoadGlyph(byte))
                advance += Advance();
        }
        *width = advance;
        *height = face_->metrics.height;
        return true;
    }

    bool Draw(const PixelSurface& surface, int32_t x, int32_t y, std::string_view text,
              uint32_t textColour, uint32_t backColour) override
    {
        int32_t width = 0, height = 0;
        Measure(text, &width, &height);
        FillSurface(surface, x, y, x + width, y + height, backColour);
        int32_t pen = x;
        for (unsigned char byte : text) {
            if (!LoadGlyph(byte))
                continue;
            int32_t advance = Advance();
            if (FT_Render_Glyph(face_->face->glyph, FT_RENDER_MODE_NORMAL) == 0)
                BlendGlyph(surface, pen, y + face_->metrics.ascent, textColour);
            pen += advance;
        }
        if (underline_) {
            int32_t top = y + face_->metrics.underlineTop;
            FillSurface(surface, x, top, x + width, top + face_->metrics.underlineRows, textColour);
        }
        return true;
    }

private:
    bool LoadGlyph(unsigned char byte)
    {
        FT_Face face = face_->face;
        FT_UInt index = FT_Get_Char_Index(face, FT_ULong(FromWindows1252(byte)));
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
            return false;
        if (face_->syntheticItalic)
            FT_GlyphSlot_Oblique(face->glyph);
        if (face_->syntheticBold)
            FT_GlyphSlot_Embolden(face->glyph);
        return true;
    }

    int32_t Advance() const { return RoundPixels(face_->face->glyph->advance.x); }

    void BlendGlyph(const PixelSurface& surface, int32_t penX, int32_t baseline,
                    uint32_t colour) const
    {
        const FT_GlyphSlot slot = face_->face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        if (!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            return;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const unsigned char* line = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
            for (unsigned col = 0; col < bitmap.width; ++col) {
                uint32_t coverage =
                    mono ? ((line[col >> 3] >> (7 - (col & 7))) & 1) * 255 : line[col];
                BlendSurface(surface, penX + slot->bitmap_left + int32_t(col),
                             baseline - slot->bitmap_top + int32_t(row), colour, coverage);
            }
        }
    }

    const OpenFace* face_;
    bool underline_;
};

}  // namespace

std::unique_ptr<Font> CreateFont(const FontRequest& request)
{
    FaceLibrary* library = FaceLibrary::Get();
    const OpenFace* face = library ? library->Find(request) : nullptr;
    if (!face)
        return nullptr;
    return std::make_unique<FreeTypeFont>(face, request.underline);
}

void BeginLoadingFonts()
{
    FaceLibrary::BeginSetUp();
}

}  // namespace platform::freetype

// fontconfig keeps what it set up until the process ends (see ~FaceLibrary), which the leak
// checker of a sanitizer build would report at every exit of a program that drew text. A
// program with suppressions of its own has the last word; they must say the same.
#if defined(__SANITIZE_ADDRESS__)
#define PELLORA_LEAKS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLORA_LEAKS_CHECKED 1
#endif
#endif
#ifdef PELLORA_LEAKS_CHECKED
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif
