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
#include "model/streams/session/session_file_editor.h"
#include "platform/file_system.h"
#include "sessions/video_map_check.h"
#include "storage/files/file_utilities.h"
#include "storage/rtstream/binary_tree_file.h"

namespace {

constexpr std::uint32_t kFileType = FourCC("SeSS");
constexpr std::uint32_t kFileCreator = FourCC("hWkZ");

SessionWriteHold* g_hold = nullptr;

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
    } catch (const QK_X& error) {
        // The file system's own failures, such as a file that may not be read, are said as they are. A file
        // that ends before its last record is damaged, whatever else its damage made of it.
        const std::int32_t code = error.GetValue();
        if (code != StorageErr::kEndOfData && code >= StorageErr::kNoDisk &&
            code <= StorageErr::kAccessDenied)
            FileError::ThrowFileError(code, file);
        ThrowDamaged(file);
    } catch (const std::exception&) {
        ThrowDamaged(file);
    }
}

}  // namespace

DamagedSessionFile::DamagedSessionFile(const FileSpec& file)
    : QK_X(ErrorFamily::DVD, msg::kBadFileCode,
           "could not get tree from file " + file.FullPath() + " either corrupt file or no memory"),
      session_path_(file.FullPath()),
      media_name_(MediaNameOf(file)) {}

std::unique_ptr<AVTreeMultiNode> ReadSessionTree(const FileSpec& named) {
    if (!named.Exists()) QK_X::Throw(msg::kSessionFileDoesNotExist);
    const FileSpec file = PlaceToRead(named);
    AVTreeBasePtr root = ReadBinaryForm(file);
    if (!root) root = ReadTextForm(file);
    if (!root || !root->IsTree()) ThrowDamaged(file);
    // An older session is converted first, and its maps were laid out by the rules of its day.
    const Stream::SessionFileEditor session(EditorEmbryo::ForRoot(&root->AsTree()));
    if (session.GetCurrentVersion() == Stream::SessionFileEditor::kCurrentVersion &&
        !HasSoundVideoMaps(session))
        ThrowDamaged(file);
    return std::unique_ptr<AVTreeMultiNode>(&root.release()->AsTree());
}

namespace {

std::int64_t WriteDraft(const AVTreeMultiNode& tree, const FileUtilities::FileReplacement& replacement) {
    const std::int64_t size = WriteBinaryFile(tree, replacement.Draft());
    replacement.Draft().SetTypeAndCreator(kFileType, kFileCreator);
    if (replacement.Draft().FileSize() != size)
        FileError::ThrowFileError(StorageErr::kDiskWriteError, replacement.Draft());
    return size;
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
        WriteDraft(tree, g_hold->DraftOf(file));
        return;
    }
    FileUtilities::FileReplacement replacement(file);
    replacement.Commit(WriteDraft(tree, replacement));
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
}

bool SessionWriteHold::MadeHere(const FileSpec& file) {
    if (file.Exists()) return made_.contains(file.FullPath());
    made_.insert(file.FullPath());
    return true;
}

FileSpec SessionWriteHold::PlaceToRead(const FileSpec& file) const {
    const auto found = drafts_.find(file.FullPath());
    return found == drafts_.end() ? file : found->second->Draft();
}

const FileUtilities::FileReplacement& SessionWriteHold::DraftOf(const FileSpec& file) {
    auto& draft = drafts_[file.FullPath()];
    if (!draft) draft = std::make_unique<FileUtilities::FileReplacement>(file);
    return *draft;
}

void SessionWriteHold::KeepVersionedCopy(const FileSpec& file, std::uint32_t version) {
    versions_.try_emplace(file.FullPath(), version);
}

void SessionWriteHold::Commit() {
    if (g_hold != this) return;
    g_hold = nullptr;
    // The copies of the old versions first, so that none is lost.
    for (const auto& [path, version] : versions_) {
        if (FileSpec(path).Exists()) MakeVersionedCopy(path, static_cast<std::int16_t>(version));
    }
    versions_.clear();
    for (auto& [path, draft] : drafts_) draft->Commit();
    drafts_.clear();
}
