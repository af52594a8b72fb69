/*
 * Resolves logical font descriptions to FreeType faces and renders glyphs from them. A Font maps
 * the face name to an installed family and asks fontconfig for the closest face, falling back to
 * Liberation Sans. It records whether bold or italic must be synthesised because the match lacks
 * it, and derives cell metrics from the face. Per character, FaceFor picks the main face or the
 * first fallback family holding the glyph, and Advance and Render use that face. Open faces and
 * fontconfig matches stay cached for the process; advances are cached until the cache is cleared
 * when full.
 */
#include "platform/gfx/fontcache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SYNTHESIS_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

namespace gfxtext {

namespace {

// Only ASCII letters are lowered; other bytes, such as UTF-8 in CJK names, stay as they are, so
// "楷体_GB2312" still meets its table key.
std::string Lower(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// Initialised once on first call; a failed init leaves nullptr, which OpenFace checks.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

// Cached by file and face index, failures included, so a file that will not open is tried only
// once. The Unicode charmap is selected so that character lookups take code points.
FT_Face OpenFace(const std::string& file, int index) {
    static std::map<std::pair<std::string, int>, FT_Face> faces;
    auto key = std::make_pair(file, index);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second;
    FT_Face face = nullptr;
    if (!Library() || FT_New_Face(Library(), file.c_str(), index, &face) != 0) face = nullptr;
    if (face) FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    faces[key] = face;
    return face;
}

// bold and italic describe what the matched face itself provides, not what was asked for.
struct Match {
    std::string file;
    int index = 0;
    bool bold = false;
    bool italic = false;
};

// Asks fontconfig for the best installed face of a family, weight and slant.
Match FindFace(const std::string& family, bool bold, bool italic) {
    // Results, including failed ones with an empty file, are cached per family, weight and slant,
    // so fontconfig is asked once per combination.
    static std::map<std::tuple<std::string, bool, bool>, Match> cache;
    auto key = std::make_tuple(family, bold, italic);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    Match m;
    // FcInit runs once per process, on the first lookup.
    static const bool initialised = [] {
        FcInit();
        // Lets fontconfig release its caches when the process ends.
        std::atexit([] { FcFini(); });
        return true;
    }();
    (void)initialised;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    if (found) {
        FcChar8* file = nullptr;
        int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file)
            m.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(found, FC_INDEX, 0, &index);
        FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(found, FC_SLANT, 0, &slant);
        m.index = index;
        // The match counts as bold from demibold up and as italic for any slant other than roman.
        m.bold = weight >= FC_WEIGHT_DEMIBOLD;
        m.italic = slant != FC_SLANT_ROMAN;
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pattern);
    cache[key] = m;
    return m;
}

int32_t Round(double v) { return static_cast<int32_t>(std::lround(v)); }

}  // namespace

// One mutex for the whole process, created on first use and returned by reference.
std::mutex& FontLock() {
    static std::mutex lock;
    return lock;
}

std::string MappedFamily(const std::string& faceName) {
    static const std::map<std::string, std::string> table = {
        {"arial", "Liberation Sans"},          {"helvetica", "Liberation Sans"},
        {"tahoma", "Liberation Sans"},         {"ms sans serif", "Liberation Sans"},
        {"microsoft sans serif", "Liberation Sans"}, {"ms shell dlg", "Liberation Sans"},
        {"ms shell dlg 2", "Liberation Sans"}, {"segoe ui", "Liberation Sans"},
        {"system", "Liberation Sans"},         {"small fonts", "Liberation Sans"},
        {"verdana", "DejaVu Sans"},            {"marlett", "DejaVu Sans"},
        {"wingdings", "DejaVu Sans"},          {"times new roman", "Liberation Serif"},
        {"times", "Liberation Serif"},         {"ms serif", "Liberation Serif"},
        {"courier new", "Liberation Mono"},    {"courier", "Liberation Mono"},
        {"fixedsys", "Liberation Mono"},       {"terminal", "Liberation Mono"},
        {"lucida console", "Liberation Mono"}, {"consolas", "Liberation Mono"},
        {"宋体", "WenQuanYi Zen Hei"},         {"新宋体", "WenQuanYi Zen Hei"},
        {"simsun", "WenQuanYi Zen Hei"},       {"nsimsun", "WenQuanYi Zen Hei"},
        {"黑体", "WenQuanYi Zen Hei"},         {"simhei", "WenQuanYi Zen Hei"},
        {"微软雅黑", "WenQuanYi Zen Hei"},     {"microsoft yahei", "WenQuanYi Zen Hei"},
        {"楷体", "WenQuanYi Zen Hei"},         {"楷体_gb2312", "WenQuanYi Zen Hei"},
        {"仿宋", "WenQuanYi Zen Hei"},         {"仿宋_gb2312", "WenQuanYi Zen Hei"},
        {"kaiti", "WenQuanYi Zen Hei"},        {"fangsong", "WenQuanYi Zen Hei"},
    };
    // An empty name gives Liberation Sans. A listed name, compared after ASCII lower-casing, gives
    // its substitute. Any other name gives an empty string, which the Font constructor reads as
    // keeping the name itself.
    if (faceName.empty()) return "Liberation Sans";
    auto it = table.find(Lower(faceName));
    return it == table.end() ? std::string() : it->second;
}

// Only exact matches after lower-casing count, so "Courier" is a raster name but "Courier New" is
// not.
bool IsRasterFontName(const std::string& faceName) {
    static const char* const names[] = {"ms sans serif", "ms serif", "system", "fixedsys", "terminal",
                                        "small fonts", "courier", "modern", "roman", "script"};
    const std::string n = Lower(faceName);
    return std::any_of(std::begin(names), std::end(names), [&](const char* s) { return n == s; });
}

Font::Font(const TLogFont& lf) : lf_(lf) {
    const bool bold = lf.Weight >= 600;
    const bool italic = lf.Italic != 0;
    std::string family = MappedFamily(lf.FaceName);
    if (family.empty()) family = lf.FaceName;
    Match m = FindFace(family, bold, italic);
    face_ = m.file.empty() ? nullptr : OpenFace(m.file, m.index);
    // If the chosen family yields no face, Liberation Sans is tried; face_ can still end up null.
    if (!face_) {
        m = FindFace("Liberation Sans", bold, italic);
        face_ = m.file.empty() ? nullptr : OpenFace(m.file, m.index);
    }
    file_ = m.file;
    // Synthesis is asked for only where the requested style is missing from the face found.
    synthBold_ = bold && !m.bold;
    synthItalic_ = italic && !m.italic;
    trueType_ = !IsRasterFontName(lf.FaceName);
    // These families are tried in this order for characters the main face lacks; a family that
    // does not open is skipped.
    for (const char* f : {"WenQuanYi Zen Hei", "DejaVu Sans"}) {
        const Match fm = FindFace(f, false, false);
        if (FT_Face face = fm.file.empty() ? nullptr : OpenFace(fm.file, fm.index)) fallbacks_.push_back(face);
    }
    // Without a face, metrics_ keeps its defaults.
    if (!face_) return;

    const double upem = face_->units_per_EM ? face_->units_per_EM : 2048;
    double winAscent = face_->ascender, winDescent = -face_->descender;
    double avgWidth = 0, strikeout = 0;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2))) {
        // The OS/2 ascent and descent replace FreeType's ascender and descender only when their
        // sum is positive.
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            winAscent = os2->usWinAscent;
            winDescent = os2->usWinDescent;
        }
        avgWidth = os2->xAvgCharWidth;
        strikeout = os2->yStrikeoutPosition;
    }
    Metrics& mt = metrics_;
    // A negative height is the em size in pixels, a positive one the cell height scaled by em over
    // ascent plus descent, and 0 means 12. With em 2048, ascent 1854, descent 434 and height 16,
    // ppem is round(14.3) = 14. Ascent is then round(12.67) = 13 and descent round(2.97) = 3,
    // giving height 16 and internal leading 2.
    if (lf.Height < 0)
        mt.ppem = -lf.Height;
    else if (lf.Height > 0)
        mt.ppem = std::max(1, Round(lf.Height * upem / (winAscent + winDescent)));
    else
        mt.ppem = 12;
    const double scale = mt.ppem / upem;
    mt.ascent = Round(winAscent * scale);
    mt.descent = Round(winDescent * scale);
    mt.height = mt.ascent + mt.descent;
    mt.internalLeading = std::max(0, mt.height - mt.ppem);
    mt.aveCharWidth = std::max(1, Round(avgWidth * scale));
    mt.maxCharWidth = std::max(1, Round(face_->max_advance_width * scale));
    // FreeType's underline position is negative below the baseline, so it is negated into a
    // downward distance; this and the sizes around it are at least 1.
    mt.underlinePosition = std::max(1, Round(-face_->underline_position * scale));
    mt.underlineThickness = std::max(1, Round(face_->underline_thickness * scale));
    // Without an OS/2 strikeout position, a third of the ascent is used.
    mt.strikeoutPosition = strikeout > 0 ? Round(strikeout * scale) : mt.ascent / 3;
}

// A fallback face resets synthesis to the full requested style, because fallback families are
// matched at regular weight and roman slant. If no face holds c, the main face (possibly null) is
// returned so its missing-glyph shape is used.
FT_Face Font::FaceFor(char32_t c, bool& synthBold, bool& synthItalic) {
    synthBold = synthBold_;
    synthItalic = synthItalic_;
    if (face_ && FT_Get_Char_Index(face_, c)) return face_;
    for (FT_Face f : fallbacks_)
        if (FT_Get_Char_Index(f, c)) {
            synthBold = lf_.Weight >= 600;
            synthItalic = lf_.Italic != 0;
            return f;
        }
    return face_;
}

int32_t Font::Advance(char32_t c) {
    bool bold = false, italic = false;
    FT_Face face = FaceFor(c, bold, italic);
    if (!face) return 0;
    // Advances are asked for again and again while text is measured and laid out.
    static std::map<std::tuple<FT_Face, int32_t, char32_t>, int32_t> cache;
    const auto key = std::make_tuple(face, metrics_.ppem, c);
    auto it = cache.find(key);
    if (it == cache.end()) {
        // Clears any transform left on the shared face so the advance is the unrotated one.
        FT_Set_Transform(face, nullptr, nullptr);
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(metrics_.ppem));
        const int32_t a =
            FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0 ? 0 : static_cast<int32_t>((face->glyph->advance.x + 32) >> 6);
        if (cache.size() > 65536) cache.clear();
        it = cache.emplace(key, a).first;
    }
    // A synthetic bold glyph is one pixel wider.
    return it->second + (bold ? 1 : 0);
}

Glyph Font::Render(char32_t c, int32_t angle, bool mono) {
    Glyph g;
    const int32_t advance = Advance(c);
    // The angle is in tenths of a degree: 900 gives π/2, so advanceX is 0 and advanceY is
    // -advance, negative because device y grows downward.
    const double radians = angle * 3.14159265358979323846 / 1800.0;
    g.advanceX = advance * std::cos(radians);
    g.advanceY = -advance * std::sin(radians);
    bool bold = false, italic = false;
    FT_Face face = FaceFor(c, bold, italic);
    if (!face) return g;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(metrics_.ppem));
    const bool transformed = angle != 0 || italic;
    if (transformed) {
        // Slant first (a synthetic italic leans by about 12 degrees), then turn.
        const double shear = italic ? 0.2126 : 0.0;
        const double cs = std::cos(radians), sn = std::sin(radians);
        // The matrix is the rotation times a horizontal shear [1 shear; 0 1], stored in 16.16
        // fixed point.
        FT_Matrix m;
        m.xx = static_cast<FT_Fixed>(cs * 0x10000);
        m.xy = static_cast<FT_Fixed>((cs * shear - sn) * 0x10000);
        m.yx = static_cast<FT_Fixed>(sn * 0x10000);
        m.yy = static_cast<FT_Fixed>((sn * shear + cs) * 0x10000);
        FT_Set_Transform(face, &m, nullptr);
    }
    FT_Int32 flags = FT_LOAD_DEFAULT;
    // Transformed outlines are loaded without hinting.
    if (transformed) flags |= FT_LOAD_NO_HINTING;
    if (mono) flags |= FT_LOAD_TARGET_MONO;
    const bool loaded = FT_Load_Char(face, c, flags) == 0;
    // The transform is state of a face shared by every Font using it, so it is cleared right after
    // loading, whether or not the load succeeded.
    if (transformed) FT_Set_Transform(face, nullptr, nullptr);
    if (!loaded) return g;
    FT_GlyphSlot slot = face->glyph;
    // Emboldening happens before rendering, so it thickens the outline itself.
    if (bold) FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& b = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int32_t>(b.width);
    g.rows = static_cast<int32_t>(b.rows);
    // Coverage is width × rows bytes stored row by row. Mono bits expand to 0 or 255, grey bytes
    // are copied, and any other pixel mode leaves 0; rows are stepped by the bitmap's pitch.
    g.coverage.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows), 0);
    for (int32_t y = 0; y < g.rows; ++y) {
        const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
        for (int32_t x = 0; x < g.width; ++x) {
            uint8_t v = 0;
            if (b.pixel_mode == FT_PIXEL_MODE_MONO)
                v = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
            else if (b.pixel_mode == FT_PIXEL_MODE_GRAY)
                v = row[x];
            g.coverage[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)] = v;
        }
    }
    return g;
}

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // All n continuation bytes must lie inside the string. On a short or bad sequence only the
        // lead byte is replaced by U+FFFD and skipped, so the following bytes are read afresh. C3
        // A9 gives n 1 and cp 3, then (3 << 6) | 0x29 = 0xE9.
        bool ok = i + static_cast<size_t>(n) < s.size();
        for (int k = 1; ok && k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((d & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(n) + 1;
    }
    return out;
}

std::u32string DecodeUtf16(const std::u16string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            out.push_back(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else {
            // An unpaired surrogate becomes U+FFFD.
            out.push_back(c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
        }
    }
    return out;
}

}  // namespace gfxtext
