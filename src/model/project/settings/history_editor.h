#pragma once

#include "schema/deduva/history.h"
#include "schema/deduva/script_edited.h"

class ZREditor;

/// The records of a project's edits, newest first.
class HistoryEditorArray : public EditorArray<ScriptEdited> {
public:
    using EditorArray::EditorArray;

    ScriptEdited InsertRecord(std::uint32_t index) const { return Insert(index); }
};

/// Which applications have edited the project.
class HistoryEditor : public Deduva::HistoryEditorBase {
public:
    /// What a host says about one edit. The engine only compares and stores it.
    struct Edit {
        Deduva::eApplication application{};
        std::uint32_t version = 0;
        std::uint32_t mod_date = 0;
        std::string serial_number;
        std::string application_name;
        std::uint32_t features = 0;

        bool operator==(const Edit&) const = default;
    };

    using HistoryEditorBase::HistoryEditorBase;

    bool HasEditHistory() const { return !FindEditHistory().Empty(); }
    Edit GetLastEditFields() const;

    /// Adds a record of what differs from the last edit, even if nothing does.
    void RecordEdit(const Edit& edit) const;
};

namespace Deduva {

/// How a host records that it has edited a project.
void UpdateHistory(const ZREditor& project, const HistoryEditor::Edit& edit);

}  // namespace Deduva
