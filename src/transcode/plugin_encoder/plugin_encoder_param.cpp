/*
 * Funnels each request through Call, so a callback has to be set before a parameter is queried or
 * written; the data argument is an address for answers, but the value itself for a write.
 */
#include "transcode/plugin_encoder/plugin_encoder_param.h"

#include <string>

#include "core/errors/qk_x.h"

namespace {

// The engine's own codes of the family, beside the plug-in's statuses.
constexpr std::int32_t kTooManyValues = -4;
constexpr std::int32_t kKindMismatch = -14;

}  // namespace

void PluginEncoderParam::ResetToDefault() const {
    // The default is asked for only once both checks hold, and a failing status throws before the
    // write.
    if (IsUsable()) Set(GetDefault());
}

bool PluginEncoderParam::CheckKind() const {
    if (!IsSupported()) return false;
    if (static_cast<Kind>(Query(plugin_encoder::kGetKind)) != GetKind()) {
        QK_X::ThrowDVDErr(kKindMismatch, "Parameter mismatch err - Unit " + std::to_string(unit_) +
                                             " Parameter Selector " + std::to_string(selector_) + " \n");
    }
    return true;
}

std::uint32_t PluginEncoderParam::Query(std::uint32_t operation) const {
    std::uint32_t word = 0;
    Call(operation, reinterpret_cast<std::uintptr_t>(&word));
    return word;
}

void PluginEncoderParam::Call(std::uint32_t operation, std::uintptr_t data) const {
    if (!callback_) QK_X::ThrowQKErr(QK_X::kAssertionCode, "The plug-in encoder has no callback");
    const std::uint32_t status = callback_(unit_, operation, selector_, data);
    // The status is reread as signed: 0xFFFFFFF2 is thrown as -14.
    if (status != 0) QK_X::ThrowDVDErr(static_cast<std::int32_t>(status));
}

void PluginEncoderParamSpecific::GetAllowedValues(std::list<std::uint32_t>& values) {
    // The table outlives the call, so an earlier count would otherwise stand if the plug-in wrote
    // none.
    table_.count = 0;
    Call(plugin_encoder::kGetAllowedValues, reinterpret_cast<std::uintptr_t>(&table_));
    // Checked before the copy, whose end would otherwise lie past the table.
    if (table_.count > plugin_encoder::ValueTable::kCapacity) QK_X::ThrowDVDErr(kTooManyValues);
    values.assign(table_.values.begin(), table_.values.begin() + table_.count);
    values.sort();
}
