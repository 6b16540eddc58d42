// The faces the application can draw with: fonts loaded from bytes (the embedded ones
// first), chosen by family and weight, with system faces found through fontconfig for
// characters none of them has. One library serves the whole process.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "toolkit/src/text/font.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_font_t;
struct _FcConfig;

namespace toolkit::text {

class Face {
public:
    Face(FT_FaceRec_* ft, hb_font_t* hb, std::vector<std::uint8_t> owned);
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    [[nodiscard]] FT_FaceRec_* ft() const { return ft_; }
    [[nodiscard]] hb_font_t* hb() const { return hb_; }
    [[nodiscard]] const std::string& family() const { return family_; }
    [[nodiscard]] int weight() const { return weight_; }
    [[nodiscard]] float units_per_em() const { return upem_; }
    [[nodiscard]] float ascent() const { return ascent_; }    // per unit of size
    [[nodiscard]] float descent() const { return descent_; }  // per unit of size, positive
    [[nodiscard]] bool has(char32_t c) const;

private:
    FT_FaceRec_* ft_;
    hb_font_t* hb_;
    std::vector<std::uint8_t> owned_;  // bytes of faces that were not handed in for good
    std::string family_;
    int weight_ = 400;
    float upem_ = 1000.0f;
    float ascent_ = 0.9f;
    float descent_ = 0.25f;
};

class FontLibrary {
public:
    [[nodiscard]] static FontLibrary& instance();

    // Adds a face from bytes that stay valid for the life of the process (embedded data).
    // Loading the same bytes twice is harmless. Returns an error text on failure.
    [[nodiscard]] std::optional<std::string> load(std::span<const std::uint8_t> bytes);

    // The loaded face closest to the font (same family, nearest weight; else the first face).
    [[nodiscard]] const Face* resolve(const Font& font);
    // A face that draws `c`: the preferred one, another loaded face, or a system face; null if none.
    [[nodiscard]] const Face* face_for(char32_t c, const Face* preferred);

    // Shaping and FreeType are not thread-safe; callers hold this while using faces.
    [[nodiscard]] std::mutex& mutex() { return mutex_; }

private:
    FontLibrary();
    ~FontLibrary();
    const Face* system_face(char32_t c);

    std::mutex mutex_;
    FT_LibraryRec_* ft_ = nullptr;
    _FcConfig* fontconfig_ = nullptr;  // our own, so that nothing is left behind at exit
    std::vector<std::unique_ptr<Face>> loaded_;
    std::vector<const std::uint8_t*> loaded_data_;
    std::map<std::string, std::unique_ptr<Face>> system_;  // by file path
    std::map<char32_t, const Face*> fallback_;
    std::map<std::pair<std::string, int>, const Face*> resolved_;
};

}  // namespace toolkit::text
