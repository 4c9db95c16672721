#include "model/project/dvdstructures/stream_attributes.h"

#include "core/editors/editor_prototype.h"
#include "core/os/cancel_request.h"

const EditorPrototypes<AudioSPUAttributeEditor> kPrototypes;

void AudioSPUAttributeEditor::SetStreamCount(std::uint32_t count) const {
    AudioSPUAttributeEditorBase::SetStreamCount(count);
    const StreamAttributeArray streams = GetStreamAttributeArray();
    // The count may come from a file, which the loop must not hold past a cancel.
    while (streams.Size() < count) {
        cancel_request::Poll();
        streams.Append();
    }
    while (streams.Size() > count) streams.Delete(streams.Size() - 1);
}

void AudioSPUAttributeEditor::EnsureStreamCount(std::uint32_t count) const {
    if (GetStreamCount() != count) SetStreamCount(count);
}

StreamLanguage AudioSPUAttributeEditor::GetStreamAttributes(std::uint32_t index) const {
    const StreamAttributeEditor stream = GetStreamAttributeArray().Get(index);
    return {stream.GetType(), stream.GetSpecificCode(), stream.GetSpecificCodeExtension()};
}

void AudioSPUAttributeEditor::SetStreamAttributes(std::uint32_t index, const StreamLanguage& language) const {
    const StreamAttributeEditor stream = GetStreamAttributeArray().Get(index);
    stream.SetType(language.type);
    stream.SetSpecificCode(language.specific_code);
    stream.SetSpecificCodeExtension(language.specific_code_extension);
}
