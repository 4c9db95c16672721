#include "sessions/session_file_io.h"

#include <fstream>

#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/session_messages.h"
#include "core/errors/storage_status.h"
#include "core/tree/av_tree.h"
#include "core/tree/text_reader.h"
#include "core/util/path_strings.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/root/project_check_values.h"
#include "model/streams/session/session_file_editor.h"
#include "platform/file_system.h"
#include "sessions/video_map_check.h"
#include "storage/files/file_utilities.h"
#include "storage/files/private_folder.h"
#include "storage/rtstream/binary_tree_file.h"

namespace {

constexpr std::uint32_t kFileType = FourCC("SeSS");
constexpr std::uint32_t kFileCreator = FourCC("hWkZ");

SessionWriteHold* g_hold = nullptr;
thread_local bool t_lasting = false;

FileSpec PlaceToRead(const FileSpec& file) { return g_hold ? g_hold->PlaceToRead(file) : file; }

/// Null for a file that is not in that form.
AVTreeBasePtr ReadTextForm(const FileSpec& file) {
    std::ifstream text(file.FullPath());
    if (!text) {
        QK_X::ThrowDVDErr(msg::kBadFileCode, "Could not open sessionFile " + file.FullPath() +
                                                 " File not found?, Permissions?, Too many files open?");
    }
    try {
        return AVTreeNode::Create(text);
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

[[noreturn]] void ThrowDamaged(const FileSpec& file) { throw DamagedSessionFile(file); }

/// "D/clip.mpg" for "D/clip.mpg_ses/clip.mpg.ses", whichever kind of session folder holds it.
std::string MediaNameOf(const FileSpec& session) {
    const std::string leaf = session.LeafName();
    const std::string media = leaf.ends_with(FileSuffix::kSessionFile)
                                  ? leaf.substr(0, leaf.size() - FileSuffix::kSessionFile.size())
                                  : leaf;
    const FileSpec folder = session.Parent();
    if (!folder.Valid() || !folder.LeafName().starts_with(media + "_") || !folder.LeafName().ends_with("ses"))
        return media;
    return AddPathComponent(folder.Parent().FullPath(), media);
}

/// Null for a file that is not in that form. A file in that form whose content is damaged is refused by
/// name, whatever part of the decoding finds it.
AVTreeBasePtr ReadBinaryForm(const FileSpec& file) {
    try {
        return ReadBinaryFile(file);
    } catch (const FileError&) {
        throw;
    } catch (const std::exception&) {
        // A file that ends before its last record is damaged, whatever else its damage made of it.
        ThrowDamaged(file);
    }
}

/// What no import writes, and so only damage makes: a version that is no 32-bit number, or a reference to a
/// file in a form other than the one that every import writes, which would find no file.
bool HasSoundFields(const AVTreeMultiNode& root) {
    // The text form reads a number past 32 bits as all ones.
    constexpr double kMostVersion = 0xFFFFFFFE;
    const std::optional<double> version = project_check::NumberIn(root.Lookup("CurrentVersion"));
    if (version && !project_check::IsWhole(*version, 0, kMostVersion)) return false;
    return !FindUnresolvableReference(root);
}

}  // namespace

DamagedSessionFile::DamagedSessionFile(const FileSpec& file)
    : QK_X(ErrorFamily::DVD, msg::kBadFileCode,
           "could not get tree from file " + file.FullPath() + " either corrupt file or no memory"),
      session_path_(file.FullPath()),
      media_name_(MediaNameOf(file)) {}

DamagedSessionFile::DamagedSessionFile(const FileSpec& file, const std::string& media_name)
    : DamagedSessionFile(file) {
    if (media_name.empty()) return;
    media_name_ = media_name;
    of_another_file_ = true;
}

DamagedSessionFile::DamagedSessionFile(const QK_X& refusal, std::uint32_t version, const FileSpec& file,
                                       const std::string& media_name)
    : QK_X(refusal),
      session_path_(file.FullPath()),
      media_name_(media_name.empty() ? MediaNameOf(file) : media_name),
      unread_version_(version),
      of_another_file_(!media_name.empty()) {}

std::unique_ptr<AVTreeMultiNode> ReadSessionTree(const FileSpec& named) {
    if (!named.Exists()) QK_X::Throw(msg::kSessionFileDoesNotExist, named.FullPath());
    const FileSpec file = PlaceToRead(named);
    AVTreeBasePtr root = ReadBinaryForm(file);
    if (!root) root = ReadTextForm(file);
    if (!root || !root->IsTree() || !HasSoundFields(root->AsTree())) ThrowDamaged(file);
    // An older session is converted first, and its maps were laid out by the rules of its day.
    const Stream::SessionFileEditor session(EditorEmbryo::ForRoot(&root->AsTree()));
    if (session.GetCurrentVersion() == Stream::SessionFileEditor::kCurrentVersion &&
        !HasSoundVideoMaps(session))
        ThrowDamaged(file);
    return std::unique_ptr<AVTreeMultiNode>(&root.release()->AsTree());
}

namespace {

/// Writes the session `file` into `draft`. The tree is whole in memory, so whatever fails is the writing of
/// the file, which a full disk, say, refuses by the session's name rather than the draft's.
std::int64_t WriteDraft(const AVTreeMultiNode& tree, const FileSpec& draft, const FileSpec& file) {
    try {
        const std::int64_t size = WriteBinaryFile(tree, draft);
        draft.SetTypeAndCreator(kFileType, kFileCreator);
        if (draft.FileSize() != size) FileError::ThrowFileError(StorageErr::kDiskWriteError, file);
        return size;
    } catch (const FileError& error) {
        if (error.GetPath() != draft.FullPath()) throw;
        FileError::ThrowFileError(error.GetValue(), file);
    } catch (const QK_X& error) {
        FileError::ThrowFileError(error.GetValue(), file);
    }
}

}  // namespace

void WriteSessionTree(const AVTreeMultiNode& tree, const FileSpec& file) {
    // The folder that a session has beside its media is named after the media, so through a link the session
    // would be written wherever the link leads, under a name of the media's choosing.
    const FileSpec folder = file.Parent();
    if (folder.LeafName().ends_with(FileSuffix::kSessionFolder) &&
        platform::IsSymbolicLink(folder.FullPath()))
        throw FileError(StorageErr::kAccessDenied,
                        "It is a link; a session is written only into a folder of its own", folder);
    // A file that the command makes is no change to anything that a failure would have to undo.
    if (g_hold && !g_hold->MadeHere(file)) {
        if (!t_lasting) {
            WriteDraft(tree, g_hold->DraftOf(file), file);
            return;
        }
        g_hold->WriteInPlace(file);
    }
    FileUtilities::FileReplacement replacement(file);
    replacement.Commit(WriteDraft(tree, replacement.Draft(), file));
}

void KeepVersionedCopy(const FileSpec& file, std::uint32_t version) {
    if (g_hold) return g_hold->KeepVersionedCopy(file, version);
    MakeVersionedCopy(file.FullPath(), static_cast<std::int16_t>(version));
}

std::int32_t SessionFileDate(const FileSpec& file) { return PlaceToRead(file).ModifiedDate(); }

SessionWriteHold::SessionWriteHold() {
    if (!g_hold) g_hold = this;
}

SessionWriteHold::~SessionWriteHold() {
    if (g_hold == this) g_hold = nullptr;
    if (!away_folder_) return;
    try {
        DeleteFolderAndContents(*away_folder_);
    } catch (const std::exception&) {
        // It lies in the temporary folder, which the system clears.
    }
}

bool SessionWriteHold::MadeHere(const FileSpec& file) {
    if (file.Exists()) return made_.contains(file.FullPath());
    made_.insert(file.FullPath());
    return true;
}

FileSpec SessionWriteHold::PlaceToRead(const FileSpec& file) const {
    if (const auto away = away_drafts_.find(file.FullPath()); away != away_drafts_.end()) return away->second;
    const auto found = drafts_.find(file.FullPath());
    return found == drafts_.end() ? file : found->second->Draft();
}

FileSpec SessionWriteHold::DraftOf(const FileSpec& file) {
    if (away_parent_) {
        const auto [draft, is_new] = away_drafts_.try_emplace(file.FullPath());
        // Each tree is written whole, over no remains of a longer one.
        if (is_new)
            draft->second = AwayFolder().Lookup(std::to_string(++away_drafts_made_) + ".ses");
        else
            draft->second.Delete();
        return draft->second;
    }
    auto& draft = drafts_[file.FullPath()];
    if (!draft) draft = std::make_unique<FileUtilities::FileReplacement>(file);
    return draft->Draft();
}

FileSpec SessionWriteHold::AwayFolder() {
    if (!away_folder_) {
        FileUtilities::EnsurePrivateFolder(*away_parent_);
        away_folder_ = FileUtilities::CreateUniqueFolder(*away_parent_, "SessionDrafts");
    }
    return *away_folder_;
}

void SessionWriteHold::KeepVersionedCopy(const FileSpec& file, std::uint32_t version) {
    versions_.try_emplace(file.FullPath(), version);
}

void SessionWriteHold::WriteInPlace(const FileSpec& file) {
    const std::string& path = file.FullPath();
    if (const auto version = versions_.find(path); version != versions_.end()) {
        if (file.Exists()) MakeVersionedCopy(path, static_cast<std::int16_t>(version->second));
        versions_.erase(version);
    }
    if (const auto away = away_drafts_.find(path); away != away_drafts_.end()) {
        away->second.Delete();
        away_drafts_.erase(away);
    }
    drafts_.erase(path);
}

LastingSessionWrites::LastingSessionWrites() : outer_(t_lasting) { t_lasting = true; }

LastingSessionWrites::~LastingSessionWrites() { t_lasting = outer_; }

void SessionWriteHold::Commit() {
    if (g_hold != this) return;
    if (away_parent_)
        QK_X::Throw(msg::kInternalSoftwareError, "sessions changed for a build cannot be saved");
    g_hold = nullptr;
    // The copies of the old versions first, so that none is lost.
    for (const auto& [path, version] : versions_) {
        if (FileSpec(path).Exists()) MakeVersionedCopy(path, static_cast<std::int16_t>(version));
    }
    versions_.clear();
    for (auto& [path, draft] : drafts_) draft->Commit();
    drafts_.clear();
}
