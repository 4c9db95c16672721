// What the DVD formatter adds for a disc that is edited in place, and for the copy of the project on its
// disc.

#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/trace.h"
#include "core/media/dvd_file_names.h"
#include "core/media/stream_id.h"
#include "core/util/ascii.h"
#include "core/util/clock_ticks.h"
#include "core/util/path_strings.h"
#include "core/util/sector.h"
#include "core/util/string_utils.h"
#include "dvd/driver/dvd/dvd_formatter.h"
#include "dvd/plan/cell_node.h"
#include "dvd/plan/es_plan.h"
#include "dvd/plan/layout/title_set_layout.h"
#include "dvd/plan/nav_node.h"
#include "dvd/plan/vob_node.h"
#include "dvd/plan/vobs_node.h"
#include "dvd/plan/volume_plan.h"
#include "dvd/udf/directory_tree.h"
#include "macros/project/project_mover.h"
#include "macros/transcoding/title_film.h"
#include "model/image/image_source.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/navigation/entry_point_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/tracks/track_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "storage/files/file_utilities.h"
#include "storage/fs/qdx_volume.h"

namespace Image {
namespace {

// The map of a VOB needs about a byte for every 200 of it, with a little for the session around it.
constexpr std::uint32_t kVOBSectorsPerMapSector = 200;
// Added to every placeholder whatever the size of its VOB, so even a VOB of no sectors gets 8.
constexpr std::uint32_t kSessionSectors = 8;
constexpr std::size_t kExistingFilesBatch = 20;
constexpr char kVOBExtension[] = "VOB";

/// The digit before ".VOB" of a name such as VTS_01_1.VOB, which numbers the files of a title set.
std::optional<char> FileNumberOf(const std::string& name) {
    // The length test keeps the index size - 5 in range. The character is returned unchecked:
    // VTS_01_1.VOB gives '1', but VIDEO_TS.VOB gives 'S', so callers compare the value with the
    // digits they mean.
    if (name.size() <= 4 || GetExtension(name) != kVOBExtension) return std::nullopt;
    return name[name.size() - 5];
}

// Throws instead of returning an invalid entry, so calls can be nested without a test between
// them.
DirEntry RequireChild(const DirEntry& folder, const char* name) {
    const DirEntry child = ChildNamed(folder, name);
    if (!child.IsValid()) FileError::ThrowWithText(msg::kInternalSoftwareError, std::string(name));
    return child;
}

/// "a/b/c" without the root's own name: "b/c".
std::string PathBelowRoot(const DirEntry& entry) {
    const std::string path = entry.GetPathName();
    // A path without a separator is the root itself, which has nothing below it and gives an empty
    // string.
    const std::size_t separator = path.find('/');
    return separator == std::string::npos ? std::string() : path.substr(separator + 1);
}

/// The sectors of a file and, for the first of a title set, of the files that continue it.
std::uint32_t SectorsOfSet(const EntryList& files, std::size_t first) {
    // The sum is kept in 64 bits and narrowed only on return.
    std::uint64_t sectors = files[first].GetSectors();
    if (FileNumberOf(files[first].GetFileName()) != '1') return static_cast<std::uint32_t>(sectors);
    for (std::size_t next = first + 1; next < files.size(); ++next) {
        const std::optional<char> number = FileNumberOf(files[next].GetFileName());
        // Only the digit is compared, not the number of the title set, so the list must hold the
        // continuation files directly after their first file. For VTS_01_1, VTS_01_2, VTS_01_3 and
        // VTS_02_0 the sum takes the first three and stops at the '0'; a name that is no VOB stops
        // it as well.
        if (!number || *number < '2' || *number > '9') break;
        sectors += files[next].GetSectors();
    }
    return static_cast<std::uint32_t>(sectors);
}

std::uint32_t PlaceholderSectors(std::uint32_t vob_sectors) {
    // The division rounds up: 1000 sectors need 5 + 8 = 13, and 1001 need 6 + 8 = 14.
    return (vob_sectors + kVOBSectorsPerMapSector - 1) / kVOBSectorsPerMapSector + kSessionSectors;
}

/// "until the viewer goes on", or "for 5 seconds", of a still time.
std::string StillWait(std::uint32_t seconds) {
    // The infinite still is a marker and not a length, so it must be caught before the number is
    // printed as seconds.
    if (seconds == EntryPointEditor::kInfiniteStill) return "until the viewer goes on";
    return "for " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

/// Why the archive cannot hold the program chain, or nothing when it can. The archived project plays the
/// disc's own VOBs, and a program chain whose end waits, or runs a command, cannot be told by its VOBs
/// alone.
std::optional<std::string> WhyNotArchivable(const PGCEditor& pgc) {
    // The tests run from the chain to its last chapter, and the first that applies supplies the
    // reason. This one needs all three conditions: a title that plays in order may have a still
    // time of its own and still pass here.
    if (pgc.GetPlayerDomain() == PlayerDomain::Title && pgc.GetPGPlaybackMode() != 0 &&
        pgc.GetStillTime() != 0)
        return "it plays its chapters out of order and waits " + StillWait(pgc.GetStillTime()) +
               " at its end";
    const EntryPointArray entry_points = pgc.GetEntryPointArray();
    // Must come before the next line, where a size of 0 would make Size() - 1 wrap round to a huge
    // index.
    if (entry_points.Size() == 0) return "it has no chapter";
    // Only the last entry point is examined; stills and cell commands of earlier ones do not keep
    // a chain out of the archive.
    const auto last = entry_points[entry_points.Size() - 1];
    if (last.GetStillTime() != 0) return "it ends on a still that waits " + StillWait(last.GetStillTime());
    if (last.GetCellCommandArray().Size() != 0) return "its last chapter ends in a command of its own";
    return std::nullopt;
}

[[noreturn]] void ThrowNotArchivable(const ZREditor& project, const PGCEditor& pgc, const std::string& why) {
    std::string title = ZevavMacroUtils::TitleAndFilm(project, pgc);
    // The title opens the sentence of the message, so its first letter is made a capital.
    title[0] = ascii::ToUpper(title[0]);
    QK_X::ThrowDVDErr(msg::kUnimplemented.code,
                      title + " cannot be archived: " + why +
                          ", which the copy of the project on the disc, made from the disc's own video, "
                          "cannot keep");
}

/// The title set of the plan that plays the program chain, or null.
const CVTSNode* TitleSetPlaying(const CVolumePlan& plan, const std::string& pgc) {
    for (const CVTSNode& title_set : plan.GetVTSNodes()) {
        // The first title set that knows the chain wins. The pointer leads into the plan, so it
        // must not be kept longer than the plan is.
        if (title_set.GetTitle().GetNavNode().FindPGCNode(pgc)) return &title_set;
    }
    return nullptr;
}

/// The VOBs of the title set that the program chain's cells lie in, in the order they play, each with where
/// it begins on the chain's timeline.
std::vector<std::pair<const CVNode*, double>> VOBsOf(const CVTSNode& title_set, const std::string& pgc) {
    // Dereferenced without a test, because the caller picks the title set with TitleSetPlaying,
    // which has already found the chain in it.
    const PGCNode& chain = *title_set.GetTitle().GetNavNode().FindPGCNode(pgc, true);
    std::vector<std::pair<const CVNode*, double>> vobs;
    Ticks time = 0;
    for (const PGNode& program : chain.GetPGNodes()) {
        for (const CellRefNode& reference : program.GetCellRefs()) {
            const CCellNode& cell = reference.GetCell();
            // Only the VOB of the preceding cell is compared, so a VOB that the chain returns to
            // is listed again. With cells of 10 seconds in A, A, B and A the result is A at 0, B
            // at 20 and A at 30.
            if (vobs.empty() || vobs.back().first != &cell.GetParent())
                vobs.emplace_back(&cell.GetParent(), TicksToSeconds(time));
            // Runs for every cell, also for one that added no entry; otherwise the start of the
            // next VOB would come too early.
            time += cell.GetPlayTime();
        }
    }
    // Guarantees the caller at least one VOB, so an empty result need not be handled there.
    if (vobs.empty()) ThrowUnimplemented("archiving a title without cells: " + pgc);
    return vobs;
}

/// Which of the VOB's streams carries the project's track.
Formatter::ArchivedStream StreamOf(const CVNode& vob, const std::string& pgc,
                                   const Formatter::ArchivedTrack& track) {
    // The VOB, the kind and the id are filled in for every track; only sound gets a stream number
    // as well, and only if the elementary stream plan of the VOB has a segment for it.
    Formatter::ArchivedStream stream{
        .vob_id = vob.GetVOBID(), .video = track.type == ETrackType::Video, .unique_id = track.unique_id};
    if (stream.video || !vob.GetESPlanPt()) return stream;
    for (const CESTrack& planned : vob.GetESPlanPt()->GetTracks()) {
        for (const CESSegment& segment : planned.segments) {
            // Both must match, as the track reference alone does not say which program chain it
            // belongs to. The first matching segment decides, even if the track has more of them.
            if (segment.pgcRef == pgc && segment.trackRef == track.track) {
                stream.audio_number = static_cast<std::uint8_t>(planned.decodeNumber);
                return stream;
            }
        }
    }
    return stream;
}

}  // namespace

void DVDFormatter::add_existing_vobs(const FileDescriptor& root, const FileSpec& disc_root,
                                     const std::string& drive_name, const std::set<std::string>& collected) {
    // Extents in the tree count from the start of the volume, so the partition start is needed for
    // each file. It is read first, so a failure throws before the tree is changed.
    const StorageResult<std::uint32_t> start = disc_root.GetVolume().GetPartitionStart();
    if (!start.ok()) FileError::ThrowFileError(start.status, disc_root);

    const FileSpec host = disc_root.Lookup(kVideoZoneFolder);
    // A disc without a video folder has nothing to add, which is no error.
    if (!host.Valid() || !host.Exists()) return;

    const DirEntry volume = root.GetDirEntry();
    DirEntry video = ChildNamed(volume, kVideoZoneFolder);
    if (!video.IsValid()) {
        video = volume.GetDirEntryArray().Append();
        video.SetFileName(kVideoZoneFolder);
        video.SetIsDirectory(true);
    }

    const std::vector<FileSpec> children = host.GetChildren();
    for (const FileSpec& child : children) {
        const std::string name = child.LeafName();
        if (!StringUtils::EqualNoCase(GetExtension(name), kVOBExtension)) continue;
        // This test comes before the lookup in collected, so a name that is already in the tree
        // throws even if the project does not use the file.
        if (video.HasFile(name, NameMatch::Exact)) {
            DebugPrintf("Entry already exists: %s\n", name.c_str());
            FileError::ThrowWithText(msg::kInternalSoftwareError, child);
        }
        // The path is put together from the drive name and the place in the tree, then looked up
        // letter for letter. The caller must therefore spell the entries of collected in the same
        // way, case included.
        const std::string path =
            FileSpec(AddPathComponent(AddPathComponent(drive_name, PathBelowRoot(video)), name)).FullPath();
        // Only files that the project draws on get an entry; other VOBs on the disc are passed
        // over.
        if (!collected.contains(path)) continue;

        const DirEntry entry = video.GetDirEntryArray().Append();
        entry.SetFileName(name);
        entry.SetOriginalName(path);
        entry.SetIsDirectory(false);
        // The byte location becomes a sector count and is moved by the partition start: with
        // sectors of 2048 bytes, location 2,097,152 lies 1024 sectors after it.
        entry.SetExtent(start.value + static_cast<std::uint32_t>(child.GetMediaByteLocation() / kSectorSize));
        entry.SetSectorSize(kSectorSize);
        // A VOB is made of whole packs of one sector each, so the division leaves no remainder.
        entry.SetSectors(static_cast<std::uint32_t>(std::uint64_t(child.FileSize()) / kSectorSize));
        entry.SetCreationDate(child.CreationDate());
        entry.SetModifiedDate(child.ModifiedDate());
        // The mark by which map_existing_files and is_own_file tell these entries from files that
        // are made anew. Together with the original name it also gives format the folder of the
        // mounted disc.
        entry.SetExistsOnTarget(true);
    }
}

bool DVDFormatter::map_existing_files(const FileDescriptor& root, const FileSpec& sources, bool in_place,
                                      const std::set<std::string>& collected,
                                      ZREditorMacros::ZRMover& mover) {
    // Becomes true only when a file that stays on the disc has changed its name there; files that
    // are mapped into the sources folder do not set it.
    bool keep = false;
    const DirEntry video = ChildNamed(root.GetDirEntry(), kVideoZoneFolder);
    if (!video.IsValid()) return keep;

    for (const DirEntry& entry : ChildrenOf(video)) {
        if (!entry.GetExistsOnTarget()) continue;
        const std::string original = entry.GetOriginalName();
        // A path that is already mapped keeps its first target.
        if (mover.Map().contains(original)) continue;

        // Both are needed: an entry whose extent is skipped is still mapped to the sources folder
        // when the disc is not edited in place.
        if (entry.GetSkipExtent() && in_place) {
            // The file stays on the disc, perhaps under another name.
            if (GetLeafName(original) != entry.GetFileName()) {
                // If VTS_01_1.VOB becomes VTS_02_1.VOB, the project must follow it to the new name
                // in the same folder. With an unchanged name the old reference still holds and
                // nothing is mapped.
                mover.AddToMap(collected, FileSpec(original),
                               FileSpec(AddPathComponent(GetDirectoryPath(original), entry.GetFileName())));
                keep = true;
            }
            continue;
        }
        // Below the drive, the file lies where the image has it.
        const std::string folder = AddPathComponent(sources.FullPath(), PathBelowRoot(video));
        FileUtilities::CreateDirectoryHierarchy(folder);
        // The leaf is the original name here, not the one the layout gave the entry, unlike the
        // mapping above for files that stay.
        mover.AddToMap(collected, FileSpec(original),
                       FileSpec(AddPathComponent(folder, GetLeafName(original))));
    }
    return keep;
}

bool DVDFormatter::is_own_file(const FileSpec& file, const FileDescriptor& root) const {
    const DirEntry video = ChildNamed(root.GetDirEntry(), kVideoZoneFolder);
    for (const DirEntry& entry : ChildrenOf(video)) {
        const std::string original = entry.GetOriginalName();
        // All three are required. An entry without an original name was not taken from the disc,
        // and one whose extent is not skipped does not stay in place.
        if (original.empty() || !entry.GetExistsOnTarget() || !entry.GetSkipExtent()) continue;
        // Compares with the original folder and the present name, which is the path
        // map_existing_files gives a renamed file. The file is thus recognised under its new name,
        // not under its old one.
        if (AddPathComponent(GetDirectoryPath(original), entry.GetFileName()) == file.FullPath()) return true;
    }
    return false;
}

void DVDFormatter::create_archive_sessions(const ZREditor& project, const FileDescriptor& root,
                                           ArchiveNameMap& names) {
    // Starts afresh, so sessions of an earlier run cannot be taken for those of this one.
    names.clear();
    const DirEntry volume = root.GetDirEntry();
    const DirEntry video = RequireChild(volume, kVideoZoneFolder);
    // Both archive folders must be in the tree before this runs; they are not created here, and a
    // missing one throws.
    const DirEntry sources = RequireChild(RequireChild(volume, kProjectArchiveFolder), kArchiveSourcesFolder);

    const EntryList files = ChildrenOf(video);
    for (std::size_t index = 0; index < files.size(); ++index) {
        const DirEntry& file = files[index];
        // A VOB that stays in place gets no session. Menu VOBs do get one, since FileNumberOf also
        // returns the '0' of VTS_01_0.VOB and the 'S' of VIDEO_TS.VOB.
        if (!FileNumberOf(file.GetFileName()) || file.GetSkipExtent()) continue;

        // The folder, the file in it and the entry in the project all take this one name, so it
        // has to be unique within the project.
        const std::string session = make_unique_session_name(file.GetFileName(), project);
        const DirEntry folder = sources.GetDirEntryArray().Append();
        folder.SetFileName(session);
        folder.SetIsDirectory(true);
        folder.SetHidden(true);

        const DirEntry placeholder = folder.GetDirEntryArray().Append();
        placeholder.SetIsDirectory(false);
        placeholder.SetHidden(true);
        placeholder.SetFileName(session + ".ses");
        placeholder.SetFileType(kArchivedSessionFileType);
        placeholder.SetFileCreator(kArchivedSessionFileCreator);
        // Room is set aside before the map exists. The first file of a title set reserves for its
        // continuation files too, because they share its map; any other file reserves for itself
        // alone.
        placeholder.SetSectors(PlaceholderSectors(SectorsOfSet(files, index)));
        placeholder.SetCreationDate(build_time());
        placeholder.SetModifiedDate(build_time());
        // The map fills it while the file is written; continuation files pass through the first one's map.
        placeholder.GetSessionFile().SetCurrentVersion(Stream::SessionFileEditor::kCurrentVersion);
        const std::optional<char> number = FileNumberOf(file.GetFileName());
        // Digits 2 to 9 mark continuation files, which get no map path of their own. The digits 0
        // and 1 and the 'S' of VIDEO_TS.VOB do get one. FileNumberOf has a value here, as the loop
        // has already skipped names without one.
        if (*number < '2' || *number > '9') file.SetMPEGMapPath(placeholder.GetPathName());

        const SFEditor entry = project.FindOrAddSF(session);
        entry.SetSFType(SFType::ArchivedSlideshow);
        // The path starts at the sources folder and leaves out the archive folder above it.
        point_into_archive(
            entry.GetSessionFile().GetSessionFileRef(),
            AddPathComponent(AddPathComponent(kArchiveSourcesFolder, session), session + ".ses"));
        // Keyed by the name of the VOB in the tree. reference_archive_streams passes this map on
        // with a key taken from the layout, so both must name the file alike, and this method must
        // run first.
        names[file.GetFileName()] = session;
    }
}

void DVDFormatter::reference_archive_streams(const ZREditor& project, const FileDescriptor& root,
                                             const ArchiveNameMap& names) {
    // Called only for its check: it throws if the tree has no video folder.
    RequireChild(root.GetDirEntry(), kVideoZoneFolder);
    // Streams are appended below, so without this a second run would list them twice.
    archived_streams_.clear();

    for (const VTSEditor& title_set : project.GetVTSArray()) {
        for (const SRPEditor& pointer : title_set.GetTitleSRPArray()) {
            const std::string name = pointer.GetBPIDReference();
            const PGCEditor pgc = project.GetPGC(name);
            // Checked before the chain is touched, also for slideshows and for chains that no
            // title set plays.
            if (const std::optional<std::string> why = WhyNotArchivable(pgc))
                ThrowNotArchivable(project, pgc, *why);

            const CVTSNode* const planned = TitleSetPlaying(GetVolumePlan(), name);
            // The first VOB file stands for the whole title set, so the streams of all its chains
            // gather under one key. The key stays empty when no title set plays the chain.
            const std::string key = planned ? planned->GetLayout().GetVOBFileName(1) : std::string();
            // Comes before the test for a planned title set, so a slideshow is archived even with
            // an empty key, while other unplanned chains are skipped.
            if (pgc.IsSlideshowPGC()) {
                std::uint32_t count = 0;
                archive_slideshow_pgc(project, pgc, key, names, count);
                continue;
            }
            if (!planned) continue;
            const std::vector<std::pair<const CVNode*, double>> vobs = VOBsOf(*planned, name);
            std::vector<double> vob_starts;
            // Starts at 1 because the first VOB begins at 0 anyway. VOBs at 0, 20 and 30 seconds
            // pass on 20 and 30, so there is one start fewer than there are VOBs.
            for (std::size_t vob = 1; vob < vobs.size(); ++vob) vob_starts.push_back(vobs[vob].second);
            // Each collapsed track carries the index of its VOB in the list above; at() throws if
            // the two do not agree.
            for (const ArchivedTrack& track : collapse_pgc_tracks(project, pgc, key, names, vob_starts))
                archived_streams_[key].push_back(StreamOf(*vobs.at(track.vob).first, name, track));
        }
    }
}

}  // namespace Image
