#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "transcode/plugin_encoder/plugin_encoder_param.h"

class ZREditor;

/// The settings of the plug-in MPEG video encoder for menus, one for each kind of disc and system.
enum class PluginMPVConfiguration { VideoCDNTSC, VideoCDPAL, OtherNTSC, OtherPAL };

/// The parameters of the plug-in MPEG video encoder, all of unit 1, and the configurations that menus are
/// encoded with. Selector 1 is the video bit rate in bits a second, 4 and 5 the picture's width and height.
class PluginEncoderMPVParams {
public:
    PluginEncoderMPVParams();
    PluginEncoderMPVParams(const PluginEncoderMPVParams&) = delete;
    PluginEncoderMPVParams& operator=(const PluginEncoderMPVParams&) = delete;
    virtual ~PluginEncoderMPVParams();

    virtual void SetCallback(plugin_encoder::Callback callback);
    virtual void ResetAllToDefaults();
    /// Throws -14 at the first parameter that the plug-in holds to be of another kind.
    virtual void CheckAllKinds();

    /// Writes the configuration's values and then `mean_bitrate`. A value that the plug-in refuses stops it
    /// with the plug-in's status, unless the parameter is one that is written only when it can be.
    void LoadConfiguration(PluginMPVConfiguration configuration, std::uint32_t mean_bitrate);

    /// Null for a selector that the set lacks.
    PluginEncoderParam* Find(std::uint32_t selector) const;

private:
    std::uint32_t VideoCDBitrate() const;

    std::vector<std::unique_ptr<PluginEncoderParam>> params_;
};

/// A Video CD project is encoded as one, any other as a DVD, in the project's television system.
PluginMPVConfiguration ChooseMenuConfiguration(const ZREditor& project);
/// The project's configuration, at the mean video bit rate of its transcodes.
void LoadMenuConfiguration(PluginEncoderMPVParams& params, const ZREditor& project);
