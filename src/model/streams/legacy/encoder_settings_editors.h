#pragma once

#include <array>
#include <memory>

#include "model/streams/legacy/rule_field_editors.h"
#include "schema/old_streams/audio_enc_params.h"
#include "schema/old_streams/mpvs.h"

namespace OldStreams {

/// The old MPEG video encoder settings, with a field editor on each numeric field.
///
/// Copies share their field editors, which view the node of the editor that made them.
class MPVSEditor : public MPVSEditorBase {
public:
    /// The numeric fields, in the order in which an upgrade carries them over to the current settings.
    static const std::array<std::string_view, 63> kMembers;

    MPVSEditor();
    explicit MPVSEditor(const EditorEmbryo& embryo);

    std::unique_ptr<EditorBase> copy() const override { return std::make_unique<MPVSEditor>(*this); }

    const RuleFieldEditors& FieldEditors() const { return *fields_; }
    const RuleFieldEditor<std::uint32_t>& FieldEditor(std::string_view key) const {
        return fields_->Get<std::uint32_t>(key);
    }

private:
    std::shared_ptr<const RuleFieldEditors> fields_;
};

/// The old audio encoder settings, with a field editor on each numeric field.
///
/// Unlike those of the video settings, each copy makes field editors of its own.
class AudioEncParamsEditor : public AudioEncParamsEditorBase {
public:
    /// The numeric fields, in the order in which an upgrade carries them over to the current settings.
    static const std::array<std::string_view, 28> kMembers;

    AudioEncParamsEditor();
    explicit AudioEncParamsEditor(const EditorEmbryo& embryo);
    AudioEncParamsEditor(const AudioEncParamsEditor& other);
    AudioEncParamsEditor& operator=(const AudioEncParamsEditor& other);

    std::unique_ptr<EditorBase> copy() const override {
        return std::make_unique<AudioEncParamsEditor>(*this);
    }

    const RuleFieldEditors& FieldEditors() const { return *fields_; }
    const RuleFieldEditor<std::uint32_t>& FieldEditor(std::string_view key) const {
        return fields_->Get<std::uint32_t>(key);
    }

private:
    std::unique_ptr<const RuleFieldEditors> fields_;
};

}  // namespace OldStreams
