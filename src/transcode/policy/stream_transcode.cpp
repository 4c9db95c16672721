#include "transcode/policy/stream_transcode.h"

#include <algorithm>
#include <optional>
#include <set>

#include "core/editors/editor_embryo.h"
#include "core/editors/tree_holder.h"
#include "core/undo/undo_stack.h"
#include "core/util/path_strings.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/transcode_params_editor.h"
#include "model/project/settings/vidurer_preset_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/source_timecode_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "platform/media/last_picture_time.h"
#include "schema/stream/ancestor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "transcode/encoder_client/vidurer_preset.h"
#include "transcode/policy/audio_transcode.h"
#include "transcode/policy/transcode_presets.h"
#include "transcode/policy/transcode_settings.h"
#include "transcode/policy/transcode_state.h"
#include "transcode/policy/video_transcode.h"
#include "transcode/transcode_exceptions.h"

namespace TranscodeUtilities {
namespace {

VidurerPreset MakePresetSettings(const ZREditor& project, const SFEditor& source_entry) {
    const std::u16string name = source_entry.GetTranscodePresetName();
    const std::string data = name.empty() ? std::string() : project.GetVidurerPresets().GetPresetData(name);
    if (data.empty()) return MakeAutoPresetSettings(project);
    return VidurerPreset(data, project.GetZROverview().GetIsNTSC(), /*match_source=*/false);
}

/// The settings of an encode of a stream of the entry, before what the stream itself gives.
VidurerPreset MakeSettings(const ZREditor& project, const SFEditor& source_entry) {
    VidurerPreset settings = MakePresetSettings(project, source_entry);
    settings.project_path = project.GetAuthoringScriptSpec().FullPathw();
    settings.creator = GetCreatorString();
    return settings;
}

/// What the automatic preset takes from the video itself.
void MatchSource(const DVDStream& source, const SFEditor& source_entry, VidurerPreset& settings) {
    const Stream::StreamInfoEditor info = source.GetStreamInfo();
    if (source.IsNavigable() && source.LocateAU(0.0)) {
        const AUInfo* first = source.GetPE();
        settings.top_field_first = !first || first->topFieldFirst || info.GetProgSeq();
    }
    // The frame is 16:9 for what is shown wider than halfway between 4:3 and 16:9.
    settings.aspect_ratio =
        DisplayAspectOf(source) >= kLeastWideAspect ? eAspectRatioType::Wide : eAspectRatioType::Standard;
    settings.progressive = info.GetProgSeq();
    if (const std::uint32_t limit = source_entry.GetUsageVideoBitrateLimit(); limit != 0)
        settings.max_video_bitrate = limit;
    if (const std::uint32_t limit = source_entry.GetSpaceVideoBitrateLimit(); limit != 0)
        settings.average_video_bitrate = limit;
}

/// The timecodes of the source at the start of the span, for the encoder to continue.
void TakeTimecodes(const DVDStream& source, double start, VidurerPreset& settings) {
    std::vector<VidurerPreset::Timecode> timecodes;
    for (const Stream::SourceTimecodeEditor& run : source.GetStreamInfo().GetSourceTimecodes()) {
        std::string text = run.GetTCString(start);
        if (text.empty()) continue;
        timecodes.push_back({run.GetStreamOffset() + start, run.IsDropFrame(), std::move(text)});
    }
    if (!timecodes.empty()) settings.timecodes = std::move(timecodes);
}

/// An elementary stream starts at its first time code, which the encoder continues from the source's. A
/// source whose time code does not start at 0, as a broadcast's or a camera's, would put its result that
/// far from the sound encoded beside it: the result starts where the span does, as from a source whose time
/// code starts at 0.
void PlaceFromZero(const DVDStream& source, const DVDStream& result) {
    const Stream::SourceTimecodeArray runs = source.GetStreamInfo().GetSourceTimecodes();
    if (runs.Size() == 0) return;
    const Stream::SourceTimecodeEditor first = runs.Get(0);
    const double origin = first.GetTCTime() - first.GetStreamOffset();
    if (origin != 0) result.SetStartTime(result.StartTime() - origin);
}

/// A stream that the user marked for transcoding at a rate of its own is encoded at that rate.
void TakeForcedRate(const ZREditor& project, const DVDStream& source, const Stream::MPVEPARAMEditor& params,
                    VidurerPreset& settings) {
    if (!IsForcedToTranscode(project, source)) return;
    const std::uint32_t rate =
        source.GetStreamInfo().GetStreamFileEditor().GetMPEGVideoParams().GetFirstMeanBitRate();
    if (rate == 0) return;
    params.SetFirstMeanBitRate(rate);
    settings.average_video_bitrate = rate;
}

/// Audio is encoded in whole frames, which may end the result up to a frame early, and a picture's time is
/// rounded to the field; a result shorter by more lacks what could not be decoded. Seconds. A conversion of
/// the sound's rate ends at its last sample, one sample period more.
constexpr double kLongestShortfall = 0.1;

/// The platform's decoders give no word of a picture that they cannot decode, and a damaged header makes
/// them lose every picture after it: pictures that end before the last of their stream's own packets is
/// shown by more than this were lost so. Less may be a last group of pictures cut short, whose last
/// pictures are not whole. Seconds.
constexpr double kLongestPicturesShortfall = 0.25;

/// Refuses pictures of a video stream that only the platform's decoders read that end before the last of
/// its own packets in the span from `start` to `end` is shown. The stream has the length of its file, whose
/// sound may go on longer: only pictures short of that are held against the packets, which are read for it.
void RequireWholePictures(const DVDStream& source, const DVDStream& result, double start, double end) {
    const double held = result.Duration();
    if (held >= end - start - kLongestPicturesShortfall) return;
    const std::optional<double> last = platform::media::LastPictureTime(source.GetFile().FullPath());
    if (!last) return;
    const double shown = std::min(end, *last) - std::max(start, source.StartTime());
    if (held >= shown - kLongestPicturesShortfall) return;
    // The pictures that were lost are said against the span where they end with it, as they mostly do.
    const bool end_with_span = end - *last <= kLongestPicturesShortfall;
    throw TranscodeExceptions::ResultCutShort(true, held, end_with_span ? end - start : shown);
}

/// A still lasts as long as it is shown, whatever its encode; sound and motion video last what they played.
/// Video that only the platform's decoders read has the length of its file, whose sound may go on longer,
/// and its pictures last what its own packets do.
/// Sound kept as its container held it begins where its first frame does, which may be after the span's
/// start, where the decoders give silence, and where the file's frames of it end before the span does, as
/// sound that ends before the pictures, it lasts what those frames do: a result shorter lost some of them.
void RequireWhole(const DVDStream& source, const DVDStream& result, double start, double end,
                  const ImportedSound& sound) {
    const bool own_length = source.IsMotionVideo() && source.ClassType() != Stream::eStreamClassVideo;
    if (source.IsMotionVideo() && !own_length) return RequireWholePictures(source, result, start, end);
    if (!source.IsAudio() && !own_length) return;
    const std::uint32_t rate = source.IsAudio() ? source.GetStreamInfo().GetSampleRate() : 0;
    const double last_sample = rate > 0 ? 1.0 / rate : 0.0;
    const double late = source.IsAudio() ? std::max(result.StartTime() - start, 0.0) : 0.0;
    const double wanted = sound.ended_early_after.value_or(end - start);
    const double held = result.Duration() + (sound.ended_early_after ? 0.0 : late);
    if (held >= wanted - kLongestShortfall - last_sample) return;
    throw TranscodeExceptions::ResultCutShort(source.IsMotionVideo(), result.Duration(), wanted);
}

/// The encode parameters of the project, in a tree of their own that the encode may change.
class PrivateParams {
public:
    explicit PrivateParams(const ZREditor& project) {
        params_.CopyContents(project.GetTranscodeParams().Node());
    }

    const TranscodeParamsEditor& Get() const { return params_; }

private:
    AVTree store_;
    const AVUndo::AVUndoAccessor undo_{&store_};
    const AVTreeHolder tree_;
    const TranscodeParamsEditor params_{EditorEmbryo::ForRoot(tree_.get(), undo_)};
};

/// The media file that the user added, from which the source's stream was read or made.
std::string SourceMediaPath(const SFEditor& source_entry, const DVDStream& source) {
    const std::string recorded =
        BasicSessionFileMgr(source_entry, 0).GetSession().GetSessionFile().GetSourcePath();
    return recorded.empty() ? source.GetFile().FullPath() : recorded;
}

}  // namespace

void TranscodeStream(const ZREditor& project, const SFEditor& source_entry, const DVDStream& source,
                     const TranscodeJobKey& key, double start, double end,
                     const std::vector<ChapterMark>& marks, const SFEditor& result_entry,
                     const FileSpec& result_folder, const Tickler& tickler, TranscodeJob& job,
                     AudioEncodesAhead* sound_ahead) {
    VidurerPreset settings = MakeSettings(project, source_entry);

    result_entry.SetTranscodeState(eTranscodeState::Transcoded);
    const DVDSession result = BasicSessionFileMgr(result_entry, 0).GetSession();
    std::set<std::uint32_t> before;
    for (const std::uint32_t id : result) before.insert(id);
    job.result_sf_name = result_entry.Name();

    if (source.IsVideo()) {
        if (settings.match_source) MatchSource(source, source_entry, settings);
        TakeTimecodes(source, start, settings);
    }
    const PrivateParams params(project);
    ImportedSound sound;
    if (source.IsMotionVideo()) {
        const Stream::MPVEPARAMEditor video_params = params.Get().GetMPEGEncodeParams();
        TakeForcedRate(project, source, video_params, settings);
        TranscodeVideoStream(source, result, result_folder, video_params, marks, settings, start, end,
                             tickler);
    } else if (source.IsAudio()) {
        std::optional<ImportedSound> made;
        if (sound_ahead && sound_ahead->Holds(source)) {
            made = sound_ahead->Finish(project, source, result, tickler);
        } else if (KeepsSoundAsItIs(source_entry, source)) {
            made = CopySoundStream(project, source, result, result_folder, start, end, tickler);
        }
        if (made) {
            sound = *made;
        } else {
            TranscodeAudioStream(source, result, result_folder, settings, start, end, tickler);
        }
    } else if (source.IsVideo()) {
        TranscodeStillStream(source, result, result_folder, params.Get().GetMPEGEncodeParams(), tickler);
    }

    // The last stream that the encode added.
    std::uint32_t added = 0;
    for (const std::uint32_t id : result) {
        if (!before.contains(id)) added = id;
    }
    if (added == 0) throw TranscodeExceptions::TranscodeException("The encoder made no stream");
    const DVDStream stream = result.GetStream(added);
    if (source.IsMotionVideo()) PlaceFromZero(source, stream);
    RequireWhole(source, stream, start, end, sound);
    job.result_stream_id = added;
    job.result_class_type = stream.ClassType();
    const Stream::AncestorEditor ancestor = stream.GetStreamInfo().GetAncestor();
    ancestor.SetsfReference(key.sf_name);
    ancestor.SetstreamID(static_cast<std::int32_t>(key.stream_id));
    result.GetSessionFile().SetSourcePath(SourceMediaPath(source_entry, source));

    result.SaveAs(result_folder.Lookup(MakeSessionFileName(result_folder.LeafName())));
}

std::unique_ptr<AudioEncodesAhead> StartSoundBesideVideo(const ZREditor& project,
                                                         const SFEditor& source_entry,
                                                         const std::vector<StreamToEncode>& streams,
                                                         const FileSpec& result_folder,
                                                         const Tickler& tickler) {
    const auto video = std::ranges::find_if(
        streams, [](const StreamToEncode& encode) { return encode.stream.IsMotionVideo(); });
    const bool has_sound = std::any_of(video, streams.end(),
                                       [](const StreamToEncode& encode) { return encode.stream.IsAudio(); });
    if (video == streams.end() || !has_sound) return nullptr;
    auto sound = std::make_unique<AudioEncodesAhead>(result_folder, tickler);
    const VidurerPreset settings = MakeSettings(project, source_entry);
    for (auto encode = video; encode != streams.end(); ++encode) {
        if (!encode->stream.IsAudio()) continue;
        if (KeepsSoundAsItIs(source_entry, encode->stream)) {
            sound->AddCopy(encode->stream, settings, 0.0, encode->end);
        } else {
            sound->Add(encode->stream, settings, 0.0, encode->end);
        }
    }
    sound->Start();
    return sound;
}

}  // namespace TranscodeUtilities
