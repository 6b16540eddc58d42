/*
 * Builds faces that FreeType and HarfBuzz share, and decides which one draws a font or a
 * character. Loaded faces come first, and face_for turns to fontconfig when none of them has the
 * character. Answers are remembered as plain pointers into the lists of faces, which give up their
 * faces only when the library is destroyed. load takes the mutex itself and so must not be called
 * with it held; resolve and face_for take no lock and rely on the caller's.
 */
#include "toolkit/src/text/font_library.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ot.h>
#include <hb.h>

#include <cstdlib>
#include <fstream>
#include <iterator>


namespace toolkit::text {

// Takes over both handles, which the destructor releases. Metrics become fractions of the em: an
// ascender of 1900 in a 2000-unit em is 0.95. FreeType's descender is normally negative, hence the
// sign change. Without an OS/2 table the weight stays 400.
Face::Face(FT_FaceRec_* ft, hb_font_t* hb, std::vector<std::uint8_t> owned)
    : ft_(ft), hb_(hb), owned_(std::move(owned)) {
    family_ = ft->family_name ? ft->family_name : "";
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2))) weight_ = os2->usWeightClass;
    if (ft->units_per_EM > 0) upem_ = static_cast<float>(ft->units_per_EM);
    ascent_ = static_cast<float>(ft->ascender) / upem_;
    descent_ = -static_cast<float>(ft->descender) / upem_;
}

Face::~Face() {
    hb_font_destroy(hb_);
    FT_Done_Face(ft_);
}

bool Face::has(char32_t c) const { return FT_Get_Char_Index(ft_, c) != 0; }

namespace {

// The bytes at `data` must outlive the face; `owned` carries them when nobody else keeps them, and
// is empty otherwise. Returns null when FreeType rejects the data.
std::unique_ptr<Face> make_face(FT_Library lib, const std::uint8_t* data, std::size_t size,
                                std::vector<std::uint8_t> owned) {
    FT_Face ft = nullptr;
    if (FT_New_Memory_Face(lib, data, static_cast<FT_Long>(size), 0, &ft) != 0) return nullptr;
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(data), static_cast<unsigned>(size),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    // Drops only our own references: the font keeps the face, and the face keeps the blob.
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    unsigned upem = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
    // With the scale set to the em, HarfBuzz reports positions in font units, which the shaper
    // multiplies by size / units_per_em. The fallback of 1000 matches Face's default.
    hb_font_set_scale(font, static_cast<int>(upem), static_cast<int>(upem));
    return std::make_unique<Face>(ft, font, std::move(owned));
}

}  // namespace

FontLibrary& FontLibrary::instance() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() { FT_Init_FreeType(&ft_); }

FontLibrary::~FontLibrary() {
    // Faces must go before the FreeType library they were made from, as their destructor still
    // calls into it.
    loaded_.clear();
    system_.clear();
    if (fontconfig_) FcConfigDestroy(fontconfig_);
    FT_Done_FreeType(ft_);
}

std::optional<std::string> FontLibrary::load(std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    // Repeats are recognised by address, not by content.
    for (const auto* d : loaded_data_)
        if (d == bytes.data()) return std::nullopt;
    auto face = make_face(ft_, bytes.data(), bytes.size(), {});
    if (!face) return "font data is not a font FreeType can read";
    loaded_.push_back(std::move(face));
    loaded_data_.push_back(bytes.data());
    // A new face can be a better answer than a remembered one, including a remembered null, so
    // both caches start again.
    resolved_.clear();
    fallback_.clear();
    return std::nullopt;
}

const Face* FontLibrary::resolve(const Font& font) {
    auto key = std::make_pair(font.family, static_cast<int>(font.weight));
    if (auto it = resolved_.find(key); it != resolved_.end()) return it->second;
    const Face* best = nullptr;
    int best_distance = 1 << 30;
    for (const auto& f : loaded_) {
        if (f->family() != font.family) continue;
        int d = std::abs(f->weight() - static_cast<int>(font.weight));
        // Strictly less, so on a tie the face loaded first wins: for weight 500 with faces at 400
        // and 600, whichever was loaded earlier.
        if (d < best_distance) {
            best = f.get();
            best_distance = d;
        }
    }
    // An unknown family gets the first loaded face; the result is null only when nothing is
    // loaded.
    if (!best && !loaded_.empty()) best = loaded_.front().get();
    resolved_[key] = best;
    return best;
}

const Face* FontLibrary::face_for(char32_t c, const Face* preferred) {
    // Asked before the cache, because the cache is keyed by character alone and knows nothing of
    // the preferred face.
    if (preferred && preferred->has(c)) return preferred;
    if (auto it = fallback_.find(c); it != fallback_.end()) return it->second;
    const Face* found = nullptr;
    for (const auto& f : loaded_)
        if (f->has(c)) {
            found = f.get();
            break;
        }
    if (!found) found = system_face(c);
    // Null is remembered too, so a character nobody has does not search the system again until
    // another font is loaded.
    fallback_[c] = found;
    return found;
}

const Face* FontLibrary::system_face(char32_t c) {
    if (!fontconfig_) fontconfig_ = FcInitLoadConfigAndFonts();
    if (!fontconfig_) return nullptr;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, c);
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    // Fontconfig expects both substitutions to be applied before it matches.
    FcConfigSubstitute(fontconfig_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(fontconfig_, pattern, &result);
    const Face* face = nullptr;
    FcChar8* file = nullptr;
    FcCharSet* has = nullptr;
    // The best match need not contain the character, so its character set is checked as well.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, c)) {
        // The string belongs to the match, which is destroyed below, so the path is copied. Keying
        // by path lets characters found in the same file share one face.
        std::string path(reinterpret_cast<const char*>(file));
        if (auto it = system_.find(path); it != system_.end()) {
            face = it->second.get();
        } else {
            std::ifstream in(path, std::ios::binary);
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!bytes.empty()) {
                // Taken before the vector is moved; the move hands over the same buffer, so the
                // pointer stays valid inside the face.
                const std::uint8_t* data = bytes.data();
                std::size_t size = bytes.size();
                auto made = make_face(ft_, data, size, std::move(bytes));
                if (made && made->has(c)) {
                    face = made.get();
                    system_[path] = std::move(made);
                }
            }
        }
    }
    if (match) FcPatternDestroy(match);
    FcCharSetDestroy(chars);
    FcPatternDestroy(pattern);
    return face;
}

}  // namespace toolkit::text
