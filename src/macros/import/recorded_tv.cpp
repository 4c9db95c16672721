#include "macros/import/recorded_tv.h"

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
    FileSpec audio;
};

/// The names for the number: 0 for the plain ones.
Outputs OutputsNumbered(const FileSpec& folder, const std::string& base, std::int32_t number,
                        const char* audio_extension) {
    const auto name = [&](const char* extension) {
        const std::string plain = AddExtension(base, extension, true);
        return folder.Lookup(number == 0 ? plain : MakeNumberedFileName(plain, number, kNumberDigits));
    };
    return {name(kVideoExtension), name(audio_extension)};
}

/// The sound of a recording fit for a disc is kept in a file that import takes for AC-3.
const char* AudioExtensionFor(const FileSpec& source) {
    const std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    const MediaInfo* facts = decoders->GetMediaInfo(source);
    const bool ac3 = facts && !facts->audio.empty() && facts->audio.front().kind == MediaKindCode::AC3;
    return ac3 ? kAC3Extension : kMPEGAudioExtension;
}

/// Pictures that import reads itself once they stand in a file of their own. A recording of others is read
/// through the decoders as it stands, as any foreign medium is; one that they cannot read at all is left to
/// the taking apart, which says why.
bool HoldsMPEGVideo(const FileSpec& source) {
    const std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    const MediaInfo* facts = decoders->GetMediaInfo(source);
    if (!facts || facts->video.empty()) return true;
    const MediaKindCode kind = facts->video.front().kind;
    return kind == MediaKindCode::MPEG1Video || kind == MediaKindCode::MPEG2Video;
}

/// A transport stream is taken apart only where both its streams may go onto a disc as they are: MPEG video
/// and its one sound track, of AC-3 or MPEG audio. Any other is read through the decoders as it stands, and
/// encoded again with all its sound.
bool HoldsDiscStreams(const FileSpec& source) {
    const std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    const MediaInfo* facts = decoders->GetMediaInfo(source);
    if (!facts || facts->video.size() != 1 || facts->audio.size() != 1) return false;
    const MediaKindCode video = facts->video.front().kind;
    const MediaKindCode audio = facts->audio.front().kind;
    return (video == MediaKindCode::MPEG1Video || video == MediaKindCode::MPEG2Video) &&
           (audio == MediaKindCode::AC3 || audio == MediaKindCode::MPEG1Audio ||
            audio == MediaKindCode::MPEG2Audio);
}

/// The decoders would find no sound to take apart, and say only that they cannot.
void RequireSound(const FileSpec& source) {
    const std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    const MediaInfo* facts = decoders->GetMediaInfo(source);
    if (facts && !facts->video.empty() && facts->audio.empty()) QK_X::Throw(msg::kRecordingWithoutSound);
}

/// The streams of an earlier import of the two files, if the project has them.
std::optional<ImportedStreams> FindEarlierImport(const ZREditor& project, const Outputs& outputs) {
    if (!outputs.video.Exists()) return std::nullopt;
    const SFEditor entry = project.FindSFByStreamFileBase(outputs.video);
    if (!entry.IsValid()) return std::nullopt;
    const std::vector<std::uint32_t> video = FindStreamsOfMedia(entry, outputs.video);
    if (video.empty()) return std::nullopt;
    for (const char* extension : {kAC3Extension, kMPEGAudioExtension}) {
        const FileSpec audio =
            outputs.video.Parent().Lookup(AddExtension(outputs.video.LeafName(), extension, true));
        if (audio.Exists() && !FindStreamsOfMedia(entry, audio).empty())
            return ImportedStreams{entry, video.front(), video.front()};
    }
    return std::nullopt;
}

void Demultiplex(const FileSpec& source, const Outputs& outputs, const Tickler& tickler,
                 ProvisionalFiles& made, AVDecoderAPI::StreamTimes& times) {
    made.AddIfMissing(outputs.video);
    made.AddIfMissing(outputs.audio);
    constexpr std::uint32_t kFresh = universal_file_rt_stream::kWrite | universal_file_rt_stream::kTruncate;
    universal_file_rt_stream video(outputs.video, kFresh);
    universal_file_rt_stream audio(outputs.audio, kFresh);
    const std::unique_ptr<CAVDecoders> decoders = MakeDecoders();
    times = decoders->ProcessFile(source, video, audio, tickler);
    for (rt_stream* output : {static_cast<rt_stream*>(&video), static_cast<rt_stream*>(&audio)}) {
        if (const std::int32_t status = output->flush()) QK_X::ThrowIfStorageError(status);
    }
}

void SetStartTime(const SFEditor& entry, std::uint32_t index, double time) {
    BasicSessionFileMgr session(entry, 0);
    session.GetStreamByIndex(index).SetStartTime(time);
}

}  // namespace

ImportedStreams ImportRecordedTV(const ZREditor& project, const FileSpec& source,
                                 const FileSpec& output_folder, const SourceMediaImporter& importer,
                                 const Tickler& tickler) {
    const FileSpec folder = output_folder.Valid() && output_folder.Exists()
                                ? output_folder
                                : ZREditorMacros::GetVideoDirectory(project);
    const char* audio_extension = AudioExtensionFor(source);
    RequireSound(source);

    // The first names that no other file has, unless the recording's files are among them already.
    Outputs outputs;
    for (std::int32_t number = 0;; ++number) {
        if (number > kMostNumbers) FileError::ThrowFileError(StorageErr::kNameExists, outputs.video);
        outputs = OutputsNumbered(folder, source.BaseName(), number, audio_extension);
        if (const std::optional<ImportedStreams> earlier = FindEarlierImport(project, outputs))
            return *earlier;
        if (!outputs.video.Exists() && !outputs.audio.Exists()) break;
    }

    const std::vector<Tickler> steps = Divide(tickler, std::vector{kConversionShare, 1.0 - kConversionShare});
    ProvisionalFiles made;
    AVDecoderAPI::StreamTimes times;
    Demultiplex(source, outputs, steps[0], made, times);

    const FileSpec session_file = LocateSessionFile(outputs.video, {}, project);
    made.AddIfMissing(session_file.Parent());
    made.AddIfMissing(session_file);
    ImportedStreams video;
    try {
        // The sound joins the session of the pictures, whose entry stands for the recording.
        video = ImportMediaIntoSession(project, outputs.video, session_file, importer, steps[1]);
        const ImportedStreams audio =
            ImportMediaIntoSession(project, outputs.audio, session_file, importer, steps[1]);
        SetStartTime(video.entry, video.first_index, times.videoStart);
        SetStartTime(audio.entry, audio.first_index, times.audioStart);
        const DVDSession session = BasicSessionFileMgr(video.entry, 0).GetSession();
        session.GetSessionFile().SetSourcePath(source.FullPath());
        session.Save();
    } catch (...) {
        // The entry was made for the two new files alone; their import of sound failed.
        if (video.entry.IsValid()) RemoveSFEntry(video.entry);
        throw;
    }
    made.Keep();
    return video;
}

bool IsRecordedTV(const FileSpec& file) {
    if (StringUtils::EqualNoCase(file.Extension(), kRecordedTVExtension)) return HoldsMPEGVideo(file);
    return SourceMediaImporter::IsTransportStream(file) && HoldsDiscStreams(file);
}

std::vector<FileSpec> RecordedTVFiles(const ZREditor& project, const FileSpec& source) {
    const FileSpec sources = ZREditorMacros::LookupSourceDirectory(project);
    // Where `GetVideoDirectory` would make it.
    const FileSpec folder = sources.Lookup(kVideoFolder);
    const std::string base = source.BaseName();
    const FileSpec video = folder.Lookup(AddExtension(base, kVideoExtension, true));
    std::vector<FileSpec> files = {sources, folder, video};
    for (const char* extension : {kAC3Extension, kMPEGAudioExtension})
        files.push_back(folder.Lookup(AddExtension(base, extension, true)));
    // The session's place beside the video, which is not write-locked in the project's own folder.
    const FileSpec session_file = SessionFileBeside(video);
    files.push_back(session_file.Parent());
    files.push_back(session_file);
    return files;
}
