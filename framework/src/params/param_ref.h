// A non-owning handle to a parameter of any kind, as the parameter map, parameter changes and
// the host wrappers carry it. The parameter must outlive the handle.
#pragma once

#include "framework/src/params/bool_param.h"
#include "framework/src/params/enum_param.h"
#include "framework/src/params/float_param.h"
#include "framework/src/params/int_param.h"
#include "framework/src/params/param.h"

namespace framework::params {

class ParamRef {
public:
    ParamRef(FloatParam& p) noexcept : param_(&p) {}  // NOLINT: implicit on purpose
    ParamRef(IntParam& p) noexcept : param_(&p) {}    // NOLINT
    ParamRef(BoolParam& p) noexcept : param_(&p) {}   // NOLINT
    ParamRef(EnumParam& p) noexcept : param_(&p) {}   // NOLINT
    explicit ParamRef(Param& p) noexcept : param_(&p) {}

    [[nodiscard]] ParamKind kind() const noexcept { return param_->kind(); }
    [[nodiscard]] Param& param() const noexcept { return *param_; }
    Param* operator->() const noexcept { return param_; }
    Param& operator*() const noexcept { return *param_; }

    // The concrete kind, or nullptr when the parameter is of another kind.
    [[nodiscard]] FloatParam* as_float() const noexcept {
        return kind() == ParamKind::Float ? static_cast<FloatParam*>(param_) : nullptr;
    }
    [[nodiscard]] IntParam* as_int() const noexcept {
        return kind() == ParamKind::Int ? static_cast<IntParam*>(param_) : nullptr;
    }
    [[nodiscard]] BoolParam* as_bool() const noexcept {
        return kind() == ParamKind::Bool ? static_cast<BoolParam*>(param_) : nullptr;
    }
    [[nodiscard]] EnumParam* as_enum() const noexcept {
        return kind() == ParamKind::Enum ? static_cast<EnumParam*>(param_) : nullptr;
    }

    // Same parameter object.
    friend bool operator==(const ParamRef& a, const ParamRef& b) noexcept { return a.param_ == b.param_; }

private:
    Param* param_;
};

}  // namespace framework::params
