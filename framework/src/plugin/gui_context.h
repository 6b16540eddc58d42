// How the editor changes parameters: begin, set and end one parameter at a time. Values take effect
// at once; the host hears of each step through events that the wrapper sends from its next
// process or flush call, which the context asks the host for once for all the steps queued
// before it comes (a drag's every value, a preset's hundreds, one request).
#pragma once

#include "framework/src/param_map/host_params.h"
#include "framework/src/params/param.h"
#include "framework/src/plugin/param_gestures.h"
#include "framework/src/util/spsc_ring.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <unordered_map>

namespace framework {

struct GestureEvent {
    enum class Kind : std::uint8_t { begin, value, end };
    Kind kind = Kind::value;
    std::uint32_t number = 0;  // host number
    double normalized = 0.0;   // fine enough to name a plain value set exactly
};

class GuiContext final : public ParamGestures {
public:
    // `request_flush` asks the host for a flush or process call soon; `hidden_changed` tells the
    // host that a hidden parameter (one it may not record) changed, so that it marks the project
    // unsaved. Both must be callable from the GUI thread.
    GuiContext(const param_map::HostParams& params, std::function<void()> request_flush,
               std::function<void()> hidden_changed = {});

    // GUI thread. Parameters the host table does not hold are ignored.
    void begin_set_parameter(const params::Param& param) override;
    void set_parameter_normalized(params::Param& param, float normalized) override;
    void set_parameter_plain(params::Param& param, double plain) override;
    void end_set_parameter(const params::Param& param) override;

    // The wrapper's process or flush thread: the next event for the host, oldest first. Once the
    // queue is empty, the next event asks for a flush again.
    [[nodiscard]] std::optional<GestureEvent> next_event() noexcept;
    // Events that did not fit while the host was not reading them; the ring keeps the newest order.
    [[nodiscard]] std::uint64_t dropped() const noexcept { return dropped_.load(std::memory_order_relaxed); }

private:
    void send(const GestureEvent& event);
    // The value notice of a write that published `published`; `before` is the plain value it replaced.
    void send_value(const params::Param& param, std::uint32_t number, double published, double before);
    [[nodiscard]] const param_map::HostParamInfo* info_of(const params::Param& param) const;

    const param_map::HostParams& params_;
    // The host's index of each parameter of the table, by the parameter.
    std::unordered_map<const params::Param*, std::size_t> index_;
    std::function<void()> request_flush_;
    // A flush was asked for and the queue has not been emptied since.
    std::atomic<bool> flush_asked_{false};
    std::function<void()> hidden_changed_;
    SpscRing<GestureEvent, 4096> events_;
    std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace framework
