#include "authoring/add_title.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "authoring/chapter_time.h"
#include "authoring/failure.h"
#include "authoring/project.h"
#include "authoring/shell_word.h"
#include "authoring/stream_format.h"
#include "core/errors/authoring_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/dvd_limits.h"
#include "core/media/video_timing.h"
#include "core/util/string_utils.h"
#include "macros/navigation/first_play.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "macros/pgc/still_times.h"
#include "macros/pgc/title_audio.h"
#include "macros/transcoding/default_transcode_params.h"
#include "model/image/image_script.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/pgc/global_palette_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "schema/deduva/slideshow.h"
#include "schema/deduva/to_do.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/estreams/dvd_stream.h"
#include "transcode/policy/transcode_state.h"

namespace authoring {
namespace {

// The limits of DVD-Video.

/// The formats of a title's video track and audio tracks.
using Formats = std::vector<std::string>;
/// Those of a title's audio streams, 0 for none.
using Languages = std::vector<LanguageCode>;
using Notices = std::vector<std::string>;

/// Whole audio frames fit into the video, and a little is always lost at its ends; a viewer would miss more.
constexpr double kNoticeableCut = 0.1;

/// Video that states no television system is PAL at PAL's rates. A still leaves the default.
bool IsNTSC(const SourceStream& video) {
    const Stream::StreamInfoEditor info = video.stream.GetStreamInfo();
    if (info.GetTVSystem() != eVideoFormatType::None) return info.GetTVSystem() == eVideoFormatType::NTSC;
    if (!video.stream.IsMotionVideo()) return true;
    const double rate = info.GetFrameRate();
    const auto near = [rate](double pal_rate, double margin) { return std::abs(rate - pal_rate) <= margin; };
    return !(near(25, 0.5) || near(12.5, 0.5) || near(50, 1));
}

/// The engine encodes it again before it is saved, into the project's format.
bool WillBeTranscoded(const ZREditor& project, const SourceStream& source) {
    return TranscodeUtilities::WillBeTranscoded(project, source.entry.Name());
}

void SetUpDisc(const ZREditor& project, bool ntsc) {
    project.GetZROverview().SetIsNTSC(ntsc);
    ZevavZR::SetDefaultTranscodeParams(project);
    // Without this mark a build takes the image script for that of a data disc.
    project.GetImageScript().GetImageSource().GetImageFolders().GetProjectSlot().SetIsAuthoringScript(true);
    // Every stream is checked as it is added, so a build need not ask.
    project.GetToDo().SetHasBeenChecked(true);
}

/// A build needs a full shared palette, and a new program chain has good colours for it.
void FillGlobalPalette(const ZREditor& project, const PGCEditor& source) {
    const GlobalPaletteArray palette = project.GetGlobalPaletteArray();
    while (palette.Size() < PGCEditor::kPaletteSize) {
        const auto [luma, cr, cb] = source.GetPaletteEntry(palette.Size());
        palette.Append().SetRGBProperties(ColorConversion::LCrCbToRGB(luma, cr, cb));
    }
}

/// On a Video CD or Super Video CD, motion video that states its television system is of that system however
/// it is encoded: a change of rate and lines is left to the user. A DVD converts what it encodes again, and
/// so does a CD with other video.
void RequireTVStandard(const ZREditor& project, const SourceStream& video) {
    const bool ntsc = project.GetZROverview().GetIsNTSC();
    const eVideoFormatType stated = video.stream.GetStreamInfo().GetTVSystem();
    const bool states_system = IsCDProject(project) && video.stream.IsMotionVideo() &&
                               (stated == eVideoFormatType::NTSC || stated == eVideoFormatType::PAL);
    if (IsNTSC(video) == ntsc || (!states_system && WillBeTranscoded(project, video))) return;
    QK_X::Throw(msg::kVideoIncompatibleWithTVStandard,
                ntsc ? "the video is PAL and the project NTSC" : "the video is NTSC and the project PAL");
}

/// Where each chapter starts, from the first at 0, with the times that were asked for it.
using ChapterStarts = std::map<double, std::set<double>>;

void RequirePlayableChapters(const SourceStream& video, const ChapterStarts& starts);

/// Video that will be transcoded keeps the times as asked: its new groups of pictures start there.
ChapterStarts SnapChapters(const SourceStream& video, const std::vector<double>& chapters, bool as_asked) {
    if (!video.stream.IsMotionVideo() && !chapters.empty())
        throw Failure(video.file, "A still picture has no chapters");
    const double duration = video.stream.Duration();
    ChapterStarts starts = {{0.0, {0.0}}};
    for (const double asked : chapters) {
        if (asked >= duration) {
            throw Failure(video.file, "The chapter at " + FormatTime(asked) +
                                          " is past the end of the video, at " + FormatTime(duration));
        }
        double time = asked;
        if (!as_asked && !video.stream.LocatePE(time, &time)) QK_X::Throw(msg::kNoLegalChapterPointTime);
        starts[std::max(time, 0.0)].insert(asked);
    }
    return starts;
}

/// The way on for a file whose own sound tracks are more than a Video CD carries: which they are, and a
/// copy of the film with the first alone, which ffmpeg makes without encoding anything.
std::string KeepingOneTrack(const TitleMedia& media, const FileSpec& file) {
    std::string tracks;
    std::size_t count = 0;
    for (const SourceStream& audio : media.audio) {
        if (audio.file.FullPath() != file.FullPath()) continue;
        ++count;
        tracks += std::string(count == 1 ? "" : ", ") + "track " + std::to_string(count);
        if (audio.language != 0) {
            const char code[] = {static_cast<char>(audio.language >> 8),
                                 static_cast<char>(audio.language & 0xFF), '\0'};
            tracks += std::string(" (") + code + ")";
        }
    }
    if (count < 2) return {};
    const std::string path = file.FullPath();
    const std::size_t dot = path.find_last_of("./");
    const bool has_extension = dot != std::string::npos && path[dot] == '.';
    const std::string copy = (has_extension ? path.substr(0, dot) : path) + ".track1" +
                             (has_extension ? path.substr(dot) : std::string(".mkv"));
    return ". The file has " + std::to_string(count) + " audio tracks: " + tracks +
           ". Add a copy that keeps one of them, such as the first: ffmpeg -i " + ShellWord(path) +
           " -map 0:v:0 -map 0:a:0 -c copy " + ShellWord(copy);
}

/// A Video CD's track has room for one audio stream, a Super Video CD's for two; a DVD's title set for what
/// its domain allows, which the placing of each track checks.
void RequireRoomForAudio(const ZREditor& project, const TitleMedia& media) {
    const bool vcd = project.GetProjectType() == eProjectType::VCD;
    const std::size_t room = vcd ? 1 : 2;
    if (!IsCDProject(project) || media.audio.size() <= room) return;
    const FileSpec& file = media.audio[room].file;
    throw Failure(file, std::string(vcd ? "A Video CD" : "A Super Video CD") + " carries " +
                            (vcd ? "one audio track" : "two audio tracks") + ", and this would be the " +
                            (vcd ? "second" : "third") + (vcd ? KeepingOneTrack(media, file) : ""));
}

/// A DVD counts the chapters of a title; a Video CD the entry points of the whole disc, where a chapter is
/// as short as the user likes.
void RequireChapterLimits(const ZREditor& project, const SourceStream& video, const ChapterStarts& starts) {
    if (!IsCDProject(project)) {
        if (starts.size() > dvd_limits::kProgramsInPGC) {
            QK_X::Throw(msg::kTooManyChapterPoints, "the title would have " + std::to_string(starts.size()) +
                                                        " chapters, where a DVD's title may have " +
                                                        std::to_string(dvd_limits::kProgramsInPGC) +
                                                        " at most");
        }
        RequirePlayableChapters(video, starts);
        return;
    }
    constexpr std::size_t kEntriesOnVideoCD = 500;
    std::size_t entries = starts.size();
    for (std::uint32_t i = 0; i < project.GetPGCCount(); ++i) {
        const PGCEditor pgc = project.GetPGC(i);
        if (pgc.IsMoviePGC()) entries += pgc.GetEPCount();
    }
    if (entries > kEntriesOnVideoCD) {
        QK_X::Throw(msg::kTooManyChapterPoints, "the disc would have " + std::to_string(entries) +
                                                    " entry points, where a Video CD may have " +
                                                    std::to_string(kEntriesOnVideoCD) + " at most");
    }
}

/// A build would fail on a chapter that is too short for one VOBU.
void RequirePlayableChapters(const SourceStream& video, const ChapterStarts& starts) {
    const auto require_length = [&](double start, double end) {
        if (end - start > MinimumVideoDuration(IsNTSC(video)) - kTimeTolerance) return;
        throw Failure(video.file, "The chapter from " + FormatTime(start) + " to " + FormatTime(end) +
                                      " is shorter than the 0.4 seconds that a disc needs");
    };
    if (starts.size() < 2) return;
    for (auto next = std::next(starts.begin()); next != starts.end(); ++next)
        require_length(std::prev(next)->first, next->first);
    require_length(starts.rbegin()->first, video.stream.Duration());
}

/// A chapter can start only where a group of pictures does, and so times that share one make one chapter,
/// and a chapter may start a little before or after its time: more than this, and the user is told.
constexpr double kNoticeableMove = 0.5;

void NoteMovedChapters(const SourceStream& video, const ChapterStarts& starts, Notices& notices) {
    for (const auto& [start, asked] : starts) {
        if (asked.size() != 1 || std::abs(*asked.begin() - start) <= kNoticeableMove) continue;
        notices.push_back(video.file.LeafName() + ": the chapter at " + FormatTime(*asked.begin()) +
                          " moves to " + FormatTime(start) + ", where the nearest group of pictures starts");
    }
}

void NoteMergedChapters(const SourceStream& video, const ChapterStarts& starts, Notices& notices) {
    for (const auto& [start, asked] : starts) {
        if (asked.size() < 2) continue;
        std::vector<std::string> times;
        for (const double time : asked) times.push_back(FormatTime(time));
        notices.push_back(video.file.LeafName() + ": the chapters at " + StringUtils::ListOf(times) +
                          " fall in one group of pictures and make one, at " + FormatTime(start));
    }
}

Formats FormatsOf(const TitleMedia& media) {
    Formats formats = {DescribeFormat(media.video.stream.GetStreamInfo())};
    for (const SourceStream& audio : media.audio)
        formats.push_back(DescribeFormat(audio.stream.GetStreamInfo()));
    return formats;
}

/// Empty for a track that plays nothing.
std::string FormatOf(const ZREditor& project, const TrackEditor& track) {
    const SegmentEditor segment = track.GetFirstSegment();
    if (!segment.IsValid()) return {};
    return DescribeFormat(PlayedStream(project, segment).GetStreamInfo());
}

Formats FormatsOf(const ZREditor& project, const PGCEditor& title) {
    Formats formats;
    for (const ETrackType type : {ETrackType::Video, ETrackType::Audio}) {
        for (const TrackEditor& track : title.GetTrackArray().OfType(type))
            formats.push_back(FormatOf(project, track));
    }
    return formats;
}

/// An invalid editor when there is none.
PGCEditor LastTitle(const ZREditor& project) {
    const std::uint32_t count = project.GetTTCount();
    return count > 0 ? project.GetPGC(project.GetTitleEntryPGCName(count)) : PGCEditor();
}

/// Titles are numbered through the title sets in order, so only the set of the title before can take this
/// one.
void PlaceAfter(const ZREditor& project, const PGCEditor& title, const PGCEditor& previous,
                const TitleMedia& media, const Languages& languages) {
    if (!previous.IsValid() || FormatsOf(project, previous) != FormatsOf(media) ||
        Deduva::GetAudioLanguages(previous) != languages) {
        return Deduva::MovePGCToUniqueVTSTitle(project, title);
    }
    const std::string title_set = previous.GetDomainAndRef().vts;
    Deduva::MovePGCTo(project, title,
                      {PlayerDomain::Title, title_set, project.GetVTS(title_set).GetTTCount() + 1},
                      Deduva::Entry::Yes);
}

/// Within one session, streams are aligned by their start times. Those of two files that merely share a base
/// name, and so a session, have nothing to do with each other: such audio starts with the video.
Deduva::AudioStart StartOf(const SourceStream& audio, const SourceStream& video) {
    const bool unrelated = audio.entry == video.entry && !audio.file.IsSameFileAs(video.file);
    return unrelated ? Deduva::AudioStart::WithVideo : Deduva::AudioStart::Own;
}

void FillAudioTrack(const PGCEditor& title, std::uint32_t index, const TitleMedia& media) {
    const SourceStream& audio = media.audio[index];
    const TrackEditor track =
        Deduva::PlaceTitleAudio(title, index, audio.entry, audio.stream, StartOf(audio, media.video));
    if (track.GetSegmentCount() == 0) throw Failure(audio.file, "None of the audio plays during the video");
}

/// A still shows as long as the longest audio plays, or else for ever after the shortest video of a disc.
void FillStill(const PGCEditor& title, const TitleMedia& media) {
    double longest = 0;
    for (const SourceStream& audio : media.audio) longest = std::max(longest, audio.stream.Duration());
    const SegmentEditor still = title.GetFirstVideoTrack().GetFirstSegment();
    still.SetPGCRelativePlayTime(longest > 0 ? longest : MinimumVideoDuration(IsNTSC(media.video)));
    if (longest == 0) ZevavMacroUtils::MakeInfiniteStill(title);
}

void FillTracks(const PGCEditor& title, const TitleMedia& media) {
    ZevavMacroUtils::CreateFirstStream(title.GetFirstVideoTrack(), media.video.entry, media.video.stream);
    if (!media.video.stream.IsMotionVideo()) FillStill(title, media);
    for (std::uint32_t index = 0; index < media.audio.size(); ++index) {
        WorkingOnMedia(media.audio[index].file, title.GetZREditor().GetAuthoringScriptSpec(),
                       [&] { FillAudioTrack(title, index, media); });
    }
}

void AddChapter(const PGCEditor& title, double time) {
    const EntryPointEditor chapter = title.InsertEntryPointByTime(time);
    chapter.SetEntryPointType(EPType::ProgramEntry);
    chapter.SetIsPTT(true);
    chapter.SetUserSeamlessFlag(true);
}

AddedTitle AppendTitle(const ZREditor& project, const TitleMedia& media, const std::vector<double>& chapters,
                       Languages languages) {
    if (project.GetPGCCount() == 0) SetUpDisc(project, IsNTSC(media.video));
    RequireTVStandard(project, media.video);
    const ChapterStarts chapter_starts =
        SnapChapters(media.video, chapters, WillBeTranscoded(project, media.video));
    RequireChapterLimits(project, media.video, chapter_starts);
    Notices notices;

    RequireRoomForAudio(project, media);
    if (languages.size() > media.audio.size()) QK_X::Throw(msg::kTooManyAudioTracks);
    // Without languages of the user's, a DVD takes those that the files give.
    if (languages.empty() && !IsCDProject(project)) {
        for (const SourceStream& audio : media.audio) languages.push_back(audio.language);
    }
    languages.resize(media.audio.size());

    const PGCEditor previous = LastTitle(project);
    const PGCEditor title = Deduva::MakeNewPGC(project);
    FillGlobalPalette(project, title);
    PlaceAfter(project, title, previous, media, languages);
    // A build numbers the titles by this, and puts the later one first where two have the same.
    title.SetTitleOrderingNumber(project.GetTTCount());
    title.SetUserName(Deduva::MakeDefaultPGCUserName(project, title));
    FillTracks(title, media);
    Deduva::SetAudioLanguages(title, languages);
    for (const auto& [start, asked] : chapter_starts) {
        if (start > 0) AddChapter(title, start);
    }
    NoteMovedChapters(media.video, chapter_starts, notices);
    NoteMergedChapters(media.video, chapter_starts, notices);

    if (previous.IsValid()) {
        ZevavMacroUtils::SetCommandLinkTopPG(previous.GetPostCommandArray().Append(), title);
    } else {
        SetFirstPlayJump(project, title);
    }
    return {title, std::move(notices)};
}

}  // namespace

void PlayStillAsSlide(const ZREditor& project, const AddedTitle& added) {
    const TrackEditor video = added.title.GetFirstVideoTrack();
    if (!IsCDProject(project) || !video.IsValid() || video.GetSegmentCount() != 1) return;
    const StreamRefEditor played = video.GetFirstSegment().GetSegmentStreamRef();
    const BasicSessionFileMgr media(project, played.GetSFRef(), played.GetStreamID());
    if (media.GetStream().ClassType() == Stream::eStreamClassStillMPEG)
        added.title.GetSlideshow().SetIsSlideshow(true);
}

AddedTitle AddTitle(const ZREditor& project, const TitleMedia& media, const std::vector<double>& chapters,
                    const std::vector<LanguageCode>& audio_languages) {
    constexpr std::uint32_t kTracksOnVideoCD = 98;
    const std::uint32_t most = IsCDProject(project) ? kTracksOnVideoCD : dvd_limits::kTitles;
    if (project.GetTTCount() >= most) {
        throw Failure(project.GetAuthoringScriptSpec(), std::string(msg::kTooManyTitles.text) + ": " +
                                                            TypeName(project.GetProjectType()) + " holds " +
                                                            std::to_string(most));
    }
    return WorkingOnMedia(media.video.file, project.GetAuthoringScriptSpec(),
                          [&] { return AppendTitle(project, media, chapters, audio_languages); });
}

Stream::StreamFileEditor PlayedStream(const ZREditor& project, const SegmentEditor& segment) {
    const StreamRefEditor played = segment.GetSegmentStreamRef();
    return project.GetSF(played.GetSFRef()).GetStreamByID(played.GetStreamID());
}

std::vector<double> AudioDurations(const TitleMedia& media) {
    std::vector<double> durations;
    for (const SourceStream& source : media.audio) durations.push_back(source.stream.Duration());
    return durations;
}

std::vector<std::string> NoteCutAudio(const ZREditor& project, const PGCEditor& title,
                                      const TitleMedia& media, const std::vector<double>& durations) {
    Notices notices;
    std::size_t index = 0;
    for (const TrackEditor& track : title.GetTrackArray().OfType(ETrackType::Audio)) {
        if (index >= media.audio.size()) break;
        const FileSpec& file = media.audio[index].file;
        const double imported = index < durations.size() ? durations[index] : 0.0;
        ++index;
        const SegmentEditor played = track.GetFirstSegment();
        if (!played.IsValid()) continue;
        // Sound kept as it is beside pictures encoded again begins where its first frame does, after the
        // start of the file that its length was measured from.
        const bool result =
            TranscodeUtilities::IsTranscoded(project, played.GetSegmentStreamRef().GetSFRef());
        const double late = result ? played.GetPGCRelativeStartTime() : 0.0;
        const double end = late + played.GetESRelativeStart() + played.GetPGCRelativePlayTime();
        const double made = PlayedStream(project, played).GetStreamInfo().GetDuration();
        // A result that the title plays to its end lost nothing: sound kept as it is whose frames end before
        // the pictures do, where the file that its length was measured from goes on.
        if (result && played.GetESRelativeStart() + played.GetPGCRelativePlayTime() + kNoticeableCut >= made)
            continue;
        // Sound that runs on far past its video is encoded again only a little past it.
        const double duration = std::max(made, imported);
        if (duration - end > kNoticeableCut) {
            notices.push_back(file.LeafName() + ": the audio is cut at " + FormatTime(end) + " of its " +
                              FormatTime(duration) + ", where the video ends");
        }
    }
    return notices;
}

}  // namespace authoring
