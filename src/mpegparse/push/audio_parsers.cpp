/*
 * Finds frames in audio streams that arrive in pieces. Each `Step` examines what was captured and
 * then asks for the next capture or skip. The MPEG audio parser reports a header and passes over
 * the frame's body, while the AC-3 parser gathers blocks until it can describe the stream once.
 */
#include "mpegparse/push/audio_parsers.h"

#include <utility>

#include "mpegparse/audio/ac3_stream.h"

namespace MPEGSystemStreamParser {

void AudioElementaryParser::Step() {
    if (std::exchange(at_sync_byte_, false)) return Capture(AudioFrameHeader::kSize);

    // With nothing captured, as at the start and after a frame, there is no header, and the search
    // for a first byte begins.
    std::optional<AudioFrameHeader> header = ParseAudioFrameHeader(Captured());
    if (!header || header->frame_length == 0) return SearchOnInCapture();

    header->frame_position = Position() - AudioFrameHeader::kSize;
    ClearCapture();
    SkipBytes(header->frame_length - AudioFrameHeader::kSize);
    OnFrameHeader(*header);
}

/// The real header may begin inside a false one.
void AudioElementaryParser::SearchOnInCapture() {
    const ByteSpan captured = Captured();
    // Offset 0 has already failed. With FF FF FB 90 the match is at 1: one byte is dropped and one
    // more captured, which makes four again.
    for (std::size_t offset = 1; offset < captured.size(); ++offset) {
        if (captured[offset] != AudioFrameHeader::kFirstByte) continue;
        DropCaptured(offset);
        return Capture(offset);
    }
    ClearCapture();
    at_sync_byte_ = true;
    SkipToByte(AudioFrameHeader::kFirstByte);
}

void AC3FrameParser::Step() {
    ProcessFrame(false);
    done_ ? SkipAll() : Capture(kCaptureLimit);
}

void AC3FrameParser::ProcessFrame(bool finishing) {
    const ByteSpan captured = Captured();
    frames_.insert(frames_.end(), captured.begin(), captured.end());
    ClearCapture();
    if (frames_.empty()) return;
    ac3_stream reader(nullptr);
    const std::int32_t status = reader.ParseHeaderIn(frames_);
    if (status != 0) {
        frames_.clear();
        return OnError(status);
    }
    // The frames after a damaged first one say what the stream holds, as far as an AC-3 file is read for it.
    if (!finishing && frames_.size() < ac3_stream::kProbeSize) return;

    done_ = true;
    // Leaves nothing for `Finish` to examine, so the format is not reported twice.
    frames_ = {};
    OnFrameInfo(
        {reader.GetBitRate(), static_cast<std::uint32_t>(reader.GetSampleRate()), reader.GetChannels()});
}

}  // namespace MPEGSystemStreamParser
