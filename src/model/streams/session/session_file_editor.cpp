/*
 * Finds the location that a session's file references are resolved against, and looks up or adds
 * its streams. The location lives in a client cache on the session, which SetRelativeSpec fills
 * from outside and GetSessionFileSpec fills on first use in a project. Stream lookups scan the
 * array in order, so the first match wins.
 */
#include "model/streams/session/session_file_editor.h"

#include "core/editors/editor_algorithms.h"
#include "core/editors/editor_prototype.h"
#include "core/editors/tree_holder.h"
#include "core/errors/qk_x.h"
#include "core/undo/client_cache.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/root/zr_editor.h"

namespace Stream {
namespace {

const EditorPrototypes<SessionFileEditor> kPrototypes;

struct SessionFileCache : AVUndo::ClientCache {
    explicit SessionFileCache(FileSpec location) : relative_spec(std::move(location)) {}

    // The clone gets its own copy of the location, so changing one cache leaves the other as it
    // was.
    std::unique_ptr<AVTreeCacheBase> Clone() const override {
        return std::make_unique<SessionFileCache>(relative_spec);
    }

    FileSpec relative_spec;
};

// Null means that nothing is cached yet. A cache of another type raises an assertion error, as
// overwriting it would lose its owner's data.
SessionFileCache* FindCache(const SessionFileEditor& session) {
    AVUndo::ClientCache* const any = session.GetClientCache();
    auto* const cache = dynamic_cast<SessionFileCache*>(any);
    if (any && !cache) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    return cache;
}

FileSpec ProjectFileOf(const SessionFileEditor& session) {
    return session.IsInProject() ? session.RootAs<ZREditor>().GetAuthoringScriptSpec() : FileSpec();
}

// Returns 0 for no match, so a stream whose own ID is 0 can't be told from none.
template <class Predicate>
std::uint32_t FirstStreamID(const SessionFileEditor& session, Predicate matches) {
    const StreamFileEditor stream = FirstIf(session.FindStreamFileArray(), matches);
    return stream.IsValid() ? stream.GetStreamInfo().GetUniqueID() : 0;
}

}  // namespace

// The type of the tree's root decides: a ZREditor there means a project.
bool SessionFileEditor::IsInProject() const {
    return dynamic_cast<const ZREditor*>(&GetRootBase()) != nullptr;
}

FileSpec SessionFileEditor::GetSessionFileSpec() const {
    if (const SessionFileCache* const cache = FindCache(*this)) return cache->relative_spec;
    // Nothing is cached on this path, so a session outside a project can still be given a location
    // later.
    if (!IsInProject()) return {};

    const FileSpec project = ProjectFileOf(*this);
    const FileSpec location = HasSessionFileRef() ? GetSessionFileRef().Resolve(project) : project;
    // From here on the cache answers, and neither the reference nor the project file is consulted
    // again.
    SetRelativeSpec(location);
    return location;
}

void SessionFileEditor::SetRelativeSpec(const FileSpec& location) const {
    if (SessionFileCache* const cache = FindCache(*this)) {
        cache->relative_spec = location;
    } else {
        SetClientCache(std::make_unique<SessionFileCache>(location));
    }
}

bool SessionFileEditor::HasSessionFileRef() const { return !FindSessionFileRef().Empty(); }

void SessionFileEditor::SetSessionFile(const FileSpec& file) const {
    // The reference is built in a scratch tree that lives only for this call.
    const AVTreeHolder scratch;
    SetSessionFileRef(FileRef(scratch.get(), file, ProjectFileOf(*this)));
}

StreamFileEditor SessionFileEditor::GetStreamByID(std::uint32_t id) const {
    return FirstIf(FindStreamFileArray(), [id](const StreamFileEditor& stream) {
        return stream.GetStreamInfo().GetUniqueID() == id;
    });
}

std::uint32_t SessionFileEditor::GetFirstAudioStreamID() const {
    return FirstStreamID(*this, [](const StreamFileEditor& stream) { return stream.IsAudio(); });
}

std::uint32_t SessionFileEditor::GetFirstVideoStreamID() const {
    return FirstStreamID(*this, [](const StreamFileEditor& stream) {
        return stream.IsMotionVideo() || stream.IsStillVideo();
    });
}

// The ID is not checked against existing streams. It also becomes the base of
// NewStreamFileWithNextID: after 7, that one hands out 8.
StreamFileEditor SessionFileEditor::NewStreamFile(std::uint32_t id) const {
    const StreamFileEditor stream = GetStreamFileArray().Append();
    stream.GetStreamInfo().SetUniqueID(id);
    SetLastUniqueID(id);
    return stream;
}

SessionFileEditor GetParentSessionFile(const EditorBase& child) {
    const auto* const session = dynamic_cast<const SessionFileEditor*>(&child.GetParentBase());
    return session ? *session : SessionFileEditor();
}

}  // namespace Stream
