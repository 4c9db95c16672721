/*
 * Tells which streams a title plays and from which files. The constructor words the imported
 * sources at once and keeps their files and sound facts; Lines later returns that text, or words
 * anew what the title's tracks play after a transcode. Sources and audio tracks are matched by
 * position alone, so both have to be in the same order.
 */
#include "authoring/title_description.h"

#include "authoring/add_title.h"
#include "authoring/chapter_time.h"
#include "authoring/stream_format.h"
#include "core/media/stream_kinds.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/tracks/track_array.h"
#include "model/streams/session/stream_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "schema/deduva/stream_ref.h"
#include "transcode/policy/audio_transcode.h"
#include "transcode/policy/transcode_state.h"

namespace authoring {
namespace {

std::string ImportedLine(const char* kind, const SourceStream& source) {
    return source.file.LeafName() + ": " + kind + ", " + DescribeFormat(source.stream.GetStreamInfo()) +
           ", " + FormatTime(source.stream.Duration());
}

/// Whether the result plays the source's sound as its container held it: a transcode copies AC-3 and MPEG
/// audio that the disc takes, which is all that keeps its coding, its rate, its channels and its bit rate.
bool KeptAsItWas(const TitleDescription::SoundFacts& sound, const Stream::StreamFileEditor& played) {
    const Stream::StreamInfoEditor info = played.GetStreamInfo();
    // The names bind by position, so their order has to follow the members of SoundFacts; two
    // swapped numbers would still compile.
    const auto [channels, sample_rate, bit_rate, keepable, coding] = sound;
    return keepable && AudioCodingOf(info.GetStreamClassType()) == coding &&
           info.GetNumChannels() == channels && info.GetSampleRate() == sample_rate &&
           (bit_rate == 0 || info.GetBitRate() == bit_rate);
}

/// Empty for a track that plays nothing.
std::string PlayedLine(const char* kind, const FileSpec& source, std::uint32_t source_channels,
                       const ZREditor& project, const TrackEditor& track, bool kept_as_it_was = false) {
    const SegmentEditor segment = track.GetFirstSegment();
    if (!segment.IsValid()) return {};
    const Stream::StreamFileEditor stream = PlayedStream(project, segment);
    const std::uint32_t channels = stream.GetStreamInfo().GetNumChannels();
    const bool transcoded =
        TranscodeUtilities::IsTranscoded(project, segment.GetSegmentStreamRef().GetSFRef());
    std::string line = source.LeafName() + ": " + kind + ", " + DescribeFormat(stream.GetStreamInfo()) +
                       ", " + FormatTime(stream.GetStreamInfo().GetDuration());
    // Comes before the marks, since a stream can count as transcoded although its sound was only
    // copied.
    if (kept_as_it_was) return line;
    // Six source channels played as two give "mixed down from 6 channels"; two played as two give
    // the plain mark. Video passes 0 source channels, which is never more than the result's.
    if (transcoded && source_channels > channels) {
        line += " (transcoded, mixed down from " + std::to_string(source_channels) + " channels)";
    } else if (transcoded) {
        line += " (transcoded)";
    }
    return line;
}

}  // namespace

TitleDescription::TitleDescription(const TitleMedia& media)
    : imported_{ImportedLine("video", media.video)}, video_(media.video.file) {
    for (const SourceStream& source : media.audio) {
        imported_.push_back(ImportedLine("audio", source));
        audio_.push_back(source.file);
        const Stream::StreamInfoEditor info = source.stream.GetStreamInfo();
        // Filled in step with audio_, so that one index serves both. The values follow the member
        // order of SoundFacts.
        sounds_.push_back({info.GetNumChannels(), info.GetSampleRate(), info.GetBitRate(),
                           TranscodeUtilities::KeepsSoundAsItIs(source.entry, source.stream),
                           TranscodeUtilities::SoundCodingOf(source.stream)});
    }
}

std::vector<std::string> TitleDescription::Lines(const ZREditor& project, const PGCEditor& title,
                                                 bool transcoded) const {
    if (!transcoded) return imported_;
    std::vector<std::string> lines = {PlayedLine("video", video_, 0, project, title.GetFirstVideoTrack())};
    std::size_t index = 0;
    for (const TrackEditor& track : title.GetTrackArray().OfType(ETrackType::Audio)) {
        // Tracks beyond the imported sounds have no source file to be named after, so they get no
        // line.
        if (index >= audio_.size()) break;
        const SoundFacts& sound = sounds_[index];
        const SegmentEditor played = track.GetFirstSegment();
        // PlayedStream is asked only for a valid segment; an empty track counts as not kept, and
        // PlayedLine then returns an empty line for it.
        const bool kept = played.IsValid() && KeptAsItWas(sound, PlayedStream(project, played));
        lines.push_back(PlayedLine("audio", audio_[index], sound.channels, project, track, kept));
        ++index;
    }
    // Empty lines go only now: a track that plays nothing still uses up its index, so the tracks
    // after it keep their own sources.
    std::erase(lines, std::string());
    return lines;
}

}  // namespace authoring
