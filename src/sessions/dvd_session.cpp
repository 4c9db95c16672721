/*
 * Forwards the calls made on a session handle to the `DVDBaseSession` that its copies share. The
 * walk over the streams, `GetSessionFile` and `GetSessionFileSpec` handle an empty handle
 * themselves; the other calls go through `Base()`, which throws for one. Methods that add streams
 * run a `SessionImport` on the base session and return what its `Commit` yields.
 */
#include "sessions/dvd_session.h"

#include "core/errors/session_messages.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "sessions/dvd_base_session.h"
#include "sessions/session_import.h"

using Stream::SessionFileEditor;

// The index is looked up anew at each call, so removing a stream in mid-walk can make the walk
// skip one or run past the last.
std::uint32_t DVDStreamIterator::operator*() const {
    return SessionFileEditor(session_.Embryo()).GetStreamFile(index_).GetStreamInfo().GetUniqueID();
}

DVDSession::DVDSession(const SessionFileEditor& project_copy, const FileSpec& base)
    : session_(std::make_shared<DVDBaseSession>(project_copy, base)) {}

DVDSession::DVDSession(const SFEditor& entry) {
    // The editor must know the project file first, since the base session's constructor already
    // resolves the session file reference against it.
    const FileSpec project_file = entry.GetParentZR().GetAuthoringScriptSpec();
    entry.GetSessionFile().SetRelativeSpec(project_file);
    session_ = std::make_shared<DVDBaseSession>(entry.GetSessionFile(), project_file);
}

DVDBaseSession& DVDSession::Base() const {
    if (!session_) QK_X::Throw(msg::kSessionWrapperNotInitialized);
    return *session_;
}

// Walking does not load the file: before that, the positions refer to the summaries in the project
// copy.
DVDStreamIterator DVDSession::begin() const {
    return {session_ ? session_->GetSessionFile() : SessionFileEditor(), 0};
}

// For three streams this is index 3. An empty handle gives 0, which equals `begin()`, as only
// indexes are compared.
DVDStreamIterator DVDSession::end() const {
    return {session_ ? session_->GetSessionFile() : SessionFileEditor(), size()};
}

std::uint32_t DVDSession::size() const {
    return session_ ? session_->GetSessionFile().GetStreamFileArray().Size() : 0;
}

SessionFileEditor DVDSession::GetSessionFile() const {
    if (!session_) return {};
    // Without this the editor could be that of the project copy, which has only summaries. A
    // session without a file still yields the copy.
    session_->Load();
    return session_->GetSessionFile();
}

FileSpec DVDSession::GetSessionFileSpec() const {
    return session_ ? session_->GetSessionFileSpec() : FileSpec();
}

bool DVDSession::IsMissing() const { return Base().IsMissing(); }
bool DVDSession::IsWriteLocked() const { return Base().IsWriteLocked(); }
bool DVDSession::HasStream(std::uint32_t id) const { return Base().HasStream(id); }
DVDStream DVDSession::GetStream(std::uint32_t id) const { return Base().GetStream(id); }
void DVDSession::RemoveStream(std::uint32_t id) const { Base().RemoveStream(id); }
void DVDSession::MarkDirty() const { Base().MarkDirty(); }
void DVDSession::Save() const { Base().Save(); }
void DVDSession::SaveAs(const FileSpec& file) const { Base().SaveAs(file); }
void DVDSession::UpdateProjectCopy() const { Base().UpdateProjectCopy(); }
void DVDSession::RebaseFileRefs() const { Base().RebaseFileRefs(); }

DVDStream DVDSession::NewStream(Stream::eStreamFileType file_type,
                                Stream::eStreamClassType class_type) const {
    SessionImport addition(Base());
    addition.NewStream(file_type, class_type);
    // `front()` needs a list that is not empty, so `Commit` has to return the new stream.
    return std::move(addition.Commit().front());
}

std::list<DVDStream> DVDSession::Import(const FileSpec& file, Stream::eStreamFileType file_type,
                                        Stream::eStreamClassType class_type, const Tickler& tickler) const {
    SessionImport addition(Base());
    // If this throws, `Commit` is not reached.
    addition.Import(file, file_type, class_type, tickler);
    return addition.Commit();
}

std::list<DVDStream> DVDSession::Import(const FileSpec& file,
                                        const EditorArray<Stream::StreamInfoEditor>& infos,
                                        const Tickler& tickler) const {
    SessionImport addition(Base());
    addition.ImportStreamInfos(file, infos, tickler);
    return addition.Commit();
}
