/*
 * Finds the frames of an MPEG audio file, by plain arithmetic where all have one size and
 * otherwise by searching for headers near an estimated place. Opening the file keeps the first
 * header, and a candidate frame has to match it. Each override for counting and stepping asks
 * `HasEqualFrames` first and leaves the equal case to the base class. The others combine the
 * average frame size with `FindFrame` or `FrameBeginningAt`, which read from the source and so
 * need it open.
 */
#include "sessions/estreams/audio/mpeg_audio_file_stream.h"

#include <algorithm>
#include <array>

#include "core/errors/qk_x.h"
#include "core/util/timecode/timecode_parse.h"
#include "core/util/truncate.h"
#include "model/streams/session/stream_info_editor.h"
#include "mpegparse/audio/mpeg_audio_stream.h"
#include "mpegparse/key_info.h"
#include "sessions/estreams/audio/lower_streams.h"
#include "sessions/estreams/reading/media_file.h"
#include "storage/rtstream/file_rt_stream.h"

namespace {

// At this rate the average is a whole number: 224,000 bit/s and 1,152 samples make exactly 672
// bytes, so no padding is needed.
constexpr double kRateOfEqualFrames = 48'000;
/// How far a frame may begin before the place that the average size gives it.
constexpr std::uint64_t kPaddingLag = 2;
constexpr std::size_t kLongestTimecodeFile = 63;

/// Nothing when the file is missing, unreadable or no timecode: the stream does without.
std::optional<TimecodeMode> ReadTimecodeFormat(const FileSpec& file) {
    try {
        if (!file.Exists()) return std::nullopt;
        // The spare byte stays zero and ends the text for the parser. If it gets filled, the file
        // is longer than allowed.
        std::array<std::uint8_t, kLongestTimecodeFile + 1> text{};
        const std::size_t length = OpenMediaFile(file, kAudioFileFailure)->read(text).count;
        if (length > kLongestTimecodeFile) return std::nullopt;
        const TimeWithRate time = ParseTimecodeWithRateHeader(reinterpret_cast<const char*>(text.data()));
        return time.status == TimecodeStatus::Ok ? std::optional(time.mode) : std::nullopt;
    } catch (const QK_X&) {
        return std::nullopt;
    }
}

}  // namespace

const AUInfo* MPEGAudioStream::GetAU() {
    // With navigation closed and no file, the unit is returned as it last was.
    return IsNavigationOpen() || FileIsAvailable() ? AudioStream::GetAU() : &Unit();
}

void MPEGAudioStream::Read(std::span<std::uint8_t> buffer, std::uint64_t position) {
    OpenMedia();
    Source().Read(Unit().filePosition + position, buffer);
}

std::unique_ptr<dvd_audio_stream> MPEGAudioStream::MakeLowerStream() {
    auto lower = Parsed(std::make_unique<mpeg_audio_stream>(&OpenRawFile()), "mpeg");
    // `Lower()` is not usable until this method has returned, so `HeaderAt` works from the source
    // alone. `Parsed` has to come first, as it finds where the first frame begins.
    first_header_ = HeaderAt(lower->get_byte_origin()).value_or(Header());
    if (const auto format = ReadTimecodeFormat(FileSpec(GetFilePath() + ".ts")))
        lower->SetTimeStampMode(*format);
    return lower;
}

void MPEGAudioStream::ReadParamsFromLowerStream() {
    AudioStream::ReadParamsFromLowerStream();
    GetStreamInfo().SetLayer(ToMPEGAudioLayer(first_header_.layer));
}

std::int32_t MPEGAudioStream::CountFrames() {
    if (HasEqualFrames()) return AudioStream::CountFrames();
    // Rounds to the nearest count, since padding can put the total slightly off the average. At
    // 731.43 bytes a frame, 73,142 bytes still count as 100 frames.
    return TruncateTo<std::int32_t>(PayloadSize() / AverageFrameSize(Lower()) + 0.5);
}

std::optional<FramedAudioStream::Frame> MPEGAudioStream::FrameAt(std::int32_t index) {
    if (HasEqualFrames()) return AudioStream::FrameAt(index);
    const auto average = static_cast<std::uint64_t>(index * AverageFrameSize(Lower()));
    // For index 10 and an average of 731.43 the estimate is 7,314, and the search starts at 7,312.
    // The `min` keeps index 0 from starting before the first frame.
    return FindFrame(Lower().get_byte_origin() + average - std::min(average, kPaddingLag));
}

std::optional<FramedAudioStream::Frame> MPEGAudioStream::NextFrame() {
    // Searching from the end of the current frame also skips foreign bytes between frames.
    return HasEqualFrames() ? AudioStream::NextFrame() : FindFrame(Unit().filePosition + Unit().size);
}

std::optional<FramedAudioStream::Frame> MPEGAudioStream::PreviousFrame() {
    if (HasEqualFrames()) return AudioStream::PreviousFrame();
    // Tries the padded size first, for example 732 and then 731. The size found must equal the
    // step back, so that the frame ends exactly where the current one begins.
    for (const std::uint32_t size : {UnpaddedSize() + 1, UnpaddedSize()}) {
        if (Unit().position < size) continue;
        const auto frame = FrameBeginningAt(Unit().filePosition - size);
        if (frame && frame->size == size) return frame;
    }
    // The file ends in something else than a whole frame.
    return AudioStream::PreviousFrame();
}

std::uint64_t MPEGAudioStream::PayloadSize() {
    // The base would ask `FrameAt` for the end, where a search finds no frame.
    return HasEqualFrames() ? AudioStream::PayloadSize() : DataSize() - Lower().get_byte_origin();
}

bool MPEGAudioStream::HasEqualFrames() const { return Lower().GetSampleRate() == kRateOfEqualFrames; }

std::uint32_t MPEGAudioStream::UnpaddedSize() const {
    return TruncateTo<std::uint32_t>(AverageFrameSize(Lower()));
}

std::optional<MPEGAudioStream::Header> MPEGAudioStream::HeaderAt(std::uint64_t offset) {
    std::array<std::uint8_t, Header::kSize> bytes;
    if (offset + bytes.size() > DataSize()) return std::nullopt;
    Source().Read(offset, bytes);
    return MPEGSystemStreamParser::ParseAudioFrameHeader(bytes);
}

/// Sound data is full of sync words, so the format has to be that of the first frame too.
std::optional<FramedAudioStream::Frame> MPEGAudioStream::FrameBeginningAt(std::uint64_t offset) {
    const auto header = HeaderAt(offset);
    // The padding bit is not compared, because it varies between frames of one stream.
    if (!header || header->ID != first_header_.ID || header->layer != first_header_.layer ||
        header->bitrate_index != first_header_.bitrate_index ||
        header->sampling_frequency != first_header_.sampling_frequency) {
        return std::nullopt;
    }
    const std::uint32_t size = UnpaddedSize() + header->padding_bit;
    // A frame cut off by the end of the file does not count as one.
    if (offset + size > DataSize()) return std::nullopt;
    return Frame{offset - Lower().get_byte_origin(), offset, size};
}

std::optional<FramedAudioStream::Frame> MPEGAudioStream::FindFrame(std::uint64_t from) {
    // Goes on byte by byte, and stops where not even an unpadded frame would fit.
    for (std::uint64_t offset = from; offset + UnpaddedSize() <= DataSize(); ++offset) {
        if (const auto frame = FrameBeginningAt(offset)) return frame;
    }
    return std::nullopt;
}
