#include "framework/src/plugin/gui_context.h"

#include <cmath>

namespace framework {

GuiContext::GuiContext(const param_map::HostParams& params, std::function<void()> request_flush,
                       std::function<void()> hidden_changed)
    : params_(params), request_flush_(std::move(request_flush)), hidden_changed_(std::move(hidden_changed)) {
    const param_map::ParamMap& entries = params_.entries();
    index_.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) index_.emplace(&entries[i].param.param(), i);
}

void GuiContext::begin_set_parameter(const params::Param& param) {
    if (const auto* p = info_of(param)) send({GestureEvent::Kind::begin, p->number, 0.0F});
}

void GuiContext::set_parameter_normalized(params::Param& param, float normalized) {
    const auto* p = info_of(param);
    if (p == nullptr || !std::isfinite(normalized)) return;
    const double before = param.unmodulated_plain_value_as_double();
    // The value this gesture set, not a re-read: the host's own events may change it meanwhile.
    send_value(param, p->number, param.set_normalized_value(normalized), before);
}

void GuiContext::set_parameter_plain(params::Param& param, double plain) {
    const auto* p = info_of(param);
    if (p == nullptr || !std::isfinite(plain)) return;
    const double before = param.unmodulated_plain_value_as_double();
    param.set_plain_value_from_double(plain);
    send_value(param, p->number, param.exact_normalized(plain), before);
}

void GuiContext::send_value(const params::Param& param, std::uint32_t number, double published, double before) {
    send({GestureEvent::Kind::value, number, published});
    // Compared as plain values: a normalised value may name the same one in two precisions.
    if (param.is_hidden() && param.preview_plain(published) != before && hidden_changed_) hidden_changed_();
}

void GuiContext::end_set_parameter(const params::Param& param) {
    if (const auto* p = info_of(param)) send({GestureEvent::Kind::end, p->number, 0.0F});
}

const param_map::HostParamInfo* GuiContext::info_of(const params::Param& param) const {
    const auto it = index_.find(&param);
    return it != index_.end() ? params_.info(it->second) : nullptr;
}

void GuiContext::send(const GestureEvent& event) {
    // A host that stopped reading loses the notice but not the value, which is already set.
    if (!events_.push(event)) dropped_.fetch_add(1, std::memory_order_relaxed);
    // Both sides change the flag by exchange: a push whose exchange finds the flag up comes before
    // next_event's exchange that takes it down, which therefore sees the event.
    if (!flush_asked_.exchange(true, std::memory_order_acq_rel) && request_flush_) request_flush_();
}

std::optional<GestureEvent> GuiContext::next_event() noexcept {
    if (auto event = events_.pop()) return event;
    // Empty: the next event asks again. One pushed before the flag went down was not asked for,
    // so look once more.
    (void)flush_asked_.exchange(false, std::memory_order_acq_rel);
    return events_.pop();
}

}  // namespace framework
