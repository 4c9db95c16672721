#pragma once

#include <memory>

#include "schema/deduva/import_request.h"
#include "schema/deduva/import_request_file.h"

class SFEditor;

/// Media that the host is to import.
///
/// While its job runs the host may attach objects of its own, which are neither saved nor undone. Each is
/// deleted when it is replaced, or with the request's node.
class ImportRequestEditor : public Deduva::ImportRequestEditorBase {
public:
    using ImportRequestEditorBase::ImportRequestEditorBase;

    AVUndo::ClientCache* GetCachedStatus() const;
    void SetCachedStatus(std::unique_ptr<AVUndo::ClientCache> status) const;

    AVTree* GetCachedSFTree() const;
    void SetCachedSFTree(std::unique_ptr<AVTree> tree) const;
    /// Edits that tree, without undo. Invalid when there is none.
    SFEditor GetCachedSF() const;
};

/// The queue of import requests, to which the host may attach its dispatcher in the same way.
class ImportRequestArray : public EditorArray<ImportRequestEditor> {
public:
    using EditorArray::EditorArray;

    AVUndo::ClientCache* GetImportJobDispatcher() const;
    void SetImportJobDispatcher(std::unique_ptr<AVUndo::ClientCache> dispatcher) const;
};
