#pragma once

#include <cstdint>
#include <list>

#include "transcode/plugin_encoder/plugin_encoder_api.h"

/// One numbered parameter of a plug-in encoder, read and written through the plug-in's callback. A status
/// other than 0 throws `QK_X` of the family "DVer" with the status as its code.
class PluginEncoderParam {
public:
    using Kind = plugin_encoder::ParamKind;

    PluginEncoderParam(std::uint32_t unit, std::uint32_t selector) : unit_(unit), selector_(selector) {}
    virtual ~PluginEncoderParam() = default;

    virtual Kind GetKind() const = 0;

    void SetCallback(plugin_encoder::Callback callback) { callback_ = callback; }
    std::uint32_t GetUnit() const { return unit_; }
    std::uint32_t GetSelector() const { return selector_; }

    bool IsSupported() const { return Query(plugin_encoder::kIsSupported) != 0; }
    bool IsAvailable() const { return Query(plugin_encoder::kIsAvailable) != 0; }
    /// Supported and available now: what a parameter must be to be written only if it can be.
    bool IsUsable() const { return IsSupported() && IsAvailable(); }

    std::uint32_t Get() const { return Query(plugin_encoder::kGetValue); }
    std::uint32_t GetDefault() const { return Query(plugin_encoder::kGetDefault); }
    void Set(std::uint32_t value) const { Call(plugin_encoder::kSetValue, value); }
    /// A parameter that is not usable stays as it is.
    void ResetToDefault() const;
    /// Whether the plug-in supports the parameter; one that it holds to be of another kind throws -14.
    bool CheckKind() const;

protected:
    /// The word that the plug-in answers.
    std::uint32_t Query(std::uint32_t operation) const;
    void Call(std::uint32_t operation, std::uintptr_t data) const;

private:
    plugin_encoder::Callback callback_ = nullptr;
    std::uint32_t unit_;
    std::uint32_t selector_;
};

/// A value within a range.
class PluginEncoderParamContinuous : public PluginEncoderParam {
public:
    using PluginEncoderParam::PluginEncoderParam;

    Kind GetKind() const override { return Kind::Continuous; }
    std::uint32_t GetLargest() const { return Query(plugin_encoder::kGetLargest); }
    std::uint32_t GetSmallest() const { return Query(plugin_encoder::kGetSmallest); }
};

/// One of the values that the plug-in lists.
class PluginEncoderParamSpecific : public PluginEncoderParam {
public:
    using PluginEncoderParam::PluginEncoderParam;

    Kind GetKind() const override { return Kind::Specific; }
    /// Replaces `values` with the allowed values in ascending order; a list longer than the table holds
    /// throws -4 and leaves `values` as they were.
    void GetAllowedValues(std::list<std::uint32_t>& values);

private:
    plugin_encoder::ValueTable table_;
};

/// On or off.
class PluginEncoderParamBoolean : public PluginEncoderParam {
public:
    using PluginEncoderParam::PluginEncoderParam;

    Kind GetKind() const override { return Kind::Boolean; }
};
