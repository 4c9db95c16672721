#include "model/project/settings/vidurer_preset_editor.h"

#include "core/editors/editor_algorithms.h"
#include "core/editors/editor_prototype.h"
#include "core/errors/qk_x.h"
#include "model/project/settings/preset_prober.h"

namespace {

const EditorPrototypes<VidurerPresetEditor, VidurerPresetArray> kPrototypes;

constexpr std::uint32_t kSummaryVersion = 2;

void Store(const PresetSummary& summary, const PresetInfoEditor& info) {
    info.SetAudioMinBitrate(summary.audio_bitrates.min);
    info.SetAudioMeanBitrate(summary.audio_bitrates.mean);
    info.SetAudioMaxBitrate(summary.audio_bitrates.max);
    info.SetVideoMinBitrate(summary.video_bitrates.min);
    info.SetVideoMeanBitrate(summary.video_bitrates.mean);
    info.SetVideoMaxBitrate(summary.video_bitrates.max);
    info.SetHasVideo(summary.picture.has_value());
    if (summary.picture) {
        info.SetIsNTSC(summary.picture->is_ntsc);
        info.SetAspectRatio(summary.picture->aspect_ratio);
    }
    info.SetAudioFormat(summary.audio_format);
}

}  // namespace

bool VidurerPresetEditor::IsCurrentFor(const std::string& data) const {
    return data == GetPresetData() && GetVersion() >= kSummaryVersion;
}

void VidurerPresetEditor::SetPresetData(const std::string& data, PresetProber& prober) const {
    if (IsCurrentFor(data)) return;

    const PresetSummary summary = prober.Probe(data);
    Store(summary, GetPresetInfo());
    SetVersion(kSummaryVersion);
    if (data != GetPresetData()) VidurerPresetEditorBase::SetPresetData(data);
}

void VidurerPresetEditor::SetPresetData(const std::string& data) const {
    if (IsCurrentFor(data)) return;

    if (!PresetProber::factory) ThrowUnimplemented("VidurerPresetProber");
    SetPresetData(data, *PresetProber::factory());
}

VidurerPresetEditor VidurerPresetArray::FindByName(const std::u16string& name) const {
    return FirstIf(*this, [&](const VidurerPresetEditor& preset) { return preset.GetPresetName() == name; });
}

std::string VidurerPresetArray::GetPresetData(const std::u16string& name) const {
    const VidurerPresetEditor preset = FindByName(name);
    return preset.IsValid() ? preset.GetPresetData() : std::string();
}
