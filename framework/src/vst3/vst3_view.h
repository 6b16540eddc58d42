// The VST3 editor: an IPlugView for X11EmbedWindowID parents, pumped only through the host's run
// loop (the frame's Linux::IRunLoop: an event handler on our X connection and a 15 ms timer), both
// registered in attached and unregistered in removed, as is the plug-in's notice timer that the
// frame's loop carries while the view is attached; the content scale through
// IPlugViewContentScaleSupport; IPlugFrame::resizeView when the editor asks for a size; the keys a
// host hands to the view, on to the editor. Every call is on the main thread.
#pragma once

#include <atomic>
#include <memory>

#include "framework/src/gui/editor_session.h"
#include "framework/src/vst3/sdk.h"

namespace framework::vst3 {

class Vst3Plugin;

// The interfaces have no virtual destructors: lifetime goes through release(), never delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

class Vst3View final : public Steinberg::IPlugView,
                       public Steinberg::IPlugViewContentScaleSupport,
                       public Steinberg::Linux::IEventHandler,
                       public Steinberg::Linux::ITimerHandler {
public:
    // Main thread; the view starts with one reference and holds one on the plug-in.
    Vst3View(Vst3Plugin& plugin, std::shared_ptr<gui::EditorFactory> factory);
    Vst3View(const Vst3View&) = delete;
    Vst3View& operator=(const Vst3View&) = delete;

    // FUnknown: any thread.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interface_id, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // IPlugView: main thread.
    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API onWheel(float distance) override;
    Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 key_code,
                                            Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16 key, Steinberg::int16 key_code,
                                          Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* new_size) override;
    Steinberg::tresult PLUGIN_API onFocus(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
    Steinberg::tresult PLUGIN_API canResize() override;
    Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

    // IPlugViewContentScaleSupport: main thread.
    Steinberg::tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;

    // IEventHandler and ITimerHandler: the host's run loop, on the main thread.
    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;
    void PLUGIN_API onTimer() override;

private:
    // Gives back the reference the view holds on the plug-in.
    struct ReleasePlugin {
        void operator()(Vst3Plugin* plugin) const;
    };

    ~Vst3View();
    // Unregisters from the run loop and closes the window; safe when not attached.
    void detach();
    void ask_host(gui::PhysicalSize size);
    // A key the host handed over, to the open editor; kResultTrue when it took it.
    Steinberg::tresult offer_key(Steinberg::char16 key, Steinberg::int16 key_code, Steinberg::int16 modifiers,
                                 bool pressed);

    std::atomic<Steinberg::uint32> refs_{1};
    // Declared before the session, so released after it: whatever way the view goes, the gestures
    // its window left open end on a live plug-in.
    std::unique_ptr<Vst3Plugin, ReleasePlugin> plugin_;
    gui::EditorSession session_;
    Steinberg::IPlugFrame* frame_ = nullptr;
    Steinberg::Linux::IRunLoop* loop_ = nullptr;  // held while attached
    bool handler_registered_ = false;
    bool timer_registered_ = false;
};

#pragma GCC diagnostic pop

}  // namespace framework::vst3
