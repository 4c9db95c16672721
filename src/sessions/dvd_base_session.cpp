#include "sessions/dvd_base_session.h"

#include "core/errors/session_messages.h"
#include "core/errors/trace.h"
#include "core/undo/notification.h"
#include "core/undo/tree_cache.h"
#include "core/util/path_strings.h"
#include "model/project/filerefs/file_ref.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "platform/file_system.h"
#include "schema/stream/system_stream_part.h"
#include "schema/stream/tape_list.h"
#include "sessions/estreams/dvd_stream.h"
#include "sessions/estreams/stream_factory.h"
#include "sessions/session_file_io.h"
#include "sessions/source_list.h"
#include "storage/files/file_utilities.h"

using Stream::SessionFileEditor;
using Stream::StreamFileEditor;

namespace {

SessionFileEditor EditorOfRoot(AVTreeMultiNode* tree) {
    return SessionFileEditor(EditorEmbryo::ForRoot(tree));
}

std::uint32_t IDOf(const StreamFileEditor& stream) { return stream.GetStreamInfo().GetUniqueID(); }

void InitializeNewSession(const SessionFileEditor& session) {
    session.SetSessionFileModDate(0);
    session.GetTapeList().Clear();
    session.SetLastUniqueID(0);
    session.SetCurrentVersion(SessionFileEditor::kCurrentVersion);
}

/// `base` need not exist yet.
void PointAt(const FileRef& reference, const std::string& path, const FileSpec& base) {
    reference.SetBase(base);
    reference.SetFile(path, base);
}

/// Makes a reference that is relative to the file `from` relative to the file `to`. One to a missing file
/// goes on naming the same two places.
void Rebase(const FileRef& reference, const FileSpec& from, const FileSpec& to, FileRef::Options options) {
    if (reference.Empty()) return;
    if (reference.Exists(from, options)) return PointAt(reference, reference.Resolve(options).FullPath(), to);
    if (!reference.IsRelative() || !from.Valid()) return;

    const std::string last_seen = reference.GetFullPathName();
    PointAt(reference, AddPathComponent(from.RootPath(), reference.GetStoredPath()), to);
    reference.SetFullPathName(last_seen);
}

void RebaseMedia(const SessionFileEditor& session, const FileSpec& from, const FileSpec& to) {
    for (const StreamFileEditor& stream : session.GetStreamFileArray()) {
        for (const auto& part : stream.FindSystemStreamParts()) {
            Rebase(part.GetFile(), from, to, FileRef::gDefaultResolveOptions & ~FileRef::kInteractive);
        }
    }
}

/// Prepares a tree whose references are relative to `from` for being stored in `to`.
void Relocate(const SessionFileEditor& session, const FileSpec& from, const FileSpec& to) {
    session.SetRelativeSpec(to);
    PointAt(session.GetSessionFileRef(), to.FullPath(), to);
    RebaseMedia(session, from, to);
}

std::unique_ptr<AVTreeMultiNode> CopyAsRoot(const SessionFileEditor& project_copy) {
    auto tree = std::make_unique<AVTree>(*project_copy.Tree());
    // The names of its elements were counted out by the project.
    EditorOfRoot(tree.get()).TransferUniqueCounts(project_copy);
    return tree;
}

/// The name of the file that the stream's first part is read from; empty for one of no parts.
std::string FirstPartName(const StreamFileEditor& stream) {
    for (const auto& part : stream.FindSystemStreamParts()) return GetLeafName(part.GetFile().GetPath());
    return "";
}

/// Whether the session file describes the media that the project knows it by: the same streams, of the same
/// sizes, read from files of the same names. Another's session, as two swapped files give, does not.
bool DescribesMediaOf(const SessionFileEditor& session, const SessionFileEditor& project_copy) {
    for (const StreamFileEditor& known : project_copy.GetStreamFileArray()) {
        const StreamFileEditor stream = session.GetStreamByID(IDOf(known));
        if (!stream.IsValid()) continue;
        // What the copy does not know, such as the size in an archived disc's copy, it does not deny.
        const std::uint64_t size = known.GetStreamInfo().GetSize();
        if (size != 0 && stream.GetStreamInfo().GetSize() != size) return false;
        const std::string name = FirstPartName(stream);
        const std::string known_name = FirstPartName(known);
        if (!name.empty() && !known_name.empty() && name != known_name) return false;
    }
    return true;
}

}  // namespace

DVDBaseSession::DVDBaseSession(const SessionFileEditor& project_copy, const FileSpec& base)
    : project_file_(base), folder_(base.Valid() ? base.Parent() : FileSpec()), project_copy_(project_copy) {
    const bool needs_upgrade = CheckSessionVersion(project_copy);
    const FileRef reference = project_copy.GetSessionFileRef();
    has_file_ = !reference.Empty();

    if (!has_file_) {
        if (project_copy.GetStreamFileArray().Empty()) InitializeNewSession(project_copy);
        Upgrade(project_copy);
    } else if (!reference.Exists(base, FileRef::kUnattended)) {
        session_file_ = reference.LastSeen();
        Upgrade(project_copy);
    } else {
        session_file_ = reference.Resolve(FileRef::kUnattended);
        if (needs_upgrade || !IsProjectCopyCurrent()) {
            Load();
            UpdateProjectCopy();
        }
    }
}

DVDBaseSession::~DVDBaseSession() {
    if (tree_) AVUndo::AnnounceDestruction(*tree_);
}

bool DVDBaseSession::CheckSessionVersion(const SessionFileEditor& session) {
    const std::uint32_t version = session.GetCurrentVersion();
    if (version > SessionFileEditor::kCurrentVersion) QK_X::Throw(msg::kSessionTooNew);
    return version < SessionFileEditor::kCurrentVersion;
}

SessionFileEditor DVDBaseSession::ProjectCopy() const { return SessionFileEditor(project_copy_.Embryo()); }

SessionFileEditor DVDBaseSession::GetSessionFile() const {
    return tree_ ? EditorOfRoot(tree_.get()) : ProjectCopy();
}

bool DVDBaseSession::IsProjectCopyCurrent() const {
    const auto streams = ProjectCopy().GetStreamFileArray();
    return !streams.Empty() && streams.Front().HasSystemStreamParts() &&
           ProjectCopy().GetSessionFileModDate() ==
               static_cast<std::uint32_t>(SessionFileDate(session_file_));
}

bool DVDBaseSession::IsMissing() const { return has_file_ && !session_file_.Exists(); }

bool DVDBaseSession::IsWriteLocked() const {
    return session_file_.Exists() &&
           (session_file_.IsWriteLocked() || session_file_.Parent().IsWriteLocked());
}

void DVDBaseSession::Load() {
    if (tree_ || !has_file_) return;

    std::unique_ptr<AVTreeMultiNode> tree;
    try {
        tree = ReadSessionTree(session_file_);
    } catch (const DamagedSessionFile&) {
        ThrowDamaged();
    }
    tree->MarkClean();
    const SessionFileEditor session = EditorOfRoot(tree.get());
    session.SetRelativeSpec(session_file_);
    bool upgraded = false;
    try {
        upgraded = Upgrade(session);
    } catch (const QK_X& error) {
        if (!error.Is(msg::kSessionTooNew) && !error.Is(msg::kInvalidSessionVersion)) throw;
        throw DamagedSessionFile(error, session.GetCurrentVersion(), session_file_, SourceMediaName());
    }
    // An old session is converted to what the project's copy of it will be; one of today is that copy.
    const bool comparable =
        !upgraded && ProjectCopy().GetCurrentVersion() == SessionFileEditor::kCurrentVersion;
    if (comparable && !DescribesMediaOf(session, ProjectCopy())) ThrowDamaged();
    Adopt(std::move(tree), session_file_);
    if (upgraded) UpdateProjectCopy();
}

void DVDBaseSession::ThrowDamaged() const { throw DamagedSessionFile(session_file_, SourceMediaName()); }

std::string DVDBaseSession::SourceMediaName() const {
    // A session made from another file, such as a transcode's, lies where its name tells nothing of the media
    // that the user added; the project keeps the path of those. Once the project has moved, only the name
    // of the media is sure.
    const std::string source = ProjectCopy().GetSourcePath();
    if (source.empty() || platform::GetFileInfo(source).error == 0) return source;
    return GetLeafName(source);
}

void DVDBaseSession::Adopt(std::unique_ptr<AVTreeMultiNode> tree, const FileSpec& file) {
    if (tree) {
        EditorOfRoot(tree.get())
            .UseStaticStorage(AVTreeNode::kLenientStorage | AVTreeNode::kRecursiveStorage);
        tree_ = std::move(tree);
    }
    has_file_ = true;
    session_file_ = file;
    folder_ = file.Parent();
    for (const auto& [id, data] : stream_data_) data->SetEditor(GetSessionFile().GetStreamByID(id));
}

bool DVDBaseSession::Upgrade(const SessionFileEditor& session) {
    if (!CheckSessionVersion(session)) return false;

    const std::uint32_t version = session.GetCurrentVersion();
    DebugPrintf("Updating session %s from version %u to version %u\n", session_file_.FullPath().c_str(),
                version, SessionFileEditor::kCurrentVersion);
    if (version < kOldestUpgradableVersion) QK_X::Throw(msg::kInvalidSessionVersion);
    // The old file stays as it is, and gets its copy only when the converted tree is written over it.
    upgraded_from_ = version;

    ConvertOldSession(session);
    AVUndo::ResetNodeCaches(session.Node());
    EditorOfRoot(session.Node());  // the present layout's kind, for the lookups below the root
    session.SetCurrentVersion(SessionFileEditor::kCurrentVersion);
    return true;
}

void DVDBaseSession::MarkDirty() {
    if (tree_) tree_->MarkDirty();
}

void DVDBaseSession::Save() {
    if (!tree_ || !tree_->IsModified() || IsWriteLocked()) return;
    if (!folder_.Exists() || folder_.IsWriteLocked()) return;
    if (upgraded_from_ != 0 && session_file_.Exists()) KeepVersionedCopy(session_file_, upgraded_from_);
    WriteSessionTree(*tree_, session_file_);
    upgraded_from_ = 0;
    RecordSave();
}

void DVDBaseSession::SaveAs(const FileSpec& file) {
    if (!IsMissing()) Load();
    if (!file.Parent().Exists()) file.CreateParentDirectories();

    std::unique_ptr<AVTreeMultiNode> new_tree = tree_ ? nullptr : CopyAsRoot(ProjectCopy());
    const SessionFileEditor session = EditorOfRoot(tree_ ? tree_.get() : new_tree.get());
    try {
        Relocate(session, tree_ ? session_file_ : project_file_, file);
        WriteSessionTree(*session.Node(), file);
    } catch (...) {
        if (tree_) Relocate(session, file, session_file_);
        throw;
    }

    Adopt(std::move(new_tree), file);
    PointAt(ProjectCopy().GetSessionFileRef(), file.FullPath(), project_file_);
    RecordSave();
}

void DVDBaseSession::RecordSave() {
    tree_->MarkClean();
    // The entry may have left the project while a stream still holds the session.
    if (!project_copy_.IsValid()) return;
    UpdateProjectCopy();
    ProjectCopy().SetSessionFileModDate(static_cast<std::uint32_t>(SessionFileDate(session_file_)));
}

void DVDBaseSession::UpdateProjectCopy() {
    if (!tree_) return;
    const SessionFileEditor session = GetSessionFile();
    const SessionFileEditor copy = ProjectCopy();
    copy.SetCurrentVersion(session.GetCurrentVersion());
    // What names the media once the session file is damaged. Set only where it differs, since every write
    // changes the project.
    if (copy.GetSourcePath() != session.GetSourcePath()) copy.SetSourcePath(session.GetSourcePath());

    const auto summaries = copy.GetStreamFileArray();
    for (std::uint32_t i = summaries.Size(); i-- > 0;) {
        if (!session.HasStreamID(IDOf(summaries[i]))) summaries.Delete(i);
    }

    for (const StreamFileEditor& stream : session.GetStreamFileArray()) {
        StreamFileEditor summary = copy.GetStreamByID(IDOf(stream));
        if (!summary.IsValid()) summary = copy.NewStreamFile(IDOf(stream));
        summary.Clear();
        summary.SetStreamInfo(stream.GetStreamInfo());
        for (const auto& part : stream.FindSystemStreamParts()) {
            Rebase(summary.GetSystemStreamParts().AppendCopy(part).GetFile(), session_file_, project_file_,
                   FileRef::gDefaultResolveOptions);
        }
    }
}

void DVDBaseSession::RebaseFileRefs() {
    Load();
    const FileSpec location = GetSessionFile().GetSessionFileSpec();
    RebaseMedia(GetSessionFile(), location, location);
}

bool DVDBaseSession::HasStream(std::uint32_t id) const { return GetSessionFile().HasStreamID(id); }

/// Which stream a session lacks, for the message that says so.
std::string DVDBaseSession::DescribeMissingStream(std::uint32_t id) const {
    const std::string session = has_file_ ? "the session " + session_file_.FullPath() : "its session";
    return session + " holds no stream " + std::to_string(id);
}

DVDStream DVDBaseSession::GetStream(std::uint32_t id) {
    if (!HasStream(id)) QK_X::Throw(msg::kNoSuchStream, DescribeMissingStream(id));
    return CreateStream(id);
}

DVDStream DVDBaseSession::CreateStream(std::uint32_t id) {
    Load();
    const StreamFileEditor stream = GetSessionFile().GetStreamByID(id);
    if (!stream.IsValid()) QK_X::Throw(msg::kNoSuchStream, DescribeMissingStream(id));
    return DVDStream(MakeStreamOfClass(stream.GetStreamInfo().GetStreamClassType(), shared_from_this(), id));
}

void DVDBaseSession::RemoveStream(std::uint32_t id) {
    if (!IsMissing()) Load();
    const StreamFileEditor stream = GetSessionFile().GetStreamByID(id);
    if (!stream.IsValid()) return;
    GetSessionFile().GetStreamFileArray().Delete(stream.Index());
    stream_data_.erase(id);
}

std::uint32_t DVDBaseSession::NewUniqueID() {
    const SessionFileEditor session = GetSessionFile();
    session.SetLastUniqueID(session.GetLastUniqueID() + 1);
    return session.GetLastUniqueID();
}

// Undoing an import takes the stream file away, and a later one may be given its identifier.
ref_ptr<DVDStreamData> DVDBaseSession::GetStreamData(std::uint32_t id) const {
    const auto found = stream_data_.find(id);
    return found != stream_data_.end() && found->second->GetStreamFile().IsValid() ? found->second : nullptr;
}

void DVDBaseSession::SetStreamData(std::uint32_t id, ref_ptr<DVDStreamData> data) {
    stream_data_.erase(id);
    if (data) stream_data_.emplace(id, std::move(data));
}

const SourceList* DVDBaseSession::GetSourceList() {
    if (tree_ && !source_list_) {
        source_list_ =
            std::make_unique<SourceList>(GetSessionFile().GetTapeList(), Source::Type::EncoderTape);
    }
    return source_list_.get();
}
