// The root's session-file entries.

#include "core/editors/editor_algorithms.h"
#include "core/util/path_strings.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_set.h"
#include "model/streams/session/session_file_editor.h"

namespace {

// An entry that lacks the reference yields an empty path, so nothing is asked of an invalid
// editor.
std::string FullPathOf(const FileRef& reference) {
    return reference.IsValid() ? reference.GetFullPathName() : "";
}

// The directory stays in the result: clip.m2v and clip.wav in one folder come out equal, while a
// clip.m2v in another folder does not match them.
std::string WithoutExtension(const std::string& path) { return GetDirectoryPath(path) + GetBaseName(path); }

/// The first entry, menus aside, whose session `matches` the path of the file.
SFEditor FindEntry(const SFSet& entries, const FileSpec& file, const auto& matches) {
    // Without this, an empty path could equal the empty one that `FullPathOf` gives for an entry
    // without a reference, and an unrelated entry would be found.
    if (!file.Valid()) return {};
    const std::string path = file.FullPath();
    // Menus are ruled out first, so `matches` is never called for one and may ask for its session
    // freely.
    return FirstIf(entries,
                   [&](const SFEditor& entry) { return !entry.GetIsMenu() && matches(entry, path); });
}

}  // namespace

bool ZREditor::HasSF(const std::string& name) const { return FindSFSet().Has(name); }
SFEditor ZREditor::GetSF(const std::string& name) const { return GetSFSet().Get(name); }
SFEditor ZREditor::AddSF() const { return GetSFSet().AddNew(); }
SFEditor ZREditor::FindOrAddSF(const std::string& name) const { return GetSFSet().FindOrAdd(name); }
void ZREditor::RemoveSessionFile(const std::string& name) const { GetSFSet().Delete(name); }
SFSet ZREditor::GetSFSetSansUndo() const { return WithoutUndo(*this).GetSFSet(); }

std::string ZREditor::AddSFForSessionFile(const FileSpec& session_file) const {
    // Adds an entry each time, even if another already has this session file. A caller that wants
    // no duplicate looks with `FindSFBySessionFileSpec` first.
    const SFEditor entry = AddSF();
    entry.GetSessionFile().SetSessionFile(session_file);
    return entry.Name();
}

bool ZREditor::IsSessionFileUsed(const std::string& name) const {
    // Asks the program chains only. Whether a menu entry uses the session is for
    // `SFEditor::RefersToSession` to say.
    return FindPGCArray().IsSessionFileUsed(name);
}

SFEditor ZREditor::FindSFBySessionFileSpec(const FileSpec& session_file) const {
    return FindEntry(FindSFSet(), session_file, [](const SFEditor& entry, const std::string& path) {
        // The type is tested first, so the session file's path is compared for media entries
        // alone.
        return entry.GetSFType() == SFType::Media &&
               FullPathOf(entry.GetSessionFile().FindSessionFileRef()) == path;
    });
}

SFEditor ZREditor::FindSFByFileName(const FileSpec& media_file) const {
    return FindEntry(FindSFSet(), media_file, [](const SFEditor& entry, const std::string& path) {
        // One matching stream is enough, wherever it stands in the session;
        // `FindSFByStreamFileBase` looks at the first stream only.
        return AnyOf(
            entry.GetSessionFile().FindStreamFileArray(),
            [&](const Stream::StreamFileEditor& stream) { return FullPathOf(stream.GetFileRef()) == path; });
    });
}

SFEditor ZREditor::FindSFByStreamFileBase(const FileSpec& media_file) const {
    return FindEntry(FindSFSet(), media_file, [](const SFEditor& entry, const std::string& path) {
        // The count comes first because stream 0 may be asked for only when there is one. An entry
        // without streams never matches.
        return entry.GetSFStreamCount() > 0 &&
               WithoutExtension(FullPathOf(entry.GetSFStream(0).GetFileRef())) == WithoutExtension(path);
    });
}

AVUndo::ClientCache* ZREditor::GetSessionFileMgrCache() const { return GetSFSet().GetSessionFileManager(); }

void ZREditor::SetSessionFileManager(std::shared_ptr<AVUndo::ClientCache> manager) const {
    GetSFSet().SetSessionFileManager(std::move(manager));
}
