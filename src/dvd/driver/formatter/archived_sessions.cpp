// The media descriptions and pictures that the project copy on the disc needs, and its references to them.

#include "core/errors/build_messages.h"
#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/tree/av_tree.h"
#include "core/util/path_strings.h"
#include "core/util/sector.h"
#include "core/util/unicode.h"
#include "dvd/driver/formatter/formatter.h"
#include "dvd/udf/directory_tree.h"
#include "model/image/dir_entry.h"
#include "model/image/image_source.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/pgc/pgc_overview_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/session_files/sf_set.h"
#include "model/project/tracks/track_editor.h"
#include "model/streams/mpeg/mpv_nav_containers_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "schema/deduva/slideshow.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "storage/files/file_utilities.h"
#include "storage/rtstream/binary_tree_file.h"

namespace Image {
namespace {

constexpr char kSlideShowFolder[] = "SlideShow";

// The slideshow settings are asked for only once the chain is known to be a slideshow, so the
// order of the two tests matters.
bool IsArchivedSlideshow(const PGCEditor& pgc) {
    return pgc.IsSlideshowPGC() && pgc.GetSlideshow().GetArchiveSlides();
}

/// A chain's name as a folder of the disc: it cannot lead out of "SlideShow", or be left empty.
std::string FolderNameOf(std::string name) {
    // Separators go first and the special names are tested afterwards: "Trip/2004" becomes
    // "Trip_2004" and "../x" becomes ".._x", while an empty name, "." and ".." all become "_".
    // Different chains can therefore end up with the same folder name.
    std::ranges::replace(name, '/', '_');
    std::ranges::replace(name, '\\', '_');
    if (name.empty() || name == "." || name == "..") return "_";
    return name;
}

DirEntry AppendFolder(const DirEntryArray& into, const std::string& name, bool hidden) {
    const DirEntry folder = into.Append();
    folder.SetFileName(name);
    folder.SetIsDirectory(true);
    folder.SetHidden(hidden);
    return folder;
}

// The host path stored here is also the key by which RewritePart finds a file it has already
// entered.
DirEntry AppendFile(const DirEntryArray& into, const std::string& name, const std::string& host_path,
                    bool hidden) {
    const DirEntry file = into.Append();
    file.SetFileName(name);
    file.SetFullPathName(host_path);
    file.SetIsDirectory(false);
    file.SetHidden(hidden);
    return file;
}

FileSpec ResolveAgainst(const FileRef& reference, const FileSpec& base) {
    return reference.Resolve(base, FileRef::gDefaultResolveOptions, nullptr);
}

std::string ChildPath(const std::string& folder, const std::string& name) {
    return AddPathComponent(folder, name);
}

// Throws when the folder is absent, so callers can use the result without testing it.
DirEntry FindArchiveFolder(const DirEntry& parent, const char* name) {
    const DirEntry folder = ChildNamed(parent, name);
    if (!folder.IsValid()) FileError::ThrowWithText(msg::kInternalSoftwareError, std::string(name));
    return folder;
}

/// The session as it goes onto the disc: without the files that the host keeps for it, and with its media
/// beside it in its folder, or among the disc's own files.
class SessionArchiver {
public:
    SessionArchiver(const Formatter& formatter, const DirEntry& folder, const FileSpec& session_file,
                    std::function<bool(const FileSpec&)> is_own_file)
        : folder_(folder), session_file_(session_file), is_own_file_(std::move(is_own_file)) {
        (void)formatter;
    }

    // Changes the references of `session` in place, so it must be given the copy meant for the
    // disc and not the user's session.
    void Rewrite(const Stream::SessionFileEditor& session) const {
        for (std::uint32_t index = 0; index < session.GetStreamFileCount(); ++index) {
            const Stream::StreamFileEditor stream = session.GetStreamFile(index);
            stream.ClearThumbFile();
            stream.GetMPVNavContainers().GetParamDataFile().Clear();
            stream.GetMPEGAudioNavDataFile().Clear();
            for (const auto& part : stream.GetSystemStreamParts()) RewritePart(part.GetFile());
        }
    }

private:
    void RewritePart(const FileRef& reference) const {
        if (reference.Empty()) return;
        FileSpec media(reference.GetFullPathName());
        // The absolute path wins while it leads to an existing file. Otherwise the reference is
        // resolved from the place of the host's session file, because the copy has not been
        // written anywhere yet.
        if (!media.Valid() || !media.Exists()) media = ResolveAgainst(reference, session_file_);

        // A file that the disc already carries gets no second entry. A medium "VTS.VOB" in a host
        // folder "Films" is referred to as "../../Films/VTS.VOB".
        if (is_own_file_(media)) {
            Formatter::point_into_archive(
                reference, Formatter::make_up_path(media.Parent().LeafName(), media.LeafName()));
            return;
        }
        const DirEntryArray files = folder_.GetDirEntryArray();
        // The search goes by host path and not by name, so several parts cut from one file share
        // an entry, while two files of the same name from different folders get an entry each, the
        // later one numbered.
        DirEntry placed = files.FindByPathName(media.FullPath(), NameMatch::Exact);
        if (!placed.IsValid()) {
            placed = AppendFile(files, Formatter::make_unique_entry_name(media.LeafName(), files),
                                media.FullPath(), /*hidden=*/true);
        }
        // The bare name is enough, since the media lie in the same folder as the session file.
        Formatter::point_into_archive(reference, placed.GetFileName());
    }

    DirEntry folder_;
    // Base for relative references: where the session lies on the host.
    FileSpec session_file_;
    std::function<bool(const FileSpec&)> is_own_file_;
};

}  // namespace

void Formatter::point_into_archive(const FileRef& reference, const std::string& path) {
    reference.SetBase(FileSpec());
    reference.SetFile(path, FileSpec());
    // This erases the host path, so a caller must have read it before the call. archive_slides
    // relies on the empty value to recognise a reference it has already changed.
    reference.SetFullPathName(std::string());
}

// Must run before archive_sessions, which recognises the entries handled here by the type they are
// given. In `names` each picture's host path leads to its place below the slideshow folder, such
// as "Trip/a.jpg".
void Formatter::archive_slides(const ZREditor& project, const FileDescriptor& root, ArchiveNameMap& names) {
    const PGCArray pgcs = project.GetPGCArray();
    if (std::ranges::none_of(pgcs, IsArchivedSlideshow)) return;

    const DirEntryArray top = root.GetDirEntry().GetDirEntryArray();
    // An earlier folder is dropped whole, so the new one holds just the pictures entered below and
    // their names are not numbered to avoid old entries.
    if (const DirEntry earlier = top.Find(kSlideShowFolder, NameMatch::Exact); earlier.IsValid())
        top.Delete(earlier.Index());
    const DirEntry slideshows = AppendFolder(top, kSlideShowFolder, /*hidden=*/false);
    const FileSpec project_file = project.GetAuthoringScriptSpec();

    for (const PGCEditor& pgc : pgcs) {
        if (!IsArchivedSlideshow(pgc)) continue;
        const std::u16string user_name = pgc.GetPGCOverview().GetUserName_W();
        const std::string folder_name = FolderNameOf(unicode::ConvertWideToByte(user_name));
        // Chains whose cleaned names agree share one folder; make_unique_entry_name then keeps
        // their pictures apart.
        DirEntry folder = ChildNamed(slideshows, folder_name);
        if (!folder.IsValid()) {
            folder = AppendFolder(slideshows.GetDirEntryArray(), folder_name, /*hidden=*/false);
            // The Unicode name is made from the cleaned name and not from the user's, so that
            // replaced separators do not come back through it.
            folder.SetUnicodeFileName(unicode::ConvertByteToWide(folder_name));
        }

        for (const TrackEditor& track : pgc.GetTrackArray()) {
            if (track.GetType() != ETrackType::Video) continue;
            for (const SegmentEditor& segment : track.GetSegmentArray()) {
                const SFEditor entry = project.GetSF(segment.GetSegmentStreamRef().GetSFRef());
                if (!entry.IsValid()) continue;
                entry.GetSessionFile().GetSessionFileRef().Clear();
                for (std::uint32_t index = 0; index < entry.GetSFStreamCount(); ++index) {
                    const FileRef picture = entry.GetSFStream(index).GetFileRef();
                    // A full path that is empty marks a reference already pointed into the
                    // archive, as happens when several segments play the same entry. Resolving it
                    // again would treat the disc path as a host path.
                    if (picture.Empty() || picture.GetFullPathName().empty()) continue;
                    const std::string key = ResolveAgainst(picture, project_file).FullPath();

                    // The map holds the folder too: a picture that two chains show lies in the first one's.
                    std::string& place = names[key];
                    // Looking up a new key creates an empty string, so empty means that the
                    // picture has not been placed yet.
                    if (place.empty()) {
                        const std::string name =
                            make_unique_entry_name(GetLeafName(key), folder.GetDirEntryArray());
                        AppendFile(folder.GetDirEntryArray(), name, key, /*hidden=*/false);
                        place = ChildPath(folder_name, name);
                    }
                    // The project's references start from its archive folder, beside which the
                    // slideshow folder lies: the place "Trip/a.jpg" gives
                    // "../SlideShow/Trip/a.jpg".
                    Formatter::point_into_archive(picture,
                                                  ChildPath(ChildPath("..", kSlideShowFolder), place));
                }
                // A mark for archive_sessions, which skips the entry and sets the type to Media.
                entry.SetSFType(SFType::ArchivedSlideshow);
            }
        }
    }
}

// Handles each entry in one of three ways: one marked by archive_slides just gets its type back,
// one with a session file gets a rewritten copy of it in a folder of its own, and one without has
// its media entered directly among the sources. The archive folder and its sources folder must
// already be in `root`.
void Formatter::archive_sessions(const ZREditor& project, const FileDescriptor& root, ArchiveNameMap& names) {
    const DirEntry sources = FindArchiveFolder(FindArchiveFolder(root.GetDirEntry(), kProjectArchiveFolder),
                                               kArchiveSourcesFolder);
    // The rewritten sessions are real files here, below the working folder that the destructor
    // deletes, so the formatter must live until their bytes have been read.
    const FileSpec host_sources = working_folder_.Lookup(kArchiveSourcesFolder);
    const FileSpec project_file = project.GetAuthoringScriptSpec();
    const auto is_own = [&](const FileSpec& file) { return is_own_file(file, root); };

    for (const SFEditor& entry : project.GetSFSet()) {
        if (entry.GetSFType() == SFType::ArchivedSlideshow) {
            entry.SetSFType(SFType::Media);
            continue;
        }
        const Stream::SessionFileEditor in_project = entry.GetSessionFile();
        if (in_project.HasSessionFileRef()) {
            const BasicSessionFileMgr media(entry, 0);
            // A missing session ends the build with an error that names its path.
            if (media.IsMissing())
                FileError::ThrowWithText(msg::kArchiveFileNotFound,
                                         in_project.GetSessionFileRef().GetFullPathName());
            const Stream::SessionFileEditor session = media.GetSession().GetSessionFile();
            const FileSpec session_file = session.GetSessionFileSpec();

            // Entries that use the same session file share one folder and one copy. The reference
            // into the map stays valid while other keys are added, as std::map does not move its
            // elements.
            std::string& folder_name = names[session_file.FullPath()];
            if (folder_name.empty()) {
                // The folder is named after the one that holds the session on the host:
                // "/a/Clip/s" goes into "Clip", and "/b/Clip/s" then into a numbered form of it.
                folder_name =
                    make_unique_entry_name(session_file.Parent().LeafName(), sources.GetDirEntryArray());
                const DirEntry folder =
                    AppendFolder(sources.GetDirEntryArray(), folder_name, /*hidden=*/true);

                // The session of the build's copy is the user's: the disc gets a rewritten copy of it.
                AVTree copy;
                const Stream::SessionFileEditor archived(EditorEmbryo::ForRoot(&copy));
                archived.Clone(session);
                SessionArchiver(*this, folder, session_file, is_own).Rewrite(archived);

                const FileSpec host_folder = host_sources.Lookup(folder_name);
                FileUtilities::CreateDirectoryHierarchy(host_folder.FullPath());
                const FileSpec host_file = host_folder.Lookup(session_file.LeafName());
                // Removes a file left at this path before the new one is written.
                if (host_file.Exists()) host_file.Delete();
                const std::int64_t size = WriteBinaryFile(copy, host_file);
                host_file.SetCreationDate(build_time());

                const DirEntry placed = AppendFile(folder.GetDirEntryArray(), session_file.LeafName(),
                                                   host_file.FullPath(), true);
                placed.SetFileType(kArchivedSessionFileType);
                placed.SetFileCreator(kArchivedSessionFileCreator);
                placed.SetModifiedDate(build_time() - 1);
                placed.SetCreationDate(build_time());
                // The size is known only from writing the file, so the host copy has to exist
                // before its entry can be completed.
                placed.SetSectors(static_cast<std::uint32_t>(SectorsFor<std::int64_t>(size)));
            }
            Formatter::point_into_archive(
                in_project.GetSessionFileRef(),
                ChildPath(ChildPath(kArchiveSourcesFolder, folder_name), session_file.LeafName()));
            // These parts are listed in the archived session with their new paths; the project's
            // own list would still name host files.
            for (std::uint32_t index = 0; index < in_project.GetStreamFileCount(); ++index)
                in_project.GetStreamFile(index).GetSystemStreamParts().Clear();
        } else {
            for (std::uint32_t index = 0; index < entry.GetSFStreamCount(); ++index) {
                const FileRef medium = entry.GetSFStream(index).GetFileRef();
                if (medium.Empty()) continue;
                const std::string key = ResolveAgainst(medium, project_file).FullPath();
                std::string& name = names[key];
                // A medium used by several entries is entered once, and the later ones reuse its
                // name.
                if (name.empty()) {
                    name = make_unique_entry_name(GetLeafName(key), sources.GetDirEntryArray());
                    AppendFile(sources.GetDirEntryArray(), name, key, /*hidden=*/true);
                }
                Formatter::point_into_archive(medium, ChildPath(kArchiveSourcesFolder, name));
            }
        }
        // Comes after the entry's references have changed, whichever branch changed them.
        // Slideshow entries have already left the loop body.
        RemoveSessionFileFromCache(entry);
    }
}

}  // namespace Image
