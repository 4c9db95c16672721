/*
 * Runs the conversion steps that a project's stored version calls for, in one fixed order, then
 * stamps the current version and saves the session files. Each step has its own upper version:
 * version 9 skips the session block but still gets its segment references moved and its
 * transitions renamed.
 */
#include "upgrade/upgrade_project.h"

#include <string>

#include "core/errors/qk_x.h"
#include "core/undo/tree_cache.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/history_editor.h"
#include "sessions/session_file_mgr_cache.h"
#include "upgrade/steps/upgrade_steps.h"

using namespace Deduva::UpgradeSteps;

void Deduva::UpgradeProject(const ZREditor& project) {
    const std::uint32_t v = project.GetVersionNumber();
    if (v == ZREditor::kCurrentVersion) return;
    AVTree& root = *project.Tree();

    if (v <= 2) RemoveObsoleteFields(project);
    if (v <= 6) RenameLanguageUnitFields(root);
    if (v <= 5) NestSessionFileRefs(root);
    if (v <= 1) ResolveSessionFileRefs(root, project.GetAuthoringScriptSpec());
    if (v <= 3) MoveCellCommands(root);
    if (v <= 2) ConformOldTracks(project);
    if (v <= 3) MoveHighlightCommands(project);
    if (v <= 4) ResolveDestinations(root);
    // Chapter destinations needed the identifiers until now.
    if (v <= 2) DropPTTReferences(root);
    if (v <= 2 && project.GetPGCCount() > 0) SortSearchPointers(project);
    // This precedes the session block, whose steps open streams through the references filled
    // here.
    if (v <= 11) MoveSegmentStreamRefs(project);
    if (v <= 8) {
        ConvertOldSessionEntries(project);
        SetSegmentStreamClasses(project);
        ConvertTranscodeSettings(project);
        RepairEggPlayTimes(project);
        AddMenuAudio(project);
    }
    if (v <= 9) RenameTransitions(project);
    if (v <= 10 && LastEditWasApplication1(project)) RebuildChapterMenus(project);

    // The number changes only after all steps succeed, so an exception from a step leaves the old
    // one.
    project.SetVersionNumber(ZREditor::kCurrentVersion);
    AVUndo::ResetNodeCaches(&root);
    SaveAllSessionFiles(project);
    project.ClearNewSFList();
}

bool LastEditWasApplication1(const ZREditor& project) {
    const HistoryEditor history = project.GetHistory();
    // An empty history gives false before the last edit is asked for.
    return history.HasEditHistory() &&
           history.GetLastEdit().GetApplication() == Deduva::eApplication::Application1;
}
