/*
 * Copies shipped transcoding presets into a project and assigns them to entries of Video CD and
 * Super Video CD projects. Both ways of choosing end in `ChooseCDPreset`, which sees to it that
 * the preset is in the project before an entry names it. DVD projects are turned away before that.
 */
#include "macros/transcoding/auto_presets.h"

#include <string>

#include "core/util/unicode.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/session_files/sf_set.h"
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
    // The name alone decides, so a preset that is already in the project is used as it is and the
    // file is not read.
    if (presets.FindByName(name).IsValid()) return name;
    const FileSpec file =
        VidurerHostServices::GetSystemPresetFolder().Lookup("Internal").Lookup(leaf + ".preset");
    if (!file.Exists()) throw TranscodeExceptions::LoadPresetError("Auto preset not found");
    // The file is read before the preset is appended, so a failure here leaves no empty preset
    // behind.
    const std::vector<std::uint8_t> data = GetBinaryFileData(file);
    const VidurerPresetEditor preset = presets.Append();
    preset.SetPresetName(name);
    preset.SetPresetData(std::string(data.begin(), data.end()));
    return name;
}

/// Unless the entry has a preset already.
void ChooseCDPreset(const ZREditor& project, const SFEditor& entry) {
    if (!entry.GetTranscodePresetName().empty()) return;
    // An NTSC Video CD gives "NTSC Video CD", kept in the project as "Internal/NTSC Video CD".
    // Every type but VCD gets the Super Video CD preset, so callers have to rule out DVD first.
    const std::string leaf =
        std::string(project.GetZROverview().GetIsNTSC() ? "NTSC" : "PAL") +
        (project.GetProjectType() == eProjectType::VCD ? " Video CD" : " Super Video CD");
    entry.SetTranscodePresetName(AddShippedPreset(project, leaf));
}

}  // namespace

void AddAutoPresets(const ZREditor& project) {
    // Two systems by three audio formats make six presets, from "NTSC Dolby Digital" to "PAL PCM".
    // Calling this again adds nothing.
    for (const char* system : {"NTSC", "PAL"}) {
        for (const char* audio : {"Dolby Digital", "MPEG", "PCM"})
            AddShippedPreset(project, std::string(system) + " " + audio);
    }
}

void ChooseCDPresets(const ZREditor& project, const std::vector<std::string>& sf_names) {
    if (project.GetProjectType() == eProjectType::DVD) return;
    for (const std::string& name : sf_names) {
        // Names without an entry are passed over, and this is tested first because the other calls
        // look the entry up by name.
        if (project.HasSF(name) && TranscodeUtilities::NeedsTranscoding(project, name))
            ChooseCDPreset(project, project.GetSF(name));
    }
}

void ChooseCDPresetsForBuild(const ZREditor& project) {
    if (project.GetProjectType() == eProjectType::DVD) return;
    for (const SFEditor& entry : project.GetSFSet().Sessions()) {
        // Does not ask whether the entry needs transcoding, as `ChooseCDPresets` does: each media
        // entry without a preset gets one.
        if (entry.GetSFType() == SFType::Media) ChooseCDPreset(project, entry);
    }
}

}  // namespace ZevavZR
