#include "framework/src/plugin/gui_context.h"

#include <cmath>

namespace framework {

GuiContext::GuiContext(const HostParamTable& params, std::function<void()> request_flush)
    : params_(params), request_flush_(std::move(request_flush)) {}

void GuiContext::begin_set_parameter(const params::Param& param) {
    if (const HostParam* p = params_.by_param(param)) send({GestureEvent::Kind::begin, p->number, 0.0F});
}

void GuiContext::set_parameter_normalized(params::Param& param, float normalized) {
    const HostParam* p = params_.by_param(param);
    if (p == nullptr || !std::isfinite(normalized)) return;
    param.set_normalized_value(normalized);
    send({GestureEvent::Kind::value, p->number, param.unmodulated_normalized_value()});
}

void GuiContext::end_set_parameter(const params::Param& param) {
    if (const HostParam* p = params_.by_param(param)) send({GestureEvent::Kind::end, p->number, 0.0F});
}

void GuiContext::send(const GestureEvent& event) {
    // A host that stopped reading loses the notice but not the value, which is already set.
    if (!events_.push(event)) dropped_.fetch_add(1, std::memory_order_relaxed);
    if (request_flush_) request_flush_();
}

}  // namespace framework
