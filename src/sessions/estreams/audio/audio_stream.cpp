/*
 * Reads audio payload and reports its size, and makes the lower stream for each kind of audio
 * file. Each `MakeLowerStream` first calls `OpenRawFile`, which sets `file_` and `source_`; `Read`
 * then takes the frame layout from the lower stream and the bytes from `source_`. Streams without
 * media have sizes worked out from their bit rate.
 */
#include "sessions/estreams/audio/audio_stream.h"

#include <algorithm>

#include "core/errors/session_messages.h"
#include "core/util/truncate.h"
#include "model/streams/session/stream_info_editor.h"
#include "mpegparse/audio/ac3_stream.h"
#include "mpegparse/audio/dts_stream.h"
#include "mpegparse/audio/lpcm_rt_stream.h"
#include "sessions/estreams/audio/lower_streams.h"
#include "sessions/estreams/reading/media_file.h"
#include "sessions/estreams/stream_measures.h"

namespace {

/// Reads from `offset` bytes into the words at `start`, as if the two bytes of each changed places.
void ReadSwapped(MediaSource& source, std::uint64_t start, std::uint64_t offset,
                 std::span<std::uint8_t> bytes) {
    // An odd offset wants the second byte of a swapped word, which the file stores first: byte 3
    // is read from place 2. The rest then starts on a word, at 4.
    if (offset % 2 != 0 && !bytes.empty()) {
        source.Read(start + offset - 1, bytes.first(1));
        bytes = bytes.subspan(1);
        ++offset;
    }
    source.Read(start + offset, bytes);
    for (std::size_t i = 1; i < bytes.size(); i += 2) std::swap(bytes[i - 1], bytes[i]);
    // The last byte's partner lies beyond the buffer. For 5 bytes from offset 4, byte 8 is read
    // again from place 9.
    if (bytes.size() % 2 != 0) source.Read(start + offset + bytes.size(), bytes.last(1));
}

}  // namespace

std::uint64_t AudioStream::Size(bool) {
    const Stream::StreamInfoEditor info = GetStreamInfo();
    return HasMedia() ? info.GetSize() : SizeAtBitRate(info.GetBitRate(), Duration());
}

std::uint64_t AudioStream::Size(double from, double to, bool with_overhead) {
    return HasMedia() ? FramedAudioStream::Size(from, to, with_overhead)
                      : SizeAtBitRate(GetStreamInfo().GetBitRate(), to - from);
}

void AudioStream::CloseNavigation() {
    // Lower streams are built on a plain pointer or reference to the file, so `file_` is released
    // last.
    FramedAudioStream::CloseNavigation();
    source_.reset();
    file_.reset();
}

void AudioStream::Read(std::span<std::uint8_t> buffer, std::uint64_t position) {
    OpenMedia();
    const std::uint64_t start = Unit().filePosition + Lower().GetTimeStampBytes();
    const std::uint32_t size = Lower().GetFrameSize();
    const std::uint32_t stride = Lower().get_bytes_per_frame();
    // Frames that lie end to end in the file need no splitting.
    if (stride <= size) return ReadPayload(start, position, buffer);

    // Skips the bytes between payloads. With size 100 and stride 104, 80 bytes from position 250
    // are 50 from offset 50 of the frame at 208, then 30 from the frame at 312.
    while (!buffer.empty()) {
        const std::size_t count = std::min<std::size_t>(size - position % size, buffer.size());
        ReadPayload(start + position / size * stride, position % size, buffer.first(count));
        buffer = buffer.subspan(count);
        position += count;
    }
}

// `start` and `offset` stay apart because words are paired from `start`, which may itself be odd
// in the file.
void AudioStream::ReadPayload(std::uint64_t start, std::uint64_t offset, std::span<std::uint8_t> bytes) {
    Lower().IsBigEndian() ? source_->Read(start + offset, bytes)
                          : ReadSwapped(*source_, start, offset, bytes);
}

rt_stream& AudioStream::OpenRawFile() {
    const FileSpec media = GetMediaFileSpec();
    file_ = OpenMediaFile(media, kAudioFileFailure);
    source_.emplace(media, file_, kAudioFileFailure);
    return *file_;
}

std::unique_ptr<dvd_audio_stream> AudioStream::Parsed(std::unique_ptr<dvd_audio_stream> lower,
                                                      std::string_view coding) {
    // Any status but zero is a failure; the lower stream is then destroyed with the exception.
    if (const std::int32_t status = lower->Parse()) {
        QK_X error(ErrorFamily::DVD, status, "error parsing " + std::string(coding) + " audio stream");
        error.SetAdditionalEnglishText(GetFilePath());
        throw error;
    }
    return lower;
}

std::unique_ptr<dvd_audio_stream> AudioStream::OpenSamples(PCMFileFormat (*read_header)(rt_stream&)) {
    rt_stream& file = OpenRawFile();
    const auto samples = NamingFile(GetFilePath(), kAudioFileFailure, [&] {
        return std::make_shared<lpcm_rt_stream>(file, read_header(file));
    });
    // Replaces the source that `OpenRawFile` set, so that `Read` goes through the samples. Hence
    // the offset of 0 passed below.
    source_.emplace(GetMediaFileSpec(), samples, kAudioFileFailure);

    const Stream::StreamInfoEditor info = GetStreamInfo();
    // Adding 0.5 rounds to the nearest rate: 44099.6 becomes 44100. These values must be set
    // before `MakePCMStream` is given the info.
    info.SetSampleRate(TruncateTo<std::uint32_t>(samples->format().sample_rate + 0.5));
    info.SetSampleSize(8 * samples->format().BytesPerSample());
    info.SetNumChannels(samples->format().channels);
    info.SetTCFormat(TC_GLOBAL);
    return MakePCMStream(info, 0, kFilePCMFailure);
}

/// The frames are counted in the file as it is now. Without this, a film would just lose the end of its
/// sound.
void AudioStream::CheckEnd() const {
    const Stream::StreamInfoEditor info = GetStreamInfo();
    // Both signs are needed, so a smaller file that still lasts long enough passes. Half a unit is
    // allowed for rounding: with units of 0.032 s and 10 s recorded, 9.99 s passes and 9.98 s
    // throws.
    if (DataSize() < info.GetSize() && MeasuredDuration() + Unit().duration / 2 < info.GetDuration())
        ThrowMediaCutShort(GetFilePath());
}

void AudioStream::WriteStreamInfo() {
    // With no frames counted there is nothing to describe, so the info is left as it was.
    if (FrameCount() == 0) QK_X::Throw(msg::kStreamNotInitialized, "SetupInfoFromLowerStream not yet called");
    FramedAudioStream::WriteStreamInfo();
}

std::unique_ptr<dvd_audio_stream> WaveStream::MakeLowerStream() { return OpenSamples(ReadWAVHeader); }

std::unique_ptr<dvd_audio_stream> AIFFStream::MakeLowerStream() { return OpenSamples(ReadAIFFHeader); }

void PCMAudioStream::UpdateStreamInfo(const FileSpec& media) {
    // The lower stream is built from the stream info, file offset included, so one made earlier
    // would keep to the old values.
    CloseNavigation();
    DVDBaseStream::UpdateStreamInfo(media);
}

std::unique_ptr<dvd_audio_stream> PCMAudioStream::MakeLowerStream() {
    // Called for setting `file_` and `source_`; the layout comes from the stream info, as no
    // header is read.
    OpenRawFile();
    return MakePCMStream(GetStreamInfo(), GetStreamInfo().GetfileOffset(), kFilePCMFailure);
}

std::unique_ptr<dvd_audio_stream> AC3AudioStream::MakeLowerStream() {
    // The parser gets a bare pointer, which `file_` keeps valid.
    return Parsed(std::make_unique<ac3_stream>(&OpenRawFile()), "ac3");
}

std::unique_ptr<dvd_audio_stream> DTSAudioStream::MakeLowerStream() {
    return Parsed(std::make_unique<dts_stream>(&OpenRawFile()), "dts");
}
