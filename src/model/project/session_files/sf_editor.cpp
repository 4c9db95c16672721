/*
 * Answers for one session-file entry by passing each question to the part that knows. Questions
 * about streams go to the entry's session, and those about other sessions to its menu editor, if
 * it is a menu. Bitrate limits are kept in a client cache beside the tree. Finding a stream by its
 * media also needs the project file, which is reached through the parent set and the root.
 */
#include "model/project/session_files/sf_editor.h"

#include "core/editors/editor_prototype.h"
#include "core/undo/client_cache.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_set.h"
#include "model/streams/session/session_file_editor.h"

namespace {

const EditorPrototypes<SFEditor> kPrototypes;

// Bitrate limits worked out for an entry. They start at 0 with no chain named, and a clone takes
// all of them over, since none is an object with a single owner.
struct SFCache : AVUndo::ClientCache {
    std::unique_ptr<AVTreeCacheBase> Clone() const override { return std::make_unique<SFCache>(*this); }

    std::uint32_t usage_limit = 0;
    std::uint32_t space_limit = 0;
    std::string limiting_pgc;
};

}  // namespace

bool SFEditor::IsSession::operator()(const SFEditor& entry) const {
    return entry.GetSFType() == SFType::Media;
}

// Climbs two levels, from the entry to its set and from there to the root, so the entry has to
// stand in a project's set.
ZREditor SFEditor::GetParentZR() const { return ParentAs<SFSet>().ParentAs<ZREditor>(); }

std::uint32_t SFEditor::GetSFStreamCount() const { return GetSessionFile().GetStreamFileArray().Size(); }

Stream::StreamFileEditor SFEditor::GetSFStream(std::uint32_t index) const {
    return GetSessionFile().GetStreamFile(index);
}

bool SFEditor::HasStreamID(std::uint32_t id) const { return GetSessionFile().HasStreamID(id); }

Stream::StreamFileEditor SFEditor::GetStreamByID(std::uint32_t id) const {
    return GetSessionFile().GetStreamByID(id);
}

Stream::StreamFileEditor SFEditor::FindStreamFile(const FileRef& media) const {
    const FileSpec wanted = media.Resolve();
    const FileSpec project_file = GetParentZR().GetAuthoringScriptSpec();
    for (const Stream::StreamFileEditor& stream : GetSessionFile().GetStreamFileArray()) {
        const FileRef file = stream.GetFileRef();
        // Empty references are passed over first, then files that do not exist: a stream whose
        // file is gone is not found even if its path is the wanted one. The first match wins.
        if (!file.Empty() && file.Exists(project_file) && file.Resolve() == wanted) return stream;
    }
    return {};
}

std::uint32_t SFEditor::GetFirstAudioStreamID() const { return GetSessionFile().GetFirstAudioStreamID(); }
std::uint32_t SFEditor::GetFirstVideoStreamID() const { return GetSessionFile().GetFirstVideoStreamID(); }

Stream::StreamFileEditor SFEditor::AddStream(std::uint32_t id) const {
    return GetSessionFile().NewStreamFile(id);
}

void SFEditor::SetSessionVersion() const {
    GetSessionFile().SetCurrentVersion(Stream::SessionFileEditor::kCurrentVersion);
}

std::string SFEditor::GetMostEncodedRef() const {
    const std::string transcoded = GetTranscodedRef();
    // No transcoded entry means that this one is itself the most encoded. An entry "A" gives "A",
    // or "B" once it refers to "B"; what "B" refers to in turn is not followed.
    return transcoded.empty() ? Name() : transcoded;
}

void SFEditor::SetMostEncodedRef(const std::string& name) const {
    // The entry's own name is stored as an empty reference, so it never points to itself and
    // `GetMostEncodedRef` still gives the same name back.
    SetTranscodedRef(name == Name() ? std::string() : name);
}

bool SFEditor::RefersToSession(const std::string& name) const {
    // The kind is tested first, so the menu editor is asked for only when the entry is a menu.
    return GetIsMenu() && GetMenuEditor().UsesSessionFile(name);
}

std::set<std::string> SFEditor::GetReferencedSessions() const {
    // Anything but a menu gives an empty set, so a caller can gather the names over all entries
    // without sorting them out.
    return GetIsMenu() ? GetMenuEditor().CollectReferencedSessions() : SessionNames();
}

void SFEditor::MapReferencedSessions(const std::map<std::string, std::string>& new_names) const {
    // Does nothing for an entry that is no menu, in step with `GetReferencedSessions`, which
    // reports no names for it.
    if (GetIsMenu()) GetMenuEditor().MapReferencedSessions(new_names);
}

std::uint32_t SFEditor::GetUsageVideoBitrateLimit() const { return ClientCacheAs<SFCache>().usage_limit; }
std::string SFEditor::GetBitrateLimitingPGCRef() const { return ClientCacheAs<SFCache>().limiting_pgc; }

void SFEditor::SetUsageVideoBitrateLimit(std::uint32_t limit, const std::string& pgc_ref) const {
    SFCache& cache = ClientCacheAs<SFCache>();
    // The limit and the chain that causes it are written together, so that the name always belongs
    // to the limit beside it. The space limit is separate and stays as it was.
    cache.usage_limit = limit;
    cache.limiting_pgc = pgc_ref;
}

std::uint32_t SFEditor::GetSpaceVideoBitrateLimit() const { return ClientCacheAs<SFCache>().space_limit; }
void SFEditor::SetSpaceVideoBitrateLimit(std::uint32_t limit) const {
    ClientCacheAs<SFCache>().space_limit = limit;
}
