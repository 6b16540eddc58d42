// The live picture at the top left of each effect panel, fed with the values the effect runs at
// now: modulated where a route reaches a control, synced rates and times at 120 BPM.
#pragma once

#include "dorvik/src/effects/effect_kind.h"
#include "toolkit/src/widget/element.h"
#include "velmar/src/panels/fx_panel_inputs.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::panels {

// GUI thread. Fills the width and height it is given.
[[nodiscard]] toolkit::widget::Element<widgets::ParamMessage> fx_display(dorvik::effects::EffectKind kind,
                                                                         const FxPanelInputs& in);

}  // namespace velmar::panels
