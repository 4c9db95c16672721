/*
 * Turns the frame arithmetic of a parser into a cursor over access units, and measures a stream to
 * fill in its description. Opening navigation has to make the parser first, then take the duration
 * and number of frames from it, and last put the cursor back at its index. Locating and stepping
 * fetch a frame through the virtual `FrameAt`, `NextFrame` or `PreviousFrame` and hand it to
 * `MoveTo`, which updates `index_` and `unit_` together. `Describe` goes through the same opening
 * to get the format and length that it stores.
 */
#include "sessions/estreams/audio/framed_audio_stream.h"

#include <algorithm>
#include <limits>

#include "core/errors/qk_x.h"
#include "core/errors/stream_messages.h"
#include "core/util/truncate.h"
#include "model/streams/session/stream_file_editor.h"
#include "mpegparse/audio/dvd_audio_stream.h"
#include "schema/stream/audio_enc_params.h"
#include "sessions/dvd_base_session.h"
#include "sessions/estreams/stream_measures.h"

namespace {

constexpr std::uint32_t kSampleRates[] = {44'100, 48'000, 96'000};
/// Leaves room to step beyond the end.
constexpr std::int32_t kMostFrames = std::numeric_limits<std::int32_t>::max() - 1;

void SetAudioInfo(const Stream::StreamInfoEditor& info, const RawAudioFormat& format,
                  std::uint32_t bit_rate) {
    info.SetNumChannels(format.channels);
    if (std::ranges::count(kSampleRates, format.sample_rate) == 0)
        QK_X::Throw(msg::kInvalidSampleRate, "invalid audio sampling rate, must be 44.1k, 48k or 96k");
    info.SetSampleRate(format.sample_rate);
    info.SetSampleSize(format.bits_per_sample);
    info.SetTCFormat(format.timecode_format);
    info.SetBitRate(bit_rate);
}

}  // namespace

FramedAudioStream::FramedAudioStream(ref_ptr<DVDBaseSession> session, std::uint32_t stream_id)
    : DVDBaseStream(std::move(session), stream_id) {}

FramedAudioStream::FramedAudioStream(const FramedAudioStream& other) : DVDBaseStream(other) {}

FramedAudioStream::~FramedAudioStream() = default;

std::unique_ptr<EditorBase> FramedAudioStream::GetParamEditor() const {
    EnsureSessionLoaded();
    return std::make_unique<Stream::AudioEncParamsEditor>(GetStreamFile().GetAudioEncParams());
}

void FramedAudioStream::CopyParamsTo(const Stream::StreamFileEditor& stream_file) const {
    stream_file.GetAudioEncParams().Clear();
}

std::uint32_t FramedAudioStream::BitRate() { return AverageBitRate(Size(false), Duration()); }

std::uint64_t FramedAudioStream::Size(double from, double to, bool) {
    // The whole stream is answered from the description, so it needs no file.
    if (IsWholeDuration(from, to, Duration())) return GetStreamInfo().GetSize();
    if (!FileIsAvailable()) return 0;
    OpenNavigation();
    const std::uint64_t begin = PayloadBefore(from);
    // Times in reverse order give 0, where a plain unsigned subtraction would wrap around.
    return std::max(begin, PayloadBefore(to)) - begin;
}

std::uint64_t FramedAudioStream::PayloadBefore(double time) {
    // A time that no frame answers to counts as the end of the payload.
    const auto frame = FrameAt(lower_->FrameAtTime(time, FrameRounding::Nearest));
    return frame ? frame->payload_offset : PayloadSize();
}

void FramedAudioStream::AppendMediaFiles(std::list<std::string>& paths) const {
    if (FileIsAvailable()) paths.push_back(GetFilePath());
}

void FramedAudioStream::UpdateStreamInfo(const FileSpec& media) {
    DVDBaseStream::UpdateStreamInfo(media);
    Describe();
}

void FramedAudioStream::DescribeAs(const RawAudioFormat& format) {
    EnsureSessionLoaded();
    if (format.file_offset != 0) GetStreamInfo().SetfileOffset(format.file_offset);
    // The format goes into the description before `Describe`, since a lower stream may be set up
    // from there. For 48,000 Hz, 16 bits and 2 channels the bit rate is 1,536,000.
    SetAudioInfo(GetStreamInfo(), format, format.sample_rate * format.bits_per_sample * format.channels);
    Describe();
}

void FramedAudioStream::Describe() {
    // An open parser would still have the old format, so it is dropped first. Index 0 then makes
    // the opening start at the first frame instead of resuming.
    CloseNavigation();
    index_ = 0;
    OpenNavigation();
    ReadParamsFromLowerStream();
    WriteStreamInfo();
    CloseNavigation();
}

void FramedAudioStream::ReadParamsFromLowerStream() {
    const RawAudioFormat format{
        .sample_rate = TruncateTo<std::uint32_t>(lower_->GetSampleRate() + 0.5),
        .bits_per_sample = lower_->GetBits(),
        .channels = lower_->GetChannels(),
        .timecode_format = lower_->GetTimeStampMode(),
    };
    SetAudioInfo(GetStreamInfo(), format, lower_->GetBitRate());
}

void FramedAudioStream::WriteStreamInfo() {
    const Stream::StreamInfoEditor info = GetStreamInfo();
    info.SetDuration(MeasuredDuration());
    info.SetSize(PayloadSize());
    info.SetAssetModDate(AssetModDate());
    GetSession().MarkDirty();
}

void FramedAudioStream::BuildNavigation() {
    lower_ = MakeLowerStream();
    lower_->set_time_origin(0);
    // With a size of 0, the payload offsets of all frames would coincide.
    if (lower_->GetFrameSize() == 0) QK_X::Throw(msg::kNotValidMPEG, "audio frames without a size");
}

void FramedAudioStream::LoadNavigationData() {
    // Duration and count come before `MoveTo`, because the end of the stream is computed from
    // both.
    unit_.classType = GetStreamClassType();
    unit_.duration = lower_->get_frame_duration();
    frame_count_ = std::min(CountFrames(), kMostFrames);
    // A stream that was closed goes on from where it was.
    MoveTo(index_, FrameAt(index_));
}

void FramedAudioStream::CloseNavigation() {
    // `index_` and `unit_` outlive the parser, so the position and the frame duration are still
    // known after closing.
    lower_.reset();
    DVDBaseStream::CloseNavigation();
}

bool FramedAudioStream::LocateAU(double time) {
    OpenNavigation();
    const std::int32_t index = lower_->FrameAtTime(time, FrameRounding::Nearest);
    return MoveTo(index, FrameAt(index));
}

bool FramedAudioStream::IncrementAU() {
    OpenNavigation();
    return MoveTo(index_ + 1, NextFrame());
}

bool FramedAudioStream::DecrementAU() {
    OpenNavigation();
    // At the first frame this fails without moving. From the end, where `index_` equals the count,
    // it steps back to the last frame.
    return index_ > 0 && MoveTo(index_ - 1, PreviousFrame());
}

const AUInfo* FramedAudioStream::GetAU() {
    OpenNavigation();
    // The caller gets a pointer to the cursor's own unit, so the next move changes what it points
    // to.
    return &unit_;
}

bool FramedAudioStream::LocatePE(double time, double* pe_time) {
    if (!LocateAU(time)) return false;
    if (pe_time) *pe_time = unit_.startTime;
    return true;
}

double FramedAudioStream::GetAUDuration() {
    // A duration of 0 means that navigation has not been loaded yet. Without media it stays 0.
    if (unit_.duration == 0 && IsNavigable()) OpenNavigation();
    return unit_.duration;
}

bool FramedAudioStream::MoveTo(std::int32_t index, const std::optional<Frame>& frame) {
    if (!frame) {
        MoveToEnd();
        return false;
    }
    index_ = index;
    unit_.startTime = lower_->TimeOfFrame(index);
    unit_.size = frame->size;
    // `position` counts payload alone, while `filePosition` is the place in the lower stream's
    // data, time stamps included.
    unit_.position = frame->payload_offset;
    unit_.filePosition = frame->data_offset;
    return true;
}

void FramedAudioStream::MoveToEnd() {
    index_ = frame_count_;
    unit_.startTime = MeasuredDuration();
    unit_.position = PayloadSize();
    unit_.filePosition = DataSize();
    // Comes last, so that an override finds the stream already at its end.
    CheckEnd();
}

// Rounding down leaves out an incomplete last frame: 2,000 bytes in frames of 768 from byte 0 on,
// without time stamps, make 2 frames.
std::int32_t FramedAudioStream::CountFrames() { return lower_->FrameAtByte(DataSize(), FrameRounding::Down); }

std::optional<FramedAudioStream::Frame> FramedAudioStream::FrameAt(std::int32_t index) {
    // An index equal to the count passes, because `PayloadSize` takes the offset of the end from
    // here without testing the result.
    if (index > frame_count_) return std::nullopt;
    const std::uint32_t size = lower_->GetFrameSize();
    return Frame{std::uint64_t{size} * index, lower_->ByteOfFrame(index), size};
}

std::optional<FramedAudioStream::Frame> FramedAudioStream::NextFrame() {
    // Unlike `FrameAt`, this excludes the end: with 10 frames, index 9 has no next one, and
    // `IncrementAU` then moves to the end.
    return index_ + 1 < frame_count_ ? FrameAt(index_ + 1) : std::nullopt;
}

std::uint64_t FramedAudioStream::PayloadSize() { return FrameAt(frame_count_)->payload_offset; }
