#include "decoders/graph/utils/decoder_registry.h"

#include <array>
#include <memory>
#include <mutex>

#include "core/errors/qk_x.h"

namespace DirectShowUtils {
namespace {

using platform::Registry;

// A value is read into a buffer of this many bytes; a longer one is a failure.
constexpr std::size_t kValueBufferSize = 259;
constexpr std::int32_t kCannotOpen = 1011;

}  // namespace

bool ReadRegistryDWORD(RegistryRoot root, std::string_view path, std::string_view name,
                       std::uint32_t& value) {
    std::array<std::uint8_t, kValueBufferSize> data{};
    std::size_t size = 0;
    auto type = Registry::ValueType::Binary;
    const std::int32_t status = Registry::QueryValue(root, path, name, data, size, type);
    if (status == Registry::kFileNotFound || status == kCannotOpen) return false;
    if (status != Registry::kSuccess) QK_X::ThrowOSErr(status);
    value = static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
            static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    return true;
}

bool CDecoderRegistry::GetDWORD(std::string_view path, std::string_view name, std::uint32_t& value) const {
    return ReadRegistryDWORD(root_, path, name, value);
}

void CDecoderRegistry::SetDWORD(std::string_view path, std::string_view name, std::uint32_t value) const {
    const std::array<std::uint8_t, 4> data{
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    if (const std::int32_t status = Registry::CreateKey(root_, path); status != Registry::kSuccess)
        QK_X::ThrowOSErr(status);
    if (const std::int32_t status = Registry::SetValue(root_, path, name, Registry::ValueType::DWord, data);
        status != Registry::kSuccess)
        QK_X::ThrowOSErr(status);
}

CRadadDecoderRegistry::CRadadDecoderRegistry()
    : CDecoderRegistry(RegistryRoot::CurrentUser, std::string(kPath)) {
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
