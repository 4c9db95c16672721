/*
 * Imports media into session files and ties the result to a project's entries and palette.
 * `ImportSourceFile` picks the route by kind of file; the usual one lists the companions and sends
 * each through `ImportMedia`, `ImportUnlessKnown` and `ImportIntoTarget` to the reader that adds
 * the streams. Media already known to the entry is not read again. A failure undoes an entry that
 * was made for it, a damaged session is rebuilt once, and the palette is touched only after the
 * import has succeeded.
 */
#include "macros/import/import_source_file.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "core/errors/cancel_exception.h"
#include "core/errors/file_error.h"
#include "core/errors/folder_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/session_messages.h"
#include "core/util/path_strings.h"
#include "core/util/string_utils.h"
#include "feedback/error_message_finder.h"
#include "macros/import/import_streams.h"
#include "macros/import/media_palette.h"
#include "macros/import/recorded_tv.h"
#include "model/project/root/zr_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "sessions/session_file_io.h"
#include "sessions/session_file_mgr_cache.h"
#include "sessions/source_media_importer.h"
#include "storage/files/provisional_files.h"

using StringUtils::EqualNoCase;

namespace {

constexpr std::size_t kLongestShownPath = 50;

constexpr std::string_view kRecordedTV = "dvr-ms";
// Holds only when the caller gives no list of extensions; one that is named in such a list is
// imported all the same. The file that the user picked is exempt too.
constexpr std::string_view kNeverCompanions[] = {"grf", "dvr", kRecordedTV};

/// Adds a file's streams to a session. Answers 0, or the code of the reason for refusing the file.
using Reader = std::function<std::int32_t(const DVDSession& session)>;

bool HasExtension(const FileSpec& file, std::string_view extension) {
    return EqualNoCase(file.Extension(), extension);
}

void RequireFile(const FileSpec& file) {
    if (!file.Exists()) FileError::ThrowFileError(StorageErr::kFileNotFound, file);
    if (file.IsDirectory()) FileError::ThrowFileError(StorageErr::kNotAFile, file);
}

/// Answers the index of the first new stream.
std::uint32_t RunSourceMediaImport(const ImportTarget& target, const FileSpec& media, const Reader& read) {
    ProvisionalFiles files;
    // Must come before the import, while it can still be seen whether the session file was already
    // there.
    files.AddIfMissing(target.session_file);

    // Through the project's own session, since one that is open would not see what another had added.
    const BasicSessionFileMgr manager(target.entry, 0);
    // Taken before the read, because new streams are added after the existing ones: with three
    // present, at 0 to 2, the first new one is 3.
    const std::uint32_t first_index = manager.GetSession().GetSessionFile().GetStreamFileCount();
    if (const std::int32_t status = read(manager.GetSession())) FileError::ThrowFileError(status, media);
    // Reached only when the reader has neither thrown nor answered a code.
    files.Keep();
    return first_index;
}

ImportedStreams ImportIntoTarget(const ImportTarget& target, const FileSpec& media, const Reader& read) {
    try {
        // Media that already has streams in this entry is answered with the first of them, and the
        // reader is not called.
        const std::vector<std::uint32_t> known = FindStreamsOfMedia(target.entry, media);
        const std::uint32_t index = known.empty() ? RunSourceMediaImport(target, media, read) : known.front();
        return {target.entry, index, index};
    } catch (...) {
        // An entry made for this import is removed, and one that was there but holds no streams is
        // emptied. An entry with streams is left alone, as it serves earlier imports. Catching
        // everything makes this cover cancelling too.
        if (target.created) {
            RemoveSFEntry(target.entry);
        } else if (target.entry.GetSFStreamCount() == 0) {
            RemoveSessionFileFromCache(target.entry);
            target.entry.Clear();
        }
        throw;
    }
}

/// All that a session holds is read from its media, so a damaged one is made anew: its entry keeps its name,
/// which the titles use, and the new session takes the damaged file's place once it is written.
/// A failed import has removed the entry that it made.
ImportTarget StartAgain(const ZREditor& project, const FileSpec& session_file,
                        const std::optional<ImportTarget>& target) {
    // Without a target, the damage showed before there was an entry to use. With one that was
    // created, `ImportIntoTarget` has already removed it. Both cases need a new entry, and marking
    // it as created lets a second failure remove it again.
    const bool created = !target || target->created;
    const SFEditor entry = created ? project.AddSF() : target->entry;
    if (!created) {
        RemoveSessionFileFromCache(entry);
        entry.Clear();
    }
    entry.SetSFType(SFType::Media);
    return {session_file, entry, created};
}

// Damage to some other session file does not count, since rebuilding this one would not cure it
// and would discard its streams.
bool IsDamaged(const QK_X& error, const FileSpec& session_file) {
    const auto* const damaged = dynamic_cast<const DamagedSessionFile*>(&error);
    return damaged && damaged->GetSessionPath() == session_file.FullPath();
}

ImportedStreams ImportUnlessKnown(const ZREditor& project, const FileSpec& media,
                                  const FileSpec& session_file, const Reader& read) {
    // Declared outside the try block, so that the second attempt can tell whether an entry had
    // been found or made before the damage showed.
    std::optional<ImportTarget> target;
    try {
        target = FindOrCreateSFForMedia(project, media, session_file);
        return ImportIntoTarget(*target, media, read);
    } catch (const QK_X& error) {
        if (!IsDamaged(error, session_file)) throw;
    }
    // Runs outside the try block, so damage that is reported again goes to the caller instead of
    // causing an endless round of attempts. The reader may thus be called twice for one import.
    return ImportIntoTarget(StartAgain(project, session_file, target), media, read);
}

ImportedStreams ImportMedia(const ZREditor& project, const FileSpec& media, const FileSpec& session_file,
                            const SourceMediaImporter& importer, const Tickler& tickler) {
    return ImportUnlessKnown(project, media, session_file, [&](const DVDSession& session) {
        const SourceMediaImporter::Result result = importer.Import(media, session_file, session, tickler);
        // A refusal that carries its own exception goes out unchanged; a plain status is turned
        // into a file error on the media by `RunSourceMediaImport`.
        if (result.refusal) throw *result.refusal;
        return result.status;
    });
}

ImportedStreams ImportVOB(const ZREditor& project, const FileSpec& vob, const FileSpec& session_folder,
                          const Tickler& tickler) {
    const FileSpec session_file = LocateSessionFile(vob, session_folder, project);
    // The session's folder may be missing, but if its path belongs to a plain file, no session can
    // be written there.
    if (session_file.Parent().Exists() && session_file.Parent().IsFile()) {
        QK_X::ThrowDVDErr(ZREditorMacros::ErrorSessionFileNameConflict);
    }

    return ImportUnlessKnown(project, vob, session_file, [&](const DVDSession& session) {
        using namespace Stream;
        if (ZREditorMacros::Import(session, vob, eStreamFileType::MPEGMap, eStreamClassUnknown, tickler)
                .empty()) {
            return msg::kUnsupportedMediaCode;
        }
        // Saving under a name that it has not yet, or that is write-locked, is not passed over as `Save`
        // would.
        if (session.GetSessionFileSpec() != session_file || session.IsWriteLocked())
            session.SaveAs(session_file);
        return 0;
    });
}

/// The file and its companions, in the order that decides their streams' identifiers.
std::vector<FileSpec> ListWithCompanions(const FileSpec& file, const CompanionExtensions& extensions) {
    // An empty list asks for the file alone, whereas an absent one asks for every namesake that is
    // not ruled out.
    if (extensions && extensions->empty()) return {file};

    // Names are compared without regard to case, so "Movie.WAV" is a companion of "movie.m2v". The
    // list includes the file itself.
    std::vector<FileSpec> namesakes = file.Parent().GetChildren();
    std::erase_if(namesakes, [&](const FileSpec& other) {
        return !EqualNoCase(other.BaseName(), file.BaseName()) || other.IsDirectory();
    });

    if (!extensions) {
        std::erase_if(namesakes, [&](const FileSpec& other) {
            return other != file &&
                   std::ranges::any_of(kNeverCompanions, std::bind_front(HasExtension, other));
        });
        return namesakes;
    }

    // The companions follow the order of the extensions and the file comes last: "movie.m2v" with
    // "ac3" and "wav" gives movie.ac3, movie.wav, movie.m2v. The loop leaves the file out, so it
    // appears once even if its own extension is listed.
    std::vector<FileSpec> files;
    for (const std::string& extension : *extensions) {
        std::ranges::copy_if(namesakes, std::back_inserter(files), [&](const FileSpec& other) {
            return other != file && HasExtension(other, extension);
        });
    }
    files.push_back(file);
    return files;
}

/// Called while a companion's failure is being handled: passes on one that has to end the whole import.
void RethrowUnlessSkippable(const CompanionExtensions& extensions) {
    // Throwing the current exception again lets its type be sorted out here; outside a handler
    // this would end the program. Cancelling in either form always goes on to the caller, while
    // other `QK_X` errors skip the companion. Remaining standard exceptions are skipped only if
    // the companions were found by name, not asked for by extension.
    try {
        throw;
    } catch (const QK_X& error) {
        if (error.GetValue() == msg::kUserCancel.code) throw;
    } catch (const CancelException&) {
        throw;
    } catch (const std::exception&) {
        if (extensions) throw;
    }
}

// Judges by the first new stream alone. The range check comes before the stream is fetched, as the
// index could lie past the end.
bool IsLayeredPicture(const ImportedStreams& streams) {
    const std::uint32_t count = streams.entry.GetSFStreamCount();
    return count > 1 && streams.first_index < count &&
           streams.entry.GetSFStream(streams.first_index).GetStreamInfo().GetStreamClassType() ==
               Stream::eStreamClassStillPSD;
}

void ListInPalette(const ZREditor& project, const FileSpec& file, const ImportedStreams& streams) {
    PaletteEntryEditor parent = project.GetPalette().CreateEntry();
    // The layers of one picture are gathered in an open group under the file's name; other streams
    // go directly into the new entry.
    if (IsLayeredPicture(streams)) {
        parent = parent.AddGroup(file.LeafName());
        parent.SetIsExpanded(true);
    }
    AddStreamsToPalette(streams.entry, streams.first_index, parent);
}

}  // namespace

ImportedStreams ImportMediaIntoSession(const ZREditor& project, const FileSpec& media,
                                       const FileSpec& session_file, const SourceMediaImporter& importer,
                                       const Tickler& tickler) {
    RequireFile(media);
    return ImportMedia(project, media, session_file, importer, tickler);
}

ImportedStreams ImportMediaIntoSF(const ZREditor& project, const FileSpec& media,
                                  const FileSpec& session_folder, const SourceMediaImporter& importer,
                                  const Tickler& tickler) {
    return ImportMediaIntoSession(project, media, LocateSessionFile(media, session_folder, project), importer,
                                  tickler);
}

ImportedStreams ImportWithCompanions(const ZREditor& project, const FileSpec& file,
                                     const FileSpec& session_folder, const SourceMediaImporter& importer,
                                     const Tickler& tickler, const CompanionExtensions& extensions) {
    RequireFile(file);
    // A session file is itself what an import would produce, so it only gets an entry, and no
    // media or companions are read.
    if (HasExtension(file, "ses")) return {FindOrAddSFForSessionFile(project, file)};

    // One session for all, though the case of their names may differ.
    const FileSpec session_file = LocateSessionFile(file, session_folder, project);
    ImportedStreams all;
    for (const FileSpec& media : ListWithCompanions(file, extensions)) {
        try {
            const ImportedStreams one = ImportMedia(project, media, session_file, importer, tickler);
            // A companion that was already known may lie before the streams found so far, so the
            // lowest index is kept: 4 and then 2 gives 2. Indexes of different entries cannot be
            // compared, so a change of entry starts afresh.
            all.first_index =
                all.entry == one.entry ? std::min(all.first_index, one.first_index) : one.first_index;
            all.entry = one.entry;
            if (media == file) all.main_index = one.first_index;
        } catch (...) {
            // The file that was asked for must succeed; only a companion may be skipped.
            if (media == file) throw;
            RethrowUnlessSkippable(extensions);
        }
    }
    // One save after the loop covers the streams of all the files.
    BasicSessionFileMgr(all.entry, 0).GetSession().Save();
    return all;
}

std::vector<SFEditor> ImportSourceFile(const ZREditor& project, const FileSpec& file,
                                       const FileSpec& session_folder, const SourceMediaImporter& importer,
                                       const Tickler& tickler, const CompanionExtensions& extensions) {
    RequireFile(file);

    tickler.Message(CErrorMessageFinder().GenerateMsgErrStrLS(msg::kAdding) + " " +
                    ShortenWithEllipsis(file.FullPath(), kLongestShownPath));
    tickler.Tickle(0.0);

    // The import reads what an alias points to, while the palette lists it under the name that was
    // picked.
    const FileSpec media = file.IsAlias() ? file.ResolveAlias() : file;
    ImportedStreams streams;
    if (IsRecordedTV(file)) {
        std::vector<SFEditor> entries;
        // One recording can give several parts, each with its own entry and place in the palette.
        // The given session folder and the companions play no role here.
        for (const ImportedStreams& part : ImportRecordedTV(project, media, FileSpec(), importer, tickler)) {
            ListInPalette(project, file, part);
            entries.push_back(part.entry);
        }
        return entries;
    }
    // In a project of another type, a VOB takes the usual route, companions included.
    if (project.GetProjectType() == eProjectType::DVD && HasExtension(file, "vob"))
        streams = ImportVOB(project, file, session_folder, tickler);
    else
        streams = ImportWithCompanions(project, media, session_folder, importer, tickler, extensions);
    ListInPalette(project, file, streams);
    return {streams.entry};
}
