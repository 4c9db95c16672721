#include "macros/transcoding/auto_presets.h"

#include <string>

#include "core/util/unicode.h"
#include "project/root/zr_editor.h"
#include "project/settings/vidurer_preset_editor.h"
#include "storage/files/file_utilities.h"
#include "transcode/encoder_client/vidurer_host_services.h"
#include "transcode/transcode_exceptions.h"

namespace ZevavZR {

void AddAutoPresets(const ZREditor& project) {
    const VidurerPresetArray presets = project.GetVidurerPresets();
    const FileSpec shipped = VidurerHostServices::GetSystemPresetFolder().Lookup("Internal");
    for (const char* system : {"NTSC", "PAL"}) {
        for (const char* audio : {"Dolby Digital", "MPEG", "PCM"}) {
            const std::string leaf = std::string(system) + " " + audio;
            const std::u16string name = unicode::ConvertByteToWide("Internal/" + leaf);
            if (presets.FindByName(name).IsValid()) continue;
            const FileSpec file = shipped.Lookup(leaf + ".preset");
            if (!file.Exists()) throw TranscodeExceptions::LoadPresetError("Auto preset not found");
            const std::vector<std::uint8_t> data = GetBinaryFileData(file);
            const VidurerPresetEditor preset = presets.Append();
            preset.SetPresetName(name);
            preset.SetPresetData(std::string(data.begin(), data.end()));
        }
    }
}

}  // namespace ZevavZR
