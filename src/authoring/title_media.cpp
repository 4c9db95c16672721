#include "authoring/title_media.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>
#include <string>

#include "authoring/chapter_time.h"
#include "authoring/failure.h"
#include "authoring/import_file.h"
#include "authoring/project.h"
#include "authoring/shell_word.h"
#include "authoring/stream_format.h"
#include "core/errors/decoding_messages.h"
#include "core/errors/media_format_messages.h"
#include "core/media/languages.h"
#include "core/media/stream_id.h"
#include "core/util/path_strings.h"
#include "core/util/string_utils.h"
#include "feedback/error_message_finder.h"
#include "macros/import/recorded_tv.h"
#include "macros/import/session_entries.h"
#include "model/project/root/zr_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "platform/media/audio_formats.h"
#include "platform/media/container_damage.h"
#include "platform/media/demuxer.h"
#include "platform/media/flac_frames.h"
#include "platform/media/iso_boxes.h"
#include "platform/media/matroska_elements.h"
#include "platform/media/media_input.h"
#include "platform/media/ogg_pages.h"
#include "platform/media/sound_fields.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/legalize.h"
#include "sessions/picture_faults.h"
#include "transcode/policy/transcode_state.h"

namespace authoring {
namespace {

using Streams = std::vector<SourceStream>;

/// A session may hold the streams of other files as well.
Streams ImportStreams(const ZREditor& project, const FileSpec& file, const Tickler& tickler) {
    Streams streams;
    for (const SFEditor& entry : ImportFile(project, file, tickler)) {
        BasicSessionFileMgr session(entry, 0);
        // A recording's streams are those of the files made from it, which have a session of their own.
        std::vector<std::uint32_t> indexes = FindStreamsOfMedia(entry, file);
        if (IsRecordedTV(file)) {
            indexes.resize(session.GetStreamCount());
            std::iota(indexes.begin(), indexes.end(), 0);
        }
        for (const std::uint32_t index : indexes)
            streams.push_back({file, entry, session.GetStreamByIndex(index)});
    }
    return streams;
}

bool IsVideo(const SourceStream& source) { return source.stream.IsMotionVideo(); }
bool IsPicture(const SourceStream& source) { return source.stream.IsVideo(); }

/// What will be transcoded need not comply yet.
bool WillBeTranscoded(const ZREditor& project, const SourceStream& source) {
    return TranscodeUtilities::NeedsTranscoding(project, source.stream);
}
bool IsAudio(const SourceStream& source) { return source.stream.IsAudio(); }

void RequireLegal(const ZREditor& project, const SourceStream& source) {
    std::string reasons;
    for (const SourceMedia::ParamViolation& violation : SourceMedia::Legalize(project, source.stream)) {
        reasons +=
            (reasons.empty() ? "" : "; ") + CErrorMessageFinder().GenerateMsgErrStrLS(violation.message);
    }
    if (!reasons.empty())
        throw Failure(source.file, DescribeFormat(source.stream.GetStreamInfo()) + ": " + reasons);
}

/// What makes a film whose pictures change their size or shape one that a title takes: its parts cut where
/// they change, or the whole encoded again into the pictures of its first part, by an ffmpeg command line
/// that a user can run as it stands in the file's folder.
std::string WayToOneShape(const FileSpec& file, const SourceMedia::PictureFault& fault) {
    // The sizes of a DVD's pictures of 25 a second have a multiple of 288 lines.
    const bool pal = fault.first_height % 288 == 0;
    std::string command =
        "ffmpeg -i " + ShellWord(file.LeafName()) + " -vf scale=" + std::to_string(fault.first_width) + ":" +
        std::to_string(fault.first_height) + (pal ? " -target pal-dvd" : " -target ntsc-dvd");
    if (!fault.first_aspect.empty()) command += " -aspect " + fault.first_aspect;
    return " Cut it there into titles of their own, or make it one shape in its folder with: " + command +
           " " + ShellWord(GetBaseName(file.FullPath()) + ".dvd.mpg");
}

void RequireDiscPictures(const ZREditor& project, const SourceStream& video) {
    // A Video CD's pictures are not cut into VOBUs.
    const SourceMedia::GroupLength length =
        IsCDProject(project) ? SourceMedia::GroupLength::Free : SourceMedia::GroupLength::OfVOBU;
    const std::optional<SourceMedia::PictureFault> fault =
        SourceMedia::FindPictureFault(video.entry, video.stream, length);
    if (!fault) return;
    std::string text = DescribeFormat(video.stream.GetStreamInfo()) + ": " + fault->message.text +
                       " This video has " + fault->detail + " at " + FormatTime(fault->time) + ".";
    if (fault->message.code == msg::kPictureFormatChange.code) text += WayToOneShape(video.file, *fault);
    throw Failure(video.file, text);
}

/// What a file's container holds that import does not see: the languages of its sound, in order, and the
/// streams that no title plays. Nothing for a file that the platform cannot take apart.
struct Contents {
    std::vector<LanguageCode> languages;
    int subtitles = 0;
    int attachments = 0;  ///< Fonts, cover pictures and the like.
    /// Sound of a program stream that its own reader does not take: DTS and SDDS under private stream 1.
    int dts = 0;
    int sdds = 0;
    /// Where the time stamps of the first video stream jump, and its start.
    std::vector<platform::media::ClockJump> video_clock_jumps;
    double video_start = 0.0;
    /// Video and sound of a codec that the library does not know, as a damaged codec id names, or whose
    /// index in the container is damaged.
    int unknown_video = 0;
    int unknown_sound = 0;
    /// Of the video that cannot be read, that whose index is damaged.
    int damaged_video = 0;
    /// The length that the container's header gives; 0.0 for none.
    double declared_duration = 0.0;
    /// Where each sound starts, as far as the streams' list tells; 0.0 where it does not.
    std::vector<double> sound_starts;
    /// The first sound whose header gives a rate or channels that no decoder takes, or a rate below real
    /// sound's, where both are known.
    std::optional<platform::media::HeaderFieldFault> sound_fault;
};

/// Counts the sound that a program stream carries under private stream 1 in a format that its reader
/// leaves alone.
void CountSoundOfNoReader(const platform::media::StreamFacts& stream, Contents& contents) {
    if (stream.stream_id != stream_id::kPrivate1 || stream.sub_stream_id < 0) return;
    const auto kind = static_cast<std::uint8_t>(stream.sub_stream_id & ~substream_id::kAudioNumberMask);
    if (kind == substream_id::kDTS) ++contents.dts;
    if (kind == substream_id::kSDDS) ++contents.sdds;
}

Contents ContentsOf(const FileSpec& file) {
    using platform::media::StreamKind;
    Contents contents;
    bool seen_video = false;
    auto opened = platform::media::OpenMediaFile(file.FullPath());
    if (opened.error != 0 || !opened.value) return contents;
    const platform::media::Demuxer::Listed listed = platform::media::Demuxer::ListStreams(
        std::shared_ptr<platform::media::MediaInput>(std::move(opened.value)));
    contents.declared_duration = listed.declared_duration;
    for (const platform::media::StreamFacts& stream : listed.streams) {
        if (stream.kind == StreamKind::Subtitle) {
            ++contents.subtitles;
        } else if (stream.kind == StreamKind::Attachment || stream.attached_picture) {
            ++contents.attachments;
        } else if (stream.kind == StreamKind::Audio) {
            contents.languages.push_back(ULanguages::CodeOfTag(stream.language));
            contents.sound_starts.push_back(stream.start_time);
            CountSoundOfNoReader(stream, contents);
            if (stream.codec_name.empty() || stream.damaged) ++contents.unknown_sound;
            if (!contents.sound_fault && stream.sample_rate > 0 && stream.channels > 0)
                contents.sound_fault =
                    platform::media::SoundFieldFault(listed.container, stream, kLowestSoundRate);
        } else if (stream.kind == StreamKind::Video && (stream.codec_name.empty() || stream.damaged)) {
            ++contents.unknown_video;
            if (stream.damaged) ++contents.damaged_video;
        } else if (stream.kind == StreamKind::Video && !seen_video) {
            seen_video = true;
            contents.video_clock_jumps = stream.clock_jumps;
            contents.video_start = stream.start_time;
        }
    }
    return contents;
}

std::string Counted(int count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

/// Says which sound of a program stream no title can play, when import has taken less sound than the
/// container holds: the engine reads a program stream's AC-3, MPEG audio and LPCM, but not DTS or SDDS.
void NoteSoundNotTaken(const FileSpec& file, const Contents& contents, std::size_t taken, TitleMedia& media) {
    if (contents.languages.size() <= taken) return;
    const auto note = [&](int count, const std::string& format, const std::string& remedy) {
        if (count == 0) return;
        media.left_out.push_back(
            file.LeafName() + ": " + Counted(count, format + " sound track") + (count == 1 ? " is" : " are") +
            " not imported: a program stream's sound is read only as AC-3, MPEG audio or LPCM" + remedy);
    };
    note(contents.dts, "DTS", " (a DTS file of its own is encoded again)");
    note(contents.sdds, "SDDS", "");
}

/// The most jumps of a video's clock that are told one by one.
constexpr std::size_t kJumpsTold = 3;

/// Says where the clock of a file's video jumps, which its title plays across as the pictures come, one after
/// the other, as the engine's encoder and the map of an MPEG file take them.
void NoteClockJumps(const FileSpec& file, const Contents& contents, TitleMedia& media) {
    const std::vector<platform::media::ClockJump>& jumps = contents.video_clock_jumps;
    if (jumps.empty()) return;
    std::vector<std::string> told;
    for (std::size_t index = 0; index < std::min(jumps.size(), kJumpsTold); ++index) {
        const platform::media::ClockJump& jump = jumps[index];
        told.push_back(FormatTime(std::abs(jump.by)) + (jump.by > 0 ? " ahead" : " back") + " at " +
                       FormatTime(std::max(jump.at - contents.video_start, 0.0)));
    }
    if (jumps.size() > kJumpsTold) told.push_back(Counted(int(jumps.size() - kJumpsTold), "more place"));
    media.notices.push_back(file.LeafName() + ": the time stamps of the video jump " +
                            StringUtils::ListOf(told) +
                            "; the title plays its pictures one after the other across each jump");
}

/// Says that `unknown` tracks of a file, of the kind that `noun` names, are left out, as their format is not
/// known or the container's index of them is damaged.
void NoteUnknownTracks(const FileSpec& file, int unknown, const std::string& noun, TitleMedia& media) {
    if (unknown <= 0) return;
    media.left_out.push_back(file.LeafName() + ": " + Counted(unknown, noun) +
                             (unknown == 1 ? " is not imported: its" : " are not imported: their") +
                             " format is unknown, or the file is damaged");
}

/// Which tracks of a file a title takes its samples from.
enum class Taken { Sound, PicturesAndSound };

/// A header's length is often a little off what its streams play: an edit list, sound that goes on past the
/// pictures, a writer that rounds. Streams that end short of it by more than both of these, in seconds and
/// as a share of it, have lost part of it.
constexpr double kDeclaredShortfall = 1.0;
constexpr double kDeclaredShare = 0.05;

/// Refuses a file whose streams end well short of the length that its container declares where a walk of
/// the container finds damage too: the readers went on past the damage and lost what it held, which the
/// title would lack without a word. A shortfall alone proves nothing, as a header may claim far more than
/// any stream holds.
void RequireDeclaredLength(const FileSpec& file, const Streams& streams, const Contents& contents,
                           Taken taken) {
    const double declared = contents.declared_duration;
    if (declared <= 0.0) return;
    // A title is as long as its pictures, whose sound is cut where they end.
    const bool video = taken == Taken::PicturesAndSound && std::ranges::any_of(streams, IsVideo);
    double end = 0.0;
    for (const SourceStream& source : streams) {
        if (video ? IsVideo(source) : IsAudio(source))
            end = std::max(end, source.stream.StartTime() + source.stream.Duration());
    }
    if (end <= 0.0 || declared - end <= std::max(kDeclaredShortfall, kDeclaredShare * declared)) return;
    if (!platform::media::FindContainerDamage(file.FullPath())) return;
    throw Failure(
        file, WithContainerDamage(file, "Only " + FormatTime(end) + " of the " + FormatTime(declared) +
                                            " of its " + (video ? "video" : "audio") + " could be decoded"));
}

/// Refuses a file as damaged, by the field of its container that a walk of it found so.
[[noreturn]] void RefuseAsDamaged(const FileSpec& file, const platform::media::HeaderFieldFault& fault) {
    throw Failure(file, std::string(msg::kDamagedMedia.text) + ": " + fault.Text());
}

/// Refuses a file of fragments whose runs are damaged, or a Matroska file whose blocks are, which the readers
/// would take with what the damage points them at, or without what follows it in its cluster; an Ogg file
/// whose pages are damaged, which its reader passes over with what they hold, or times wrongly, and FLAC
/// whose STREAMINFO gives another rate than its frames, which would be resampled by it; and a film
/// whose video track's tables put its pictures where its data is not, which the readers take only as far
/// as the damage while its sound plays on. A damaged sound track of a whole movie is left out, with a note.
void RequireWholeSamples(const FileSpec& file, Taken taken) {
    auto opened = platform::media::OpenMediaFile(file.FullPath());
    if (opened.error != 0 || !opened.value) return;
    std::optional<platform::media::HeaderFieldFault> fault =
        platform::media::FirstDamagedFragment(*opened.value);
    if (!fault && taken == Taken::PicturesAndSound)
        fault = platform::media::FirstDamagedVideoSample(*opened.value);
    if (!fault) fault = platform::media::FindDamagedMatroskaBlock(*opened.value);
    if (!fault) fault = platform::media::FindOggDamage(*opened.value);
    if (!fault) fault = platform::media::FindFlacDamage(*opened.value);
    if (fault) RefuseAsDamaged(file, *fault);
}

/// The longest that a title's times are told: the engine's time codes end at 25 hours. Sound that starts
/// further from its pictures than this is put there by damaged time stamps, and would be silence, or
/// pictures held, for longer than any disc holds.
constexpr double kLongestTitle = 25 * 3600.0;

/// The field of a container that a sound's start is stamped in.
std::string StartField(const std::string& container, const FileSpec& file) {
    if (container == "matroska,webm") return "Timestamp";
    if (container == "mpegts" || container == "mpeg") return "PTS";
    if (container == "flv") return "Timestamp";
    if (container.starts_with("mov,")) {
        auto opened = platform::media::OpenMediaFile(file.FullPath());
        const bool fragments =
            opened.error == 0 && opened.value && platform::media::HoldsFragments(*opened.value);
        return fragments ? "baseMediaDecodeTime" : "segment_duration";
    }
    return "start_time";
}

/// Refuses a film whose sound starts further from its pictures than a title plays, by the offset and the
/// field that stamps it, before anything is made of it: the sound would be placed days away, and the title
/// sized to reach it. The container is read again only where the list of its streams puts a sound that far,
/// or a stream of the film runs that long.
void RequireSoundNearItsPictures(const FileSpec& file, const Streams& imported, const Contents& contents) {
    const bool far = std::ranges::any_of(contents.sound_starts, [&](double start) {
        return std::abs(start - contents.video_start) > kLongestTitle;
    });
    if (!far && std::ranges::none_of(imported, [](const SourceStream& source) {
            return source.stream.Duration() > kLongestTitle;
        }))
        return;
    auto opened = platform::media::OpenMediaFile(file.FullPath());
    if (opened.error != 0 || !opened.value) return;
    const platform::media::Demuxer::Opened demuxed =
        platform::media::Demuxer::Open(std::shared_ptr<platform::media::MediaInput>(std::move(opened.value)),
                                       platform::media::Demuxer::Measures::None);
    if (!demuxed.demuxer) return;
    using platform::media::StreamKind;
    const std::span<const platform::media::StreamFacts> streams = demuxed.demuxer->Streams();
    const auto pictures = std::ranges::find_if(streams, [](const platform::media::StreamFacts& stream) {
        return stream.kind == StreamKind::Video && !stream.attached_picture;
    });
    if (pictures == streams.end()) return;
    for (const platform::media::StreamFacts& sound : streams) {
        if (sound.kind != StreamKind::Audio) continue;
        const double offset = sound.start_time - pictures->start_time;
        if (std::abs(offset) <= kLongestTitle) continue;
        const platform::media::HeaderFieldFault fault{
            "its sound starts " + FormatTime(std::abs(offset)) + (offset > 0 ? " after" : " before") +
                " its pictures",
            StartField(demuxed.demuxer->Container().name, file),
            ", where a title plays " + FormatTime(kLongestTitle) + " at most"};
        RefuseAsDamaged(file, fault);
    }
}

/// Takes the sound of a file, with the languages that its container gives it.
void TakeAudio(const ZREditor& project, const FileSpec& file, const Streams& streams,
               const Contents& contents, TitleMedia& media) {
    const std::size_t first = media.audio.size();
    for (const SourceStream& source : streams) {
        if (!IsAudio(source)) continue;
        if (!WillBeTranscoded(project, source)) RequireLegal(project, source);
        media.audio.push_back(source);
    }
    // Import takes the sound of a file in the container's order; when it takes other than all, the tags
    // cannot be matched.
    if (contents.languages.size() == media.audio.size() - first) {
        for (std::size_t index = 0; index < contents.languages.size(); ++index)
            media.audio[first + index].language = contents.languages[index];
    }
    NoteSoundNotTaken(file, contents, media.audio.size() - first, media);
    NoteUnknownTracks(file, contents.unknown_sound, "sound track", media);
    std::vector<std::string> parts;
    if (contents.subtitles > 0) parts.push_back(Counted(contents.subtitles, "subtitle track"));
    if (contents.attachments > 0) parts.push_back(Counted(contents.attachments, "attachment"));
    if (parts.empty()) return;
    const bool several = contents.subtitles + contents.attachments > 1;
    media.left_out.push_back(file.LeafName() + ": " + StringUtils::ListOf(parts) +
                             (several ? " are" : " is") + " left out");
}

/// A film's sound whose header gives a rate or channels that the decoders do not take, which they would
/// leave out of the film. A film's sound is trimmed to its pictures only once it is encoded, as its video
/// is as long as the file's longest stream until then: one of a rate below real sound's, whose few seconds
/// of packets it would give hours, would be encoded to the end of them.
void RequireDecodableSound(const FileSpec& file, const Contents& contents) {
    if (contents.sound_fault)
        throw Failure(file, std::string(msg::kNoDecoder.text) + ": " + contents.sound_fault->Text());
}

/// The readers of an AVI file go by its headers and its index, the reader of a bare DV file by each frame's
/// header, and Theora pictures by the rate of their header: where those are damaged they take its pictures
/// or its sound short, or leave them out, without a word. The readers of an FLV file take an audio tag of
/// another format than the one before it for a second sound, and lose the tags that a damaged size takes
/// in. Such a file is refused before it is read.
void RefuseDamagedHeaders(const FileSpec& file) {
    if (!file.Valid()) return;
    using Walk = std::optional<platform::media::HeaderFieldFault> (*)(const std::string&);
    for (const Walk find :
         {Walk{platform::media::FindAviDamage}, Walk{platform::media::FindDvDamage},
          Walk{platform::media::FindTheoraDamage}, Walk{platform::media::FindFlvMisreadTag}}) {
        if (const std::optional<platform::media::HeaderFieldFault> fault = find(file.FullPath()))
            RefuseAsDamaged(file, *fault);
    }
}

TitleMedia ImportVideoFile(const ZREditor& project, const FileSpec& file, const Tickler& tickler) {
    RefuseDamagedHeaders(file);
    const Streams streams = ImportStreams(project, file, tickler);
    // A still picture makes a title too.
    auto video = std::ranges::find_if(streams, IsVideo);
    if (video == streams.end()) video = std::ranges::find_if(streams, IsPicture);
    if (video == streams.end()) {
        const Contents contents = ContentsOf(file);
        if (contents.damaged_video > 0)
            throw Failure(file, WithContainerDamage(file, msg::kDamagedMedia.text));
        if (contents.unknown_video > 0)
            throw Failure(file, WithContainerDamage(file, msg::kVideoUndecodable.text));
        throw Failure(file, "No motion video in this file");
    }
    if (!WillBeTranscoded(project, *video)) {
        RequireLegal(project, *video);
        RequireDiscPictures(project, *video);
    }

    TitleMedia media{.video = *video};
    const Contents contents = ContentsOf(file);
    RequireDecodableSound(file, contents);
    RequireDeclaredLength(file, streams, contents, Taken::PicturesAndSound);
    RequireWholeSamples(file, Taken::PicturesAndSound);
    RequireSoundNearItsPictures(file, streams, contents);
    TakeAudio(project, file, streams, contents, media);
    NoteUnknownTracks(file, contents.unknown_video, "video track", media);
    NoteClockJumps(file, contents, media);
    return media;
}

void ImportAudioFile(const ZREditor& project, const FileSpec& file, const Tickler& tickler,
                     TitleMedia& media) {
    RefuseDamagedHeaders(file);
    const Streams streams = ImportStreams(project, file, tickler);
    if (std::ranges::none_of(streams, IsAudio)) throw Failure(file, "No audio in this file");
    const Contents contents = ContentsOf(file);
    RequireDeclaredLength(file, streams, contents, Taken::Sound);
    RequireWholeSamples(file, Taken::Sound);
    TakeAudio(project, file, streams, contents, media);
}

}  // namespace

TitleMedia ImportTitleMedia(const ZREditor& project, const FileSpec& video_file,
                            const std::vector<FileSpec>& audio_files, const Tickler& tickler) {
    const FileSpec project_file = project.GetAuthoringScriptSpec();
    TitleMedia media = WorkingOnMedia(video_file, project_file,
                                      [&] { return ImportVideoFile(project, video_file, tickler); });
    for (const FileSpec& file : audio_files) {
        WorkingOnMedia(file, project_file, [&] { ImportAudioFile(project, file, tickler, media); });
    }
    return media;
}

}  // namespace authoring
