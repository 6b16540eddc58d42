// The small panels of the two envelopes and the two LFOs: a live picture over the controls. They
// are rebuilt on every view and publish only their widgets' gestures.
#pragma once

#include "dorvik/src/params/env.h"
#include "dorvik/src/params/lfo.h"
#include "toolkit/src/widget/element.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::panels {

using PanelElement = toolkit::widget::Element<widgets::ParamMessage>;

// Shape display, shape selector, then Rate, Sync and Delay in four evenly spread cells. `color`
// tints the display and the selector.
[[nodiscard]] PanelElement lfo_panel_view(dorvik::params::LfoParams& lfo, widgets::Color color);

// ADSR display `display_height` high over four knobs of `diameter`, the outer two at the edges.
[[nodiscard]] PanelElement env_panel_view(dorvik::params::EnvParams& env, widgets::Color color, float display_height,
                                          float diameter);

// The Mod page's form.
[[nodiscard]] PanelElement mod_env_panel_view(dorvik::params::EnvParams& env, widgets::Color color);

}  // namespace velmar::panels
