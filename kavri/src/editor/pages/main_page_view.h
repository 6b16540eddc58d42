// The Main page: the Grain, Spectrum and Vowel cards over the Formants, Voice, Amp and Out cards.
// Everything it shows comes from the parameters and the editor state; every edit leaves as a
// message.
#pragma once

#include <cstddef>
#include <optional>

#include "framework/src/params/float_param.h"
#include "kavri/src/editor/editor_message.h"
#include "toolkit/src/widget/element.h"

namespace kavri::editor {
class KavriGui;
}

namespace kavri::editor::pages {

inline constexpr float main_row_1_height = 230;

// The formant the table, the plots and the spectrum badges highlight: the one being dragged,
// else the one hovered, else F1.
[[nodiscard]] std::size_t highlighted_formant(std::optional<std::uint8_t> active,
                                              std::optional<std::size_t> hovered) noexcept;
// The Grain card's caption and the labels of its first and third knobs for a model value.
struct GrainTexts {
    const char* caption;
    const char* first;
    const char* third;
};
[[nodiscard]] GrainTexts grain_texts(int model) noexcept;

// One offset cell: a 22-px bipolar knob and the value text in a 52-px box, `width` wide.
[[nodiscard]] toolkit::widget::Element<EditorMessage> formant_cell(float width, framework::params::FloatParam& param);

// GUI thread, on every view pass while the Main page is shown.
[[nodiscard]] toolkit::widget::Element<EditorMessage> main_page_view(const KavriGui& gui);

}  // namespace kavri::editor::pages
