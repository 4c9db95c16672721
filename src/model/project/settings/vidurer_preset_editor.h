#pragma once

#include "core/editors/editor_array.h"
#include "schema/deduva/preset_info.h"
#include "schema/deduva/vidurer_preset.h"

class PresetProber;

/// The project's copy of an encoder preset, with a summary that is kept in step with its data.
class VidurerPresetEditor : public Deduva::VidurerPresetEditorBase {
public:
    using VidurerPresetEditorBase::VidurerPresetEditorBase;

    /// Data that the prober refuses leave the preset as it was.
    void SetPresetData(const std::string& data, PresetProber& prober) const;
    /// Opens the encoder only if the summary has to be worked out again.
    void SetPresetData(const std::string& data) const;

private:
    bool IsCurrentFor(const std::string& data) const;
};

/// The encoder presets that a project uses.
class VidurerPresetArray : public EditorArray<VidurerPresetEditor> {
public:
    using EditorArray::EditorArray;

    /// The first preset with exactly that name; an invalid editor when there is none.
    VidurerPresetEditor FindByName(const std::u16string& name) const;
    /// Empty when there is no such preset.
    std::string GetPresetData(const std::u16string& name) const;
};
