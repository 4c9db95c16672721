#include "decoders/graph/utils/decoder_registry.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

#include "core/errors/qk_x.h"
#include "core/util/byte_order.h"

namespace DirectShowUtils {
namespace {

// A setting is read into a buffer of this many bytes; a longer one is a failure.
constexpr std::size_t kValueBufferSize = 259;

}  // namespace

bool ReadRegistryDWORD(std::string_view path, std::string_view name, std::uint32_t& value) {
    Registry::Value found;
    if (Registry::GetValue(path, name, found) == RegistryStatus::kNotFound) return false;
    if (found.data.size() > kValueBufferSize)
        QK_X::ThrowOSErr(static_cast<std::int32_t>(RegistryStatus::kValueTooLong));
    // A value shorter than four bytes reads as if the buffer's zeros followed it.
    std::array<std::uint8_t, 4> data{};
    std::copy_n(found.data.begin(), std::min(found.data.size(), data.size()), data.begin());
    value = LoadLittleEndian<std::uint32_t>(data.data());
    return true;
}

bool CDecoderRegistry::GetDWORD(std::string_view path, std::string_view name, std::uint32_t& value) const {
    return ReadRegistryDWORD(path, name, value);
}

void CDecoderRegistry::SetDWORD(std::string_view path, std::string_view name, std::uint32_t value) const {
    std::vector<std::uint8_t> data(sizeof(value));
    StoreLittleEndian(data.data(), value);
    Registry::SetValue(path, name, {Registry::ValueType::Number, std::move(data)});
}

CRadadDecoderRegistry::CRadadDecoderRegistry() : CDecoderRegistry(std::string(kPath)) {
    for (Setting* setting : {&use_overlay_mixer_, &mpeg2_only_, &radad_splitter_only_})
        if (!GetDWORD(Path(), setting->name, setting->recorded)) setting->recorded = 0;
}

CRadadDecoderRegistry::~CRadadDecoderRegistry() {
    try {
        for (const Setting* setting : {&use_overlay_mixer_, &mpeg2_only_, &radad_splitter_only_})
            if (setting->changed) SetDWORD(Path(), setting->name, setting->recorded);
    } catch (...) {
        // Restoring is the last thing the process does; a setting that cannot be written stays as it is.
    }
}

CRadadDecoderRegistry& CRadadDecoderRegistry::Instance() {
    static std::mutex mutex;
    static std::unique_ptr<CRadadDecoderRegistry> instance;
    std::lock_guard lock(mutex);
    if (!instance) instance = std::make_unique<CRadadDecoderRegistry>();
    return *instance;
}

void CRadadDecoderRegistry::SwitchOff(Setting& setting) {
    SetDWORD(Path(), setting.name, 0);
    setting.changed = true;
}

void CRadadDecoderRegistry::ConfigureForRadadSplitter() {
    SwitchOff(use_overlay_mixer_);
    SwitchOff(mpeg2_only_);
}

void CRadadDecoderRegistry::ConfigureForOtherSplitter() {
    SwitchOff(use_overlay_mixer_);
    SwitchOff(mpeg2_only_);
    SwitchOff(radad_splitter_only_);
}

}  // namespace DirectShowUtils
