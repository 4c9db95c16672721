#pragma once

#include "model/project/settings/import_request_editor.h"
#include "schema/deduva/ddp_mastering_opts.h"
#include "schema/deduva/shared_palettes.h"
#include "schema/deduva/vorodo.h"

/// The settings that the host keeps in a project. The engine reads none of them.
class VorodoEditor : public Deduva::VorodoEditorBase {
public:
    using VorodoEditorBase::VorodoEditorBase;

    /// The version of these settings that the engine knows, whatever a project holds.
    static constexpr std::uint32_t GetEditorVersion() { return 3; }

    // Changes through these editors are not recorded for undo.
    ImportRequestArray GetImportRequestArraySansUndo() const;
    SharedPalettesEditor GetSharedMenuPalettesSansUndo() const;
    SharedPalettesEditor GetSharedMoviePalettesSansUndo() const;
};
