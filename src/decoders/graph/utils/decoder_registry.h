#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "decoders/graph/utils/registry.h"

namespace DirectShowUtils {

/// Reads a 32-bit setting: the first four bytes of the value, whatever its type. False, with `value`
/// untouched, when the key or the value does not exist; a value longer than a setting's 259 bytes is thrown
/// as an operating-system error, `RegistryStatus::kValueTooLong`.
bool ReadRegistryDWORD(std::string_view path, std::string_view name, std::uint32_t& value);

/// The 32-bit settings of one decoder under one key.
class CDecoderRegistry {
public:
    explicit CDecoderRegistry(std::string path) : path_(std::move(path)) {}
    virtual ~CDecoderRegistry() = default;

    const std::string& Path() const { return path_; }

    bool GetDWORD(std::string_view path, std::string_view name, std::uint32_t& value) const;
    /// Creates the key when it is missing.
    void SetDWORD(std::string_view path, std::string_view name, std::uint32_t value) const;

private:
    const std::string path_;
};

/// The settings of the Radad MPEG decoder that the choice of preferred decoders switches off. The first
/// use records them; the settings changed since are written back when the process's instance goes.
class CRadadDecoderRegistry : public CDecoderRegistry {
public:
    static constexpr std::string_view kPath = "Software/Radad/VOV-MPEG Player";

    /// Records the three settings as they are now; a setting that does not exist counts as 0.
    CRadadDecoderRegistry();
    /// Writes back the recorded value of each setting that was changed, until a write fails.
    ~CRadadDecoderRegistry() override;

    /// The process's instance, made on the first call. When recording the settings fails, the failure
    /// is thrown and the next call tries again.
    static CRadadDecoderRegistry& Instance();

    /// "UseOverlayMixer" and "MPEG2Only" become 0.
    void ConfigureForRadadSplitter();
    /// "UseOverlayMixer", "MPEG2Only" and "RADADSplitterOnly" become 0.
    void ConfigureForOtherSplitter();

private:
    struct Setting {
        const char* name;
        std::uint32_t recorded = 0;
        bool changed = false;
    };

    void SwitchOff(Setting& setting);

    Setting use_overlay_mixer_{"UseOverlayMixer"};
    Setting mpeg2_only_{"MPEG2Only"};
    Setting radad_splitter_only_{"RADADSplitterOnly"};
};

}  // namespace DirectShowUtils
