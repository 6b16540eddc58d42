/*
 * Loads the listed fonts into the shared font library and then overwrites the shared text
 * defaults, so a later apply replaces an earlier one's.
 */
#include "toolkit/src/app/settings.h"

#include "toolkit/src/text/embedded_fonts.h"
#include "toolkit/src/text/font_library.h"
#include "toolkit/src/text/text.h"

namespace toolkit::app {

Settings Settings::with_embedded_fonts() {
    Settings s;
    s.fonts = text::embedded_fonts().all();
    return s;
}

std::optional<std::string> Settings::apply() const {
    std::optional<std::string> error;
    // A failed font doesn't stop the rest; the first error is the one returned.
    for (auto bytes : fonts)
        if (auto e = text::FontLibrary::instance().load(bytes); e && !error) error = e;
    text::defaults().font = default_font;
    text::defaults().size = default_text_size;
    return error;
}

}  // namespace toolkit::app
