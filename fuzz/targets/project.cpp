// A project file of either form: opened, looked through as a host does to show it, and saved.

#include "core/tree/av_tree.h"
#include "fuzz/harness.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "storage/files/file_spec.h"
#include "support/files.h"
#include "upgrade/project_file.h"

namespace {

// Titles are numbered from 1, so the loop includes the count itself, unlike the loops over indexes
// from 0.
void ShowTitles(const ZREditor& project) {
    for (std::uint32_t number = 1; number <= project.GetTTCount(); ++number)
        project.GetTitleNumberOfPGC(project.GetTitleEntryPGCName(number));
    project.UpdateTitleTypes();
}

void ShowTimeline(const PGCEditor& pgc) {
    pgc.GetEndOfPresentation();
    pgc.GetReferencedSessions();
    pgc.GetLogicalTrackCount(ETrackType::Audio);
    pgc.HasMotionVideo();
    for (const EntryPointEditor& entry : pgc.GetEntryPointArray()) pgc.IsSeamlessEntryPoint(entry);
}

void ShowSettings(const PGCEditor& pgc) {
    pgc.GetDomainAndRefs();
    pgc.GetPGCStillTime();
    pgc.GetAudioStreamControl(0);
    for (std::uint32_t index = 0; index < PGCEditor::kPaletteSize; ++index) pgc.GetPaletteEntry(index);
}

void Show(const ZREditor& project) {
    fuzz::Attempt([&] { ShowTitles(project); });
    for (std::uint32_t index = 0; index < project.GetPGCCount(); ++index) {
        // GetPGC is called within each attempt, so a program chain that fails in one does not stop
        // the other, nor the chains after it.
        fuzz::Attempt([&] { ShowTimeline(project.GetPGC(index)); });
        fuzz::Attempt([&] { ShowSettings(project.GetPGC(index)); });
    }
}

}  // namespace

void fuzz::Run(Input input) {
    const test::TempDir folder;
    test::WriteFile(folder / "film.zr", input);
    const FileSpec file(folder / "film.zr");

    AVTree tree;
    // Input that is refused as a project ends the run here, since there is no tree worth showing.
    if (!Attempt([&] { ZREditorMacros::OpenZR(tree, file, {}, {}, {}); })) return;
    const ZREditor project(&tree, {});
    // The result is ignored: a project that cannot be shown in full is still saved.
    Attempt([&] { Show(project); });
    // The reading back stands outside any attempt, so an exception from it leaves Run: whatever
    // was saved must be readable again.
    if (Attempt([&] { ZREditorMacros::SaveZR(project); })) ZREditorMacros::ReadProject(file);
}
