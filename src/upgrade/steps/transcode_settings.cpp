#include <cmath>
#include <variant>

#include "core/editors/editor_kind.h"
#include "core/editors/field_access.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/transcode_params_editor.h"
#include "model/streams/encoder/mpveparam_editor.h"
#include "model/streams/legacy/encoder_settings_editors.h"
#include "schema/stream/audio_enc_params.h"
#include "schema/stream/mpvs.h"
#include "schema/stream/mpvstaticitem.h"
#include "upgrade/steps/upgrade_steps.h"

namespace Deduva::UpgradeSteps {
namespace {

/// Whether the node holds any of the old numeric fields. One that holds none was written by a version that
/// kept no settings there, and the present defaults serve it better than the old zeros.
template <std::size_t N>
bool HoldsAnyOf(const EditorBase& settings, const std::array<std::string_view, N>& keys) {
    const AVTree* const node = settings.Tree();
    if (!node) return false;
    for (const std::string_view key : keys) {
        const ConstAVTreeRef field = node->Lookup(key);
        if (field && !field.IsSlot()) return true;
    }
    return false;
}

/// Reads each numeric field through the old layout and writes it back in the kind that the present layout
/// gives it: a yes/no setting as a boolean, a whole number as an integer (a sampling rate truncated), a
/// real number as itself.
template <std::size_t N>
void ConvertFields(const OldStreams::RuleFieldEditors& old_fields,
                   const std::array<std::string_view, N>& keys, const EditorBase& current) {
    for (std::size_t member = 0; member < N; ++member) {
        const double value = std::visit([](const auto& field) { return static_cast<double>(field.Get()); },
                                        old_fields[member]);
        const FieldDescriptor* const field = current.Kind()->FindField(keys[member]);
        if (!field) continue;
        switch (field->Declaration().value_type) {
            case AVTreeNode::Type::Bool: WriteField(current, *field, value != 0); break;
            case AVTreeNode::Type::Double: WriteField(current, *field, value); break;
            default: WriteField(current, *field, static_cast<std::uint32_t>(std::trunc(value))); break;
        }
    }
}

}  // namespace

void ConvertTranscodeSettings(const ZREditor& project) {
    const TranscodeParamsEditor params = project.GetTranscodeParams();

    const Stream::AudioEncParamsEditor audio = params.GetAudioEncodeParams();
    if (HoldsAnyOf(audio, OldStreams::AudioEncParamsEditor::kMembers)) {
        const OldStreams::AudioEncParamsEditor old(audio.Embryo());
        ConvertFields(old.FieldEditors(), old.kMembers, audio);
    }

    const Stream::MPVSTATICITEMEditor item = params.GetMPEGEncodeParams().GetFirstStaticItem(false);
    if (!item.IsValid()) return;
    const Stream::MPVSEditor video = item.GetMPVSTATIC_ENTRY();
    if (HoldsAnyOf(video, OldStreams::MPVSEditor::kMembers)) {
        const OldStreams::MPVSEditor old(video.Embryo());
        ConvertFields(old.FieldEditors(), old.kMembers, video);
    }
}

}  // namespace Deduva::UpgradeSteps
