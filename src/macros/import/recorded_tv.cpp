#include "macros/import/recorded_tv.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "core/errors/decoding_messages.h"
#include "core/errors/file_error.h"
#include "core/errors/storage_status.h"
#include "core/util/path_strings.h"
#include "core/util/string_utils.h"
#include "core/util/tickler.h"
#include "decoders/av_decoders.h"
#include "decoders/decoders_maker.h"
#include "macros/project/project_folders.h"
#include "model/project/root/zr_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "sessions/source_media_importer.h"
#include "storage/files/provisional_files.h"
#include "storage/rtstream/universal_file_rt_stream.h"
#include "transcode/policy/transcode_state.h"

namespace {

constexpr char kRecordedTVExtension[] = "dvr-ms";
constexpr char kVideoFolder[] = "Video";
constexpr char kVideoExtension[] = "mpg";
constexpr char kAC3Extension[] = "ac3";
constexpr char kMPEGAudioExtension[] = "mpa";
/// Numbered names, "_rec001.mpg" on, for when the plain ones are taken by other files.
constexpr int kNumberDigits = 3;
constexpr std::int32_t kMostNumbers = 999;
// Of the progress: taking the recording apart, and then importing what it gave.
constexpr double kConversionShare = 0.9;

struct Outputs {
    FileSpec video;
    std::vector<FileSpec> sounds;  ///< One for each track, in the recording's order.
};

/// What of a recording is taken apart: its pictures, always, and its sound tracks, each into a file that
/// import takes for its kind, unless the sound comes from the decoders.
struct Split {
    std::vector<const char*> sound_extensions;  ///< Empty where the decoders read the sound.
};

bool IsMPEGVideo(MediaKindCode kind) {
    return kind == MediaKindCode::MPEG1Video || kind == MediaKindCode::MPEG2Video;
}

bool IsDiscSound(MediaKindCode kind) {
    return kind == MediaKindCode::AC3 || kind == MediaKindCode::MPEG1Audio ||
           kind == MediaKindCode::MPEG2Audio;
}

/// The facts of the recording as the decoders tell them; none where they cannot read it.
std::optional<MediaInfo> FactsOf(const FileSpec& source) {
    const std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    const MediaInfo* facts = decoders->GetMediaInfo(source);
    return facts ? std::optional<MediaInfo>(*facts) : std::nullopt;
}

bool IsRecordedTVFile(const FileSpec& file) {
    return StringUtils::EqualNoCase(file.Extension(), kRecordedTVExtension);
}

/// A recorded-TV file's tracks are all taken apart, AC-3 as AC-3 and any other as MPEG audio. A transport
/// stream's are where each is of a kind that a disc may carry: else the decoders read all of it, for its
/// tracks to stay in their order.
Split SplitOf(const FileSpec& source, const std::optional<MediaInfo>& facts) {
    Split split;
    if (!facts) {
        split.sound_extensions.push_back(kMPEGAudioExtension);
        return split;
    }
    if (!IsRecordedTVFile(source) && !std::ranges::all_of(facts->audio, IsDiscSound, &AudioFormatInfo::kind))
        return split;
    for (const AudioFormatInfo& track : facts->audio)
        split.sound_extensions.push_back(track.kind == MediaKindCode::AC3 ? kAC3Extension
                                                                          : kMPEGAudioExtension);
    // The taking apart says why a recording that seems to have no sound has none.
    if (split.sound_extensions.empty()) split.sound_extensions.push_back(kMPEGAudioExtension);
    return split;
}

/// The names for the number: 0 for the plain ones. A second track and on has its number after the name.
Outputs OutputsNumbered(const FileSpec& folder, const std::string& base, std::int32_t number,
                        const Split& split) {
    const auto name = [&](const std::string& stem, const char* extension) {
        const std::string plain = AddExtension(stem, extension, true);
        return folder.Lookup(number == 0 ? plain : MakeNumberedFileName(plain, number, kNumberDigits));
    };
    Outputs outputs{name(base, kVideoExtension), {}};
    for (std::size_t track = 0; track < split.sound_extensions.size(); ++track) {
        const std::string stem = track == 0 ? base : base + "-" + std::to_string(track + 1);
        outputs.sounds.push_back(name(stem, split.sound_extensions[track]));
    }
    return outputs;
}

/// Pictures that import reads itself once they stand in a file of their own. A recording of others, or of
/// sound alone, is read through the decoders as it stands, as any foreign medium is; one that they cannot
/// read at all is left to the taking apart, which says why.
bool HoldsMPEGVideo(const FileSpec& source) {
    const std::optional<MediaInfo> facts = FactsOf(source);
    if (!facts) return true;
    if (facts->video.empty()) return facts->audio.empty();
    return IsMPEGVideo(facts->video.front().kind);
}

/// A transport stream is taken apart where its one video may go onto a disc as it is, MPEG video, and it
/// has sound. Any other is read through the decoders as it stands, and encoded again with all its sound.
bool HoldsDiscVideo(const FileSpec& source) {
    const std::optional<MediaInfo> facts = FactsOf(source);
    return facts && facts->video.size() == 1 && IsMPEGVideo(facts->video.front().kind) &&
           !facts->audio.empty();
}

/// The decoders would find no sound to take apart, and say only that they cannot.
void RequireSound(const std::optional<MediaInfo>& facts) {
    if (facts && !facts->video.empty() && facts->audio.empty()) QK_X::Throw(msg::kRecordingWithoutSound);
}

bool AnyExists(const Outputs& outputs) {
    return outputs.video.Exists() || std::ranges::any_of(outputs.sounds, &FileSpec::Exists);
}

std::vector<AVDecoderAPI::StreamTimes> Demultiplex(const FileSpec& source, const Outputs& outputs,
                                                   const Tickler& tickler, ProvisionalFiles& made) {
    made.AddIfMissing(outputs.video);
    for (const FileSpec& sound : outputs.sounds) made.AddIfMissing(sound);
    constexpr std::uint32_t kFresh = universal_file_rt_stream::kWrite | universal_file_rt_stream::kTruncate;
    universal_file_rt_stream video(outputs.video, kFresh);
    std::vector<std::unique_ptr<universal_file_rt_stream>> sounds;
    std::vector<rt_stream*> targets;
    for (const FileSpec& sound : outputs.sounds) {
        sounds.push_back(std::make_unique<universal_file_rt_stream>(sound, kFresh));
        targets.push_back(sounds.back().get());
    }
    // A file that could not be written, as on a full disk, is named.
    const auto throw_failed_output = [&] {
        if (const std::int32_t status = video.get_status()) FileError::ThrowFileError(status, outputs.video);
        for (std::size_t track = 0; track < sounds.size(); ++track) {
            if (const std::int32_t status = sounds[track]->get_status())
                FileError::ThrowFileError(status, outputs.sounds[track]);
        }
    };
    const std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    std::vector<AVDecoderAPI::StreamTimes> times;
    try {
        times = decoders->ProcessFileTracks(source, video, targets, tickler);
    } catch (const FileError&) {
        throw;
    } catch (const QK_X&) {
        throw_failed_output();
        throw;
    }
    if (const std::int32_t status = video.flush()) FileError::ThrowFileError(status, outputs.video);
    for (std::size_t track = 0; track < sounds.size(); ++track) {
        if (const std::int32_t status = sounds[track]->flush())
            FileError::ThrowFileError(status, outputs.sounds[track]);
    }
    return times;
}

void SetStartTime(const SFEditor& entry, std::uint32_t index, double time) {
    BasicSessionFileMgr session(entry, 0);
    session.GetStreamByIndex(index).SetStartTime(time);
}

void RemoveStream(const ImportedStreams& imported) {
    BasicSessionFileMgr session(imported.entry, 0);
    const std::uint32_t id = session.GetStreamByIndex(imported.first_index).ID();
    const DVDSession whole = session.GetSession();
    whole.RemoveStream(id);
    whole.Save();
}

/// Whether a transcode would encode the imported stream again.
bool EncodedAgain(const ZREditor& project, const ImportedStreams& imported) {
    BasicSessionFileMgr session(imported.entry, 0);
    return TranscodeUtilities::NeedsTranscoding(project, session.GetStreamByIndex(imported.first_index));
}

/// The sound of the recording as the decoders read it, from its track `first` on, in an entry of its own
/// beside that of the pictures taken out of it, so that only that sound is encoded again, in time with the
/// pictures: the decoders' pictures and the tracks before leave the session.
ImportedStreams ImportDecodedSound(const ZREditor& project, const FileSpec& source, std::size_t first,
                                   const SourceMediaImporter& importer, const Tickler& tickler) {
    const ImportedStreams decoded = ImportMediaIntoSF(project, source, FileSpec(), importer, tickler);
    try {
        BasicSessionFileMgr session(decoded.entry, 0);
        std::vector<std::uint32_t> left;
        std::size_t track = 0;
        for (std::uint32_t index = 0; index < session.GetStreamCount(); ++index) {
            const DVDStream& stream = session.GetStreamByIndex(index);
            if (!stream.IsAudio() || track++ < first) left.push_back(stream.ID());
        }
        const DVDSession whole = session.GetSession();
        for (const std::uint32_t id : left) whole.RemoveStream(id);
        whole.Save();
    } catch (...) {
        RemoveSFEntry(decoded.entry);
        throw;
    }
    return {decoded.entry, 0, 0};
}

/// The streams of an earlier import of the files, if the project has them: the pictures', and the sound's
/// where the decoders read it.
std::optional<std::vector<ImportedStreams>> FindEarlierImport(const ZREditor& project, const FileSpec& source,
                                                              const Outputs& outputs) {
    if (!outputs.video.Exists()) return std::nullopt;
    // The sound files have the pictures' name, with other extensions.
    const SFEditor entry = project.FindSFBySessionFileSpec(LocateSessionFile(outputs.video, {}, project));
    if (!entry.IsValid()) return std::nullopt;
    const std::vector<std::uint32_t> video = FindStreamsOfMedia(entry, outputs.video);
    if (video.empty()) return std::nullopt;
    std::vector<ImportedStreams> streams = {{entry, video.front(), video.front()}};
    // The tracks that the entry of the pictures lacks are in that of the decoders' sound.
    const bool all_kept = std::ranges::all_of(
        outputs.sounds, [&](const FileSpec& sound) { return !FindStreamsOfMedia(entry, sound).empty(); });
    if (!outputs.sounds.empty() && all_kept) return streams;
    // Its session may be kept in the project.
    const SFEditor sound = project.FindSFByFileName(source);
    if (!sound.IsValid() || FindStreamsOfMedia(sound, source).empty()) return std::nullopt;
    streams.push_back({sound, 0, 0});
    return streams;
}

}  // namespace

std::vector<ImportedStreams> ImportRecordedTV(const ZREditor& project, const FileSpec& source,
                                              const FileSpec& output_folder,
                                              const SourceMediaImporter& importer, const Tickler& tickler) {
    const FileSpec folder = output_folder.Valid() && output_folder.Exists()
                                ? output_folder
                                : ZREditorMacros::GetVideoDirectory(project);
    const std::optional<MediaInfo> facts = FactsOf(source);
    RequireSound(facts);
    const Split split = SplitOf(source, facts);

    // The first names that no other file has, unless the recording's files are among them already.
    Outputs outputs;
    for (std::int32_t number = 0;; ++number) {
        if (number > kMostNumbers) FileError::ThrowFileError(StorageErr::kNameExists, outputs.video);
        outputs = OutputsNumbered(folder, source.BaseName(), number, split);
        if (std::optional<std::vector<ImportedStreams>> earlier = FindEarlierImport(project, source, outputs))
            return *earlier;
        if (!AnyExists(outputs)) break;
    }

    const std::vector<Tickler> steps = Divide(tickler, std::vector{kConversionShare, 1.0 - kConversionShare});
    ProvisionalFiles made;
    const std::vector<AVDecoderAPI::StreamTimes> times = Demultiplex(source, outputs, steps[0], made);

    const FileSpec session_file = LocateSessionFile(outputs.video, {}, project);
    made.AddIfMissing(session_file.Parent());
    made.AddIfMissing(session_file);
    std::vector<ImportedStreams> imported;
    ImportedStreams video;
    try {
        // The sound joins the session of the pictures, whose entry stands for the recording.
        video = ImportMediaIntoSession(project, outputs.video, session_file, importer, steps[1]);
        SetStartTime(video.entry, video.first_index, times.front().videoStart);
        imported.push_back(video);
        // A transcode encodes an entry whole: from a transport stream's first track that the disc does not
        // take as it is, the decoders read the sound, and the pictures and the tracks before it are kept.
        std::size_t kept = 0;
        for (; kept < outputs.sounds.size(); ++kept) {
            const ImportedStreams audio =
                ImportMediaIntoSession(project, outputs.sounds[kept], session_file, importer, steps[1]);
            SetStartTime(audio.entry, audio.first_index, times[kept].audioStart);
            if (!IsRecordedTVFile(source) && EncodedAgain(project, audio)) {
                RemoveStream(audio);
                break;
            }
            // Pictures that the engine's own reader refuses are read by the decoders into a session of
            // the project's, and their sound keeps the session of the recording's files: both stand for it.
            if (std::ranges::none_of(imported,
                                     [&](const ImportedStreams& part) { return part.entry == audio.entry; }))
                imported.push_back(audio);
        }
        const DVDSession session = BasicSessionFileMgr(video.entry, 0).GetSession();
        session.GetSessionFile().SetSourcePath(source.FullPath());
        session.Save();
        if (outputs.sounds.empty() || kept < outputs.sounds.size())
            imported.push_back(ImportDecodedSound(project, source, kept, importer, steps[1]));
        // The files of the tracks that the decoders read are of no use.
        for (std::size_t track = kept; track < outputs.sounds.size(); ++track) outputs.sounds[track].Delete();
    } catch (...) {
        // The entries were made for the new files alone; an import of their sound failed.
        for (const ImportedStreams& part : imported)
            if (part.entry.IsValid()) RemoveSFEntry(part.entry);
        throw;
    }
    made.Keep();
    return imported;
}

bool IsRecordedTV(const FileSpec& file) {
    if (IsRecordedTVFile(file)) return HoldsMPEGVideo(file);
    return SourceMediaImporter::IsTransportStream(file) && HoldsDiscVideo(file);
}

std::vector<FileSpec> RecordedTVFiles(const ZREditor& project, const FileSpec& source) {
    const FileSpec sources = ZREditorMacros::LookupSourceDirectory(project);
    // Where `GetVideoDirectory` would make it.
    const FileSpec folder = sources.Lookup(kVideoFolder);
    const std::string base = source.BaseName();
    const FileSpec video = folder.Lookup(AddExtension(base, kVideoExtension, true));
    std::vector<FileSpec> files = {sources, folder, video};
    const std::optional<MediaInfo> facts = FactsOf(source);
    const std::vector<FileSpec> sounds = OutputsNumbered(folder, base, 0, SplitOf(source, facts)).sounds;
    files.insert(files.end(), sounds.begin(), sounds.end());
    // The session's place beside the video, which is not write-locked in the project's own folder.
    const FileSpec session_file = SessionFileBeside(video);
    files.push_back(session_file.Parent());
    files.push_back(session_file);
    return files;
}
