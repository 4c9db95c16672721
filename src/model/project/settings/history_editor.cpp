#include "model/project/settings/history_editor.h"

#include "core/editors/editor_prototype.h"
#include "model/project/root/zr_editor.h"

const EditorPrototypes<HistoryEditor, HistoryEditorArray> kPrototypes;

HistoryEditor::Edit HistoryEditor::GetLastEditFields() const {
    const ScriptEdited last = GetLastEdit();
    return {last.GetApplication(),  last.GetVersion(),         last.GetModDate(),
            last.GetSerialNumber(), last.GetApplicationName(), last.GetFeatures()};
}

void HistoryEditor::RecordEdit(const Edit& edit) const {
    const Edit before = GetLastEditFields();
    const ScriptEdited last = GetLastEdit();
    const ScriptEdited record = GetEditHistory().InsertRecord(0);

    const auto note_change = [&](auto field, auto set) {
        if (edit.*field == before.*field) return;
        (record.*set)(edit.*field);
        (last.*set)(edit.*field);
    };
    note_change(&Edit::application, &ScriptEdited::SetApplication);
    note_change(&Edit::version, &ScriptEdited::SetVersion);
    note_change(&Edit::mod_date, &ScriptEdited::SetModDate);
    note_change(&Edit::serial_number, &ScriptEdited::SetSerialNumber);
    note_change(&Edit::application_name, &ScriptEdited::SetApplicationName);
    note_change(&Edit::features, &ScriptEdited::SetFeatures);
}

void Deduva::UpdateHistory(const ZREditor& project, const HistoryEditor::Edit& edit) {
    project.GetHistory().RecordEdit(edit);
}
