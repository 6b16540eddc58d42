// The ledger of open gestures: what a closing window still owes the host.
#include "framework/src/gui/gesture_ledger.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/src/params/bool_param.h"
#include "framework/src/params/float_param.h"

namespace framework::gui {
namespace {

struct Recorder final : ParamGestures {
    std::string calls;
    void begin_set_parameter(const params::Param& p) override { calls += "b" + p.name() + " "; }
    void set_parameter_normalized(params::Param& p, float) override { calls += "s" + p.name() + " "; }
    void set_parameter_plain(params::Param& p, double) override { calls += "p" + p.name() + " "; }
    void end_set_parameter(const params::Param& p) override { calls += "e" + p.name() + " "; }
};

TEST(GestureLedger, EndsOnlyWhatIsStillOpenOncePerUnendedBegin) {
    params::FloatParam a("A", 0.0F, params::FloatRange::linear(0.0F, 1.0F));
    params::BoolParam b("B", false);
    Recorder host;
    GestureLedger ledger(host);
    ledger.begin_set_parameter(a);
    ledger.set_parameter_normalized(a, 0.5F);
    ledger.begin_set_parameter(b);
    ledger.set_parameter_plain(b, 1.0);
    ledger.end_set_parameter(b);
    ledger.begin_set_parameter(a);  // a second press after a lost release
    EXPECT_EQ(ledger.open_count(), 2u);
    ledger.end_all();
    EXPECT_EQ(host.calls, "bA sA bB pB eB bA eA eA ");
    EXPECT_EQ(ledger.open_count(), 0u);
    host.calls.clear();
    ledger.end_all();
    ledger.end_set_parameter(b);  // an end without a begin is passed on, and owes nothing
    EXPECT_EQ(host.calls, "eB ");
}

}  // namespace
}  // namespace framework::gui
