#include "macros/transcoding/auto_presets.h"

#include <string>

#include "core/util/unicode.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/vidurer_preset_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "storage/files/file_utilities.h"
#include "transcode/encoder_client/vidurer_host_services.h"
#include "transcode/policy/transcode_state.h"
#include "transcode/transcode_exceptions.h"

namespace ZevavZR {

namespace {

/// The name of the shipped preset `leaf`, which is added to the project if it lacks it.
std::u16string AddShippedPreset(const ZREditor& project, const std::string& leaf) {
    const VidurerPresetArray presets = project.GetVidurerPresets();
    const std::u16string name = unicode::ConvertByteToWide("Internal/" + leaf);
    if (presets.FindByName(name).IsValid()) return name;
    const FileSpec file =
        VidurerHostServices::GetSystemPresetFolder().Lookup("Internal").Lookup(leaf + ".preset");
    if (!file.Exists()) throw TranscodeExceptions::LoadPresetError("Auto preset not found");
    const std::vector<std::uint8_t> data = GetBinaryFileData(file);
    const VidurerPresetEditor preset = presets.Append();
    preset.SetPresetName(name);
    preset.SetPresetData(std::string(data.begin(), data.end()));
    return name;
}

}  // namespace

void AddAutoPresets(const ZREditor& project) {
    for (const char* system : {"NTSC", "PAL"}) {
        for (const char* audio : {"Dolby Digital", "MPEG", "PCM"})
            AddShippedPreset(project, std::string(system) + " " + audio);
    }
}

void ChooseCDPresets(const ZREditor& project, const std::vector<std::string>& sf_names) {
    const eProjectType type = project.GetProjectType();
    if (type == eProjectType::DVD) return;
    const std::string leaf = std::string(project.GetZROverview().GetIsNTSC() ? "NTSC" : "PAL") +
                             (type == eProjectType::VCD ? " Video CD" : " Super Video CD");
    for (const std::string& name : sf_names) {
        if (!project.HasSF(name)) continue;
        const SFEditor entry = project.GetSF(name);
        if (!entry.GetTranscodePresetName().empty() || !TranscodeUtilities::NeedsTranscoding(project, name))
            continue;
        entry.SetTranscodePresetName(AddShippedPreset(project, leaf));
    }
}

}  // namespace ZevavZR
