#include "sessions/estreams/audio/mpeg_map_audio_stream.h"

#include <algorithm>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/sector.h"
#include "core/util/truncate.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "mpegparse/audio/ac3_stream.h"
#include "mpegparse/audio/mpeg_audio_stream.h"
#include "sessions/estreams/audio/lower_streams.h"
#include "sessions/estreams/reading/stream_map.h"

namespace {

/// Some multiplexers stamp an LPCM packet with the time of any sample in it, so a count of bytes is more
/// exact. Where the two are further apart than that explains, the stream has a gap, and the time keeps the
/// sound with the picture.
std::uint64_t BetterOffset(std::uint64_t timed, std::uint64_t counted) {
    constexpr std::uint64_t kStampingError = 2 * kSectorSize;
    return std::max(timed, counted) - std::min(timed, counted) < kStampingError ? counted : timed;
}

std::vector<AudioFrameSizeDeviation> PaddingDeviations(const Stream::MPEGMapEditor& map) {
    std::vector<AudioFrameSizeDeviation> deviations;
    for (const Stream::AudioFramesizeEditor& point : map.FindAudioFramesizeArray())
        deviations.push_back({point.GetFrameIndex(), point.GetPhase()});
    return deviations;
}

}  // namespace

void AudioStreamMPEGMap::CloseNavigation() {
    reader_.reset();
    FramedAudioStream::CloseNavigation();
}

void AudioStreamMPEGMap::Read(std::span<std::uint8_t> buffer, std::uint64_t position) {
    if (!reader_) OpenReader();
    const std::uint64_t offset = Unit().filePosition;
    const AccessPoint& point = *--std::ranges::upper_bound(access_points_, offset, {}, &AccessPoint::offset);
    reader_->Read(point.start, offset - point.offset + position, buffer);
}

std::uint64_t AudioStreamMPEGMap::DataSize() const { return GetStreamInfo().GetSize(); }

void AudioStreamMPEGMap::WriteStreamInfo() {
    if (FrameCount() == 0)
        QK_X::ThrowDVDErr(msg::kNotInitialized.code, "SetupInfoFromLowerStream not yet called");
    FramedAudioStream::WriteStreamInfo();
}

void AudioStreamMPEGMap::OpenReader() {
    OpenNavigation();
    MediaSource source(GetStreamFile(), GetSessionFolderSpec());
    const Stream::MPEGMapEditor map = LoadMap(*this);
    access_points_ = ListAccessPoints(map);
    reader_.emplace(std::move(source), map);
}

/// In ascending order, from offset 0. Time stamps that go back or beyond the end tell nothing about offsets,
/// so the list stops there, and what follows is reached by reading on.
std::vector<AudioStreamMPEGMap::AccessPoint> AudioStreamMPEGMap::ListAccessPoints(
    const Stream::MPEGMapEditor& map) {
    const Stream::EntryArray entries = map.FindEntryArray();
    const std::uint32_t origin = entries.Front().GetPTS();
    // Elsewhere, the demultiplexer finds the first frame by the packet's own pointer.
    const bool has_lead_in = GetStreamClassType() == Stream::eStreamClassAudioMPEGMap;
    const bool is_counted =
        GetStreamClassType() == Stream::eStreamClassAudioPCMMap && entries.Front().GetGOPEnd() != 0;

    std::vector<AccessPoint> points;
    points.reserve(entries.Size());
    std::uint64_t counted = 0;
    for (const Stream::EntryEditor& entry : entries) {
        const double time = SecondsSince(origin, entry.GetPTS());
        const auto frame = FrameAt(Lower().FrameAtTime(time, FrameRounding::Nearest));
        if (!frame) break;
        const std::uint64_t offset =
            is_counted ? BetterOffset(frame->data_offset, counted) : frame->data_offset;
        if (!points.empty() && offset <= points.back().offset) break;
        points.push_back({offset, {entry.GetBytePos(), has_lead_in ? entry.GetFirstAccessUnitPtr() : 0}});
        counted = offset + entry.GetGOPEnd();
    }
    return points;
}

std::unique_ptr<dvd_audio_stream> PCMAudioStreamMPEGMap::MakeLowerStream() {
    return MakePCMStream(GetStreamInfo(), 0, kMappedPCMFailure);
}

std::unique_ptr<dvd_audio_stream> AC3AudioStreamMPEGMap::MakeLowerStream() {
    auto lower = std::make_unique<ac3_stream>(nullptr);
    SetRates(*lower, GetStreamInfo(), "in ac3 stream");
    return lower;
}

std::unique_ptr<dvd_audio_stream> MPEGAudioStreamMPEGMap::MakeLowerStream() {
    const Stream::StreamInfoEditor info = GetStreamInfo();
    auto lower = std::make_unique<mpeg_audio_stream>(nullptr);
    SetRates(*lower, info, "in mpa stream");
    sizes_.emplace(info.GetBitRate() / 8 * lower->GetSamplesPerFrame(), info.GetSampleRate(),
                   PaddingDeviations(GetStreamFile().GetMPEGMap()));
    cursor_offset_ = 0;
    return lower;
}

std::int32_t MPEGAudioStreamMPEGMap::CountFrames() {
    // The padding of an encoder may lag behind the average, but a last frame that is not whole does not
    // count.
    constexpr double kAllowance = 0.1;
    auto count = TruncateTo<std::int32_t>(DataSize() / AverageFrameSize(Lower()) + kAllowance);
    if (count > 0 && WalkTo(count).data_offset > DataSize()) --count;
    payload_size_ = WalkTo(count).payload_offset;
    return count;
}

std::optional<FramedAudioStream::Frame> MPEGAudioStreamMPEGMap::FrameAt(std::int32_t index) {
    return index <= FrameCount() ? std::optional(WalkTo(index)) : std::nullopt;
}

/// The cursor stays where it was last needed, so that going through the stream takes one step a frame.
FramedAudioStream::Frame MPEGAudioStreamMPEGMap::WalkTo(std::uint32_t index) {
    AudioFrameSizeCursor& cursor = sizes_->Cursor();
    if (index < cursor.FrameIndex() / 2) {
        cursor = AudioFrameSizeCursor(*sizes_);
        cursor_offset_ = 0;
    }
    while (cursor.FrameIndex() < index) {
        cursor_offset_ += cursor.FrameSize();
        cursor.Next();
    }
    while (cursor.FrameIndex() > index) {
        cursor.Previous();
        cursor_offset_ -= cursor.FrameSize();
    }
    return {cursor_offset_, cursor_offset_, cursor.FrameSize()};
}
