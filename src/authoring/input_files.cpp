#include "authoring/input_files.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "authoring/failure.h"
#include "core/errors/storage_status.h"
#include "core/errors/stream_messages.h"
#include "macros/import/session_entries.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_set.h"
#include "model/streams/session/session_file_editor.h"
#include "mpegparse/audio/ac3_stream.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "schema/deduva/stream_ref.h"
#include "schema/stream/ancestor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/estreams/dvd_base_stream.h"
#include "sessions/estreams/dvd_stream.h"
#include "sessions/session_file_io.h"
#include "storage/fs/base/base_common.h"

namespace authoring {
namespace {

using Stream::StreamFileEditor;
using Stream::SystemStreamPartEditor;

/// Where the file is, or else where it was last seen.
FileSpec Locate(const ZREditor& project, const FileRef& reference) {
    const FileSpec found =
        reference.Resolve(project.GetAuthoringScriptSpec(), FileRef::kUnattended | FileRef::kQuiet);
    return found.Valid() ? found : reference.LastSeen();
}

/// Whether the file may have been written since it was added: its date is not the one recorded.
bool RequireAsAdded(const FileSpec& file, const StreamFileEditor& stream,
                    const SystemStreamPartEditor& part) {
    RequireReadable(file);
    const auto size = static_cast<std::uint64_t>(file.FileSize());
    // Only a file that has been mapped has its end recorded. Any other holds just the one stream.
    const bool mapped = part.GetTo() != 0;
    if (size < (mapped ? part.GetTo() : stream.GetStreamInfo().GetSize())) {
        throw Failure(file, "It is shorter than when it was added");
    }

    // Another date alone says nothing, since a copy has one too.
    const bool rewritten =
        static_cast<std::uint32_t>(file.ModifiedDate()) != stream.GetStreamInfo().GetAssetModDate();
    if (mapped && rewritten && size != part.GetTo()) throw Failure(file, msg::kChangedSinceAdded);
    return mapped && rewritten;
}

/// A film of another date but of the same size is a copy or another film: a copy begins each of its GOPs
/// where the session says.
void RequireSameFilm(const SFEditor& entry, std::uint32_t stream_id, const FileSpec& file) {
    const BasicSessionFileMgr media(entry, stream_id);
    if (!media.GetStream().Base().BeginsEveryEntryAsRecorded()) throw Failure(file, msg::kChangedSinceAdded);
}

/// Sound coded or copied as its film was added is played from its copy in the project's folder. One written
/// since, as its date says, holds what it held only where each frame still passes its checks: a frame that
/// fails one is damage, which a player would drop from the disc. A copy of the date recorded of it is as it
/// was written, frames that came damaged from the film included, and is not read again.
void RequireWholeCopy(const StreamFileEditor& stream, const FileSpec& file) {
    // A header holds the frame's size.
    constexpr std::size_t kHeaderBytes = 6;
    const Stream::StreamInfoEditor info = stream.GetStreamInfo();
    const Stream::AncestorEditor ancestor = info.FindAncestor();
    if (info.GetStreamClassType() != Stream::eStreamClassAudioAC3 || !ancestor.IsValid() ||
        ancestor.GetsfReference().empty() ||
        static_cast<std::uint32_t>(file.ModifiedDate()) == info.GetAssetModDate())
        return;
    std::ifstream in(file.FullPath(), std::ios::binary);
    const ac3_stream reader(nullptr);
    std::vector<std::uint8_t> frame;
    std::uint64_t at = info.GetfileOffset();
    in.seekg(static_cast<std::streamoff>(at));
    for (std::uint64_t number = 1;; ++number) {
        frame.resize(kHeaderBytes);
        // The stream plays its whole frames, up to the end of the file.
        if (!in.read(reinterpret_cast<char*>(frame.data()), kHeaderBytes)) return;
        const std::size_t size = reader.FrameBytes(frame);
        if (size == 0) {
            throw Failure(file, "Its sound is damaged: frame " + std::to_string(number) + ", at byte " +
                                    std::to_string(at) +
                                    ", begins with no header of a frame (field syncword)");
        }
        frame.resize(size);
        if (!in.read(reinterpret_cast<char*>(frame.data() + kHeaderBytes),
                     static_cast<std::streamsize>(size - kHeaderBytes)))
            return;
        if (const std::string_view check = reader.FailedCheck(frame); !check.empty()) {
            throw Failure(file, "Its sound is damaged: frame " + std::to_string(number) + ", at byte " +
                                    std::to_string(at) + ", fails its check (field " + std::string(check) +
                                    ")");
        }
        at += size;
    }
}

void RequireSource(const ZREditor& project, const StreamRefEditor& played, MenuMedia menus) {
    const SFEditor entry = project.GetSF(played.GetSFRef());
    if (!entry.IsValid() || !entry.HasStreamID(played.GetStreamID())) return;

    // A still's index is read as a film's is, whatever made its picture.
    const FileRef session_file = entry.GetSessionFile().FindSessionFileRef();
    if (!session_file.Empty()) RequireReadable(Locate(project, session_file));
    const StreamFileEditor stream = entry.GetStreamByID(played.GetStreamID());
    const bool menu_still = menus == MenuMedia::Required && entry.GetIsMenu() && stream.IsStillVideo();
    if (!stream.IsMotionVideo() && !stream.IsAudio() && !menu_still) return;
    std::optional<FileSpec> rewritten;
    for (const SystemStreamPartEditor& part : stream.FindSystemStreamParts()) {
        const FileSpec file = Locate(project, part.GetFile());
        if (RequireAsAdded(file, stream, part) && !rewritten) rewritten = file;
        RequireWholeCopy(stream, file);
    }
    if (rewritten && stream.IsMotionVideo()) RequireSameFilm(entry, played.GetStreamID(), *rewritten);
}

/// The entries of the sessions that the program chains play, each once, of today's version: an older one is
/// converted as it is read, which only the commands that read the media do.
std::vector<SFEditor> SessionsPlayed(const ZREditor& project) {
    std::vector<SFEditor> entries;
    std::set<std::string> seen;
    for (const PGCEditor& pgc : project.GetPGCArray()) {
        for (const TrackEditor& track : pgc.GetTrackArray()) {
            for (const SegmentEditor& segment : track.GetSegmentArray()) {
                const SFEditor entry = project.GetSF(segment.GetSegmentStreamRef().GetSFRef());
                if (!entry.IsValid() || !seen.insert(entry.Name()).second) continue;
                const Stream::SessionFileEditor session = entry.GetSessionFile();
                if (session.FindSessionFileRef().Empty() ||
                    session.GetCurrentVersion() != Stream::SessionFileEditor::kCurrentVersion)
                    continue;
                entries.push_back(entry);
            }
        }
    }
    return entries;
}

std::vector<FileSpec> FilesOf(const ZREditor& project) {
    std::vector<FileSpec> files = {project.GetAuthoringScriptSpec()};
    const auto add = [&](const FileRef& reference) {
        if (!reference.Empty()) files.push_back(Locate(project, reference));
    };
    for (const SFEditor& entry : project.GetSFSet().Sessions()) {
        add(entry.GetSessionFile().FindSessionFileRef());
        // A film or picture that was coded again as it was added is played from its copy, but it is the
        // file that the user added, and the one that the project names.
        const std::string source = entry.GetSessionFile().GetSourcePath();
        if (!source.empty()) files.emplace_back(source);
        for (const StreamFileEditor& stream : entry.GetSessionFile().FindStreamFileArray()) {
            for (const SystemStreamPartEditor& part : stream.FindSystemStreamParts()) add(part.GetFile());
        }
    }
    return files;
}

bool IsOrHoldsAnyOf(const FileSpec& file, const std::vector<FileSpec>& files) {
    if (!file.IsDirectory()) {
        return std::ranges::any_of(files, [&](const FileSpec& other) { return file.IsSameFileAs(other); });
    }
    return !file.IsAlias() && std::ranges::any_of(file.GetChildren(), [&](const FileSpec& child) {
        return IsOrHoldsAnyOf(child, files);
    });
}

}  // namespace

void RequireReadable(const FileSpec& file) {
    const auto require = [&](StorageStatus status) {
        if (status) throw Failure(file, StorageStatusText(status));
    };
    const auto [error, info] = platform::GetFileInfo(file.FullPath());
    require(StatusOfSystemError(error));
    if (info.kind != platform::FileKind::Regular) require(StorageErr::kNotAFile);
    require(StatusOfSystemError(platform::File::Open(file.FullPath(), platform::File::Access::Read).error));
    if (info.size == 0) throw Failure(file, "The file is empty");
}

void RequireSources(const ZREditor& project, MenuMedia menus) {
    for (const PGCEditor& pgc : project.GetPGCArray()) RequireSources(project, pgc, menus);
}

void RequireSources(const ZREditor& project, const PGCEditor& pgc, MenuMedia menus) {
    for (const TrackEditor& track : pgc.GetTrackArray()) {
        for (const SegmentEditor& segment : track.GetSegmentArray()) {
            RequireSource(project, segment.GetSegmentStreamRef(), menus);
        }
    }
}

void RequireWholeSessions(const ZREditor& project, const std::vector<FileSpec>& added) {
    std::set<std::string> remade;
    for (const FileSpec& media : added) {
        for (const FileSpec& name : {media, media.IsAlias() ? media.ResolveAlias() : media})
            remade.insert(LocateSessionFile(name, {}, project).FullPath());
    }
    std::optional<DamagedSessionFile> damage;
    bool mends = false;
    for (const SFEditor& entry : SessionsPlayed(project)) {
        try {
            // A session is read where its file is not of the date that the project recorded of it, as every
            // command reads it; one of that date is as the project describes it, and an add costs what the
            // added media cost, not what the project holds.
            const BasicSessionFileMgr opened(entry, 0);
        } catch (const DamagedSessionFile& damaged) {
            mends = mends || remade.contains(damaged.GetSessionPath());
            if (!damage) damage = damaged;
        }
    }
    if (damage && !mends) throw *damage;
}

bool ProjectNeeds(const ZREditor& project, const FileSpec& file) {
    return IsOrHoldsAnyOf(file, FilesOf(project));
}

}  // namespace authoring
