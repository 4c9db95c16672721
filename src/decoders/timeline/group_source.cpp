/*
 * Plays one timeline group out of a single pin, as pictures or as 16-bit stereo sound, cut by cut.
 * The constructor settles the types, rate, clips and duration, and connecting the pin fixes the
 * picture layout, which must be done before streaming. Stream then runs the picture loop or the
 * sound loop over the current segment. Both loops count frames from the group's zero, find the cut
 * that holds each one, open its medium when the cut changes and map the group's time to the
 * medium's. Black or silence fills the places that no cut covers.
 */
#include "decoders/timeline/group_source.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <tuple>
#include <utility>

#include "decoders/filters/packet_source.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/format_block.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/media_event.h"
#include "decoders/graph/media_sample.h"
#include "decoders/graph/pin.h"
#include "decoders/timeline/clip_media.h"

namespace DirectShow {
namespace {

using platform::media::StreamKind;

constexpr std::uint32_t kCapabilities = IMediaSeeking::kCanSeekAbsolute | IMediaSeeking::kCanSeekForwards |
                                        IMediaSeeking::kCanSeekBackwards | IMediaSeeking::kCanGetCurrentPos |
                                        IMediaSeeking::kCanGetStopPos | IMediaSeeking::kCanGetDuration;

/// Frame numbers are found from times with this much allowance for rounding.
constexpr double kFrameRounding = 1e-9;
/// The sound goes out in samples of at most this many seconds.
constexpr double kSoundSampleSeconds = 0.1;
constexpr std::uint8_t kOpaque = 255;

// The group's type states no rate; the pictures that come out have the group's. They come as the group's
// 32-bit pictures or, for a peer that takes no other, as 24-bit ones of the same size.
std::vector<MediaType> OutputTypes(IAMTimelineGroup& group, double frame_rate) {
    MediaType type;
    group.GetMediaType(type);
    const auto header = FindBitmapHeader(type);
    // A type that is not video, or has no bitmap header, is offered unchanged. The list therefore
    // holds at least one entry, which the constructor relies on when it reads the front one.
    if (type.majorType != MediaTypes::kVideo || !header) return {type};
    const std::int64_t frame_time = std::llround(double(kUnitsPerSecond) / frame_rate);
    return {MakeRGBVideoType(header->width, header->height, 32, frame_time),
            MakeRGBVideoType(header->width, header->height, 24, frame_time)};
}

// The constructor asks for the rate twice, for the types and for the frame times, and the same
// fallback of 30 keeps the two in step.
double FrameRateOf(IAMTimelineGroup& group) {
    double rate = 0.0;
    return Succeeded(group.GetOutputFPS(rate)) ? rate : 30.0;
}

void FillBlack(platform::media::PixelLayout layout, std::span<std::uint8_t> pixels) {
    if (layout == platform::media::PixelLayout::Bgr24) {
        std::fill(pixels.begin(), pixels.end(), 0);
        return;
    }
    // Here zeros alone would be transparent black, so the fourth byte of each pixel is set to
    // opaque.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        pixels[i] = pixels[i + 1] = pixels[i + 2] = 0;
        pixels[i + 3] = kOpaque;
    }
}

}  // namespace

class TimelineGroupSource::OutputPin : public Pin {
public:
    OutputPin(TimelineGroupSource& owner) : Pin(owner, u"Output", PinDirection::Output), owner_(owner) {}

    std::vector<MediaType> MediaTypes() const override { return owner_.types_; }

    Status CheckMediaType(const MediaType& type) const override {
        for (const MediaType& offered : owner_.types_)
            if (offered.MatchesPartial(type)) return kOk;
        return kTypeNotAccepted;
    }

protected:
    Status CompleteConnect(Pin& peer, const MediaType& type) override {
        if (const Status base = Pin::CompleteConnect(peer, type); Failed(base)) return base;
        // Set only once the base has accepted the connection, so a failed attempt leaves the
        // layout as it was. Any subtype but RGB24 counts as 32-bit; for a sound group the value is
        // not read.
        owner_.layout_ = type.subtype == Subtypes::kRGB24 ? platform::media::PixelLayout::Bgr24
                                                          : platform::media::PixelLayout::Bgra;
        return kOk;
    }

private:
    TimelineGroupSource& owner_;
};

// The longer of the two durations counts. If the caller gives 12 s and the group 10 s, the last 2
// s go out as black or silence.
TimelineGroupSource::TimelineGroupSource(IAMTimelineGroup& group, double duration)
    : SeekingSource(kClassId, Positioning::AbsoluteOnly),
      video_([&] {
          MediaType type;
          return Succeeded(group.GetMediaType(type)) && type.majorType == MediaTypes::kVideo;
      }()),
      types_(OutputTypes(group, FrameRateOf(group))),
      frame_rate_(FrameRateOf(group)),
      clips_(group.Clips()),
      duration_(std::max(duration, group.Duration())) {
    if (const auto header = FindBitmapHeader(types_.front())) {
        width_ = header->width;
        // A bitmap header may give a negative height to mark rows stored top down; buffer sizes
        // need the plain count.
        height_ = std::abs(header->height);
    }
    if (const auto wave = ReadWaveFormatEx(types_.front().format))
        sample_rate_ = std::int32_t(wave->samplesPerSec);
    output_ = &AddPin(std::make_unique<OutputPin>(*this));
}

// Streaming ends first, because it uses the pin, the clips and the types. The pins go while this
// object is still whole, since the output pin holds a reference to it.
TimelineGroupSource::~TimelineGroupSource() {
    StopStreaming();
    RemoveAllPins();
}

// The group's own format is checked before any file is opened. The first clip that fails decides
// the status, so an unreadable file stays distinct from one without a usable stream. A group with
// no clips passes.
Status TimelineGroupSource::CheckClips() const {
    if (video_ ? width_ <= 0 || height_ <= 0 : sample_rate_ <= 0) return kInvalidMediaType;
    for (const TimelineClip& clip : clips_) {
        const Status checked = CheckClipMedium(clip.source, video_ ? StreamKind::Video : StreamKind::Audio);
        if (Failed(checked)) return checked;
    }
    return kOk;
}

// Needs clips sorted by start and not overlapping, as only the last one started by `time` is
// looked at. A cut holds its start but not its stop: with cuts 0–2 and 2–5, time 2 belongs to the
// second. Both tests add the same allowance, so a time rounded to just under 2 also gets the
// second cut instead of falling between them.
const TimelineClip* TimelineGroupSource::ClipAt(double time) const {
    const auto after = std::upper_bound(clips_.begin(), clips_.end(), time + kFrameRounding,
                                        [](double t, const TimelineClip& clip) { return t < clip.start; });
    if (after == clips_.begin()) return nullptr;
    const TimelineClip& clip = *std::prev(after);
    return time + kFrameRounding < clip.stop ? &clip : nullptr;
}

void TimelineGroupSource::ReportReadFailure() {
    if (FilterGraph* graph = Graph()) graph->NotifyEvent(EventCodes::kStreamErrorStopped, kFail, 0);
}

bool TimelineGroupSource::Send(MediaSample& sample, bool& first) {
    sample.SetDiscontinuity(std::exchange(first, false));
    const Status delivered = output_->Deliver(sample);
    // `kFalse` is not a failure code, yet it means that the peer wants no more samples, so it
    // needs a test of its own.
    return Succeeded(delivered) && delivered != kFalse;
}

void TimelineGroupSource::Stream(std::stop_token stop) {
    if (!output_->IsConnected()) return;
    const Segment segment = CurrentPositions();
    output_->DeliverNewSegment(segment.start, segment.stop >= 0 ? segment.stop : kEndOfTime, 1.0);
    const bool whole = video_ ? StreamPictures(stop, segment) : StreamSound(stop, segment);
    // The end of the stream is still delivered after a read failure, so that the peer does not
    // wait for more. A peer that refuses a sample ends the loop without counting as a failure.
    if (!whole) ReportReadFailure();
    if (!stop.stop_requested()) output_->DeliverEndOfStream();
}

// Picture n of the group starts at n ÷ rate; it shows what its cut shows at that time of the medium.
bool TimelineGroupSource::StreamPictures(std::stop_token stop, const Segment& segment) {
    const double end = segment.stop >= 0 ? std::min(ToSeconds(segment.stop), duration_) : duration_;
    // The first picture is the one on show at the segment's start, so it may begin earlier. At 25
    // frames a second, 1.01 s to 2 s gives pictures 25 to 49. The allowance keeps a product such
    // as 0.28 × 25, which comes out a hair above 7, from adding an eighth picture.
    const auto first =
        static_cast<std::int64_t>(std::floor(ToSeconds(segment.start) * frame_rate_ + kFrameRounding));
    const auto last = static_cast<std::int64_t>(std::ceil(end * frame_rate_ - kFrameRounding));
    const platform::media::PixelLayout layout = layout_;
    const std::size_t bytes = platform::media::RowBytes(layout, width_) * static_cast<std::size_t>(height_);

    MediaSample sample(bytes);
    sample.SetActualDataLength(bytes);
    sample.SetSyncPoint(true);
    platform::media::PictureConverter converter;
    std::unique_ptr<ClipPictures> pictures;
    const TimelineClip* open_clip = nullptr;
    bool discontinuity = true;
    for (std::int64_t n = first; n < last && !stop.stop_requested(); ++n) {
        const double time = double(n) / frame_rate_;
        const TimelineClip* clip = ClipAt(time);
        // The open clip is remembered across gaps, so a medium is reopened only when a different
        // cut begins. The old decoder is let go before the new one is made.
        if (clip != nullptr && clip != open_clip) {
            pictures.reset();
            open_clip = clip;
            if (Failed(ClipPictures::Open(clip->source, pictures))) return false;
        }
        // A cut placed at 10 s whose medium starts at 3 s shows the medium's 5 s at group time 12
        // s. Times rise from picture to picture, so the decoder mostly just reads on.
        const platform::media::Picture* picture =
            clip ? pictures->PictureAt(clip->mediaStart + (time - clip->start)) : nullptr;
        const std::span<std::uint8_t> pixels{sample.GetPointer(), bytes};
        // A missing or unconvertible picture costs only itself: black goes out in its place and
        // the stream continues.
        if (picture == nullptr ||
            converter.Convert(*picture, layout, width_, height_, pixels) != platform::media::MediaStatus::Ok)
            FillBlack(layout, pixels);
        // Both times are computed from the frame number instead of being summed, so one picture's
        // stop equals the next one's start and rounding does not build up.
        sample.SetTime(SampleTime(time), SampleTime(double(n + 1) / frame_rate_));
        if (!Send(sample, discontinuity)) break;
    }
    return true;
}

// Sound frame f of the group plays at f ÷ rate; a cut covers the frames from its start's to its stop's.
bool TimelineGroupSource::StreamSound(std::stop_token stop, const Segment& segment) {
    const double rate = sample_rate_;
    const double end = segment.stop >= 0 ? std::min(ToSeconds(segment.stop), duration_) : duration_;
    // Cut bounds are all rounded to frames by this one function, so cuts that meet share a bound
    // without a lost or doubled frame.
    const auto frame_of = [&](double seconds) { return std::int64_t(std::llround(seconds * rate)); };
    const std::int64_t last = frame_of(end);
    const auto most = static_cast<std::int64_t>(std::max(1.0, std::floor(rate * kSoundSampleSeconds)));

    MediaSample sample;
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<ClipSound> sound;
    const TimelineClip* open_clip = nullptr;
    std::int64_t sound_frame = -1;  ///< The frame of the group that the open cut's sound reads next.
    bool discontinuity = true;
    for (std::int64_t f = frame_of(ToSeconds(segment.start)); f < last && !stop.stop_requested();) {
        // The cut whose frames hold f, else where the next one begins.
        const TimelineClip* clip = nullptr;
        std::int64_t until = last;
        for (const TimelineClip& candidate : clips_) {
            // Cuts that are over by f are passed by, as are those too short to hold a frame. The
            // first one left decides, which again needs clips in order of start. At 48000 Hz, with
            // f at 96000 and the next cut at 3 s, `until` becomes 144000, and the sample limit
            // then cuts it to 100800: 4800 frames of silence.
            if (frame_of(candidate.stop) <= f) continue;
            if (frame_of(candidate.start) <= f) {
                clip = &candidate;
                until = std::min(until, frame_of(candidate.stop));
            } else {
                until = std::min(until, frame_of(candidate.start));
            }
            break;
        }
        until = std::min(until, f + most);
        // At least one frame goes out each turn, so the loop always advances.
        const auto count = static_cast<std::size_t>(std::max<std::int64_t>(until - f, 1));
        bytes.clear();
        if (clip == nullptr) {
            bytes.assign(count * ClipSound::kFrameBytes, 0);
        } else {
            if (clip != open_clip) {
                sound.reset();
                open_clip = clip;
                if (Failed(ClipSound::Open(clip->source, sample_rate_, sound))) return false;
                // A newly opened sound yields only silence until it is sought; -1 matches no frame
                // and so forces the seek below.
                sound_frame = -1;
            }
            // Seeking discards the decoder's and converter's state, so it is done only when the
            // reading is not continuous. The offset counts from the cut's rounded start frame,
            // which keeps it a whole number of frames.
            if (sound_frame != f)
                sound->Seek(clip->mediaStart + (double(f) - double(frame_of(clip->start))) / rate);
            sound->Read(count, bytes);
            sound_frame = f + std::int64_t(count);
        }
        sample.Assign(bytes);
        sample.SetSyncPoint(true);
        sample.SetTime(SampleTime(double(f) / rate), SampleTime(double(f + std::int64_t(count)) / rate));
        if (!Send(sample, discontinuity)) break;
        f += std::int64_t(count);
    }
    return true;
}

ReferenceTime TimelineGroupSource::Duration() const { return SampleTime(duration_); }

std::int64_t TimelineGroupSource::FromMediaTime(ReferenceTime time, const Guid& format) const {
    // Rounds to the nearest frame, because frame times are themselves rounded: at 30 frames a
    // second, frame 1 lies slightly under a thirtieth of a second, and truncation would turn it
    // into 0.
    if (format == TimeFormats::kFrame) return std::llround(ToSeconds(time) * frame_rate_);
    return time;
}

ReferenceTime TimelineGroupSource::ToMediaTime(std::int64_t value, const Guid& format) const {
    if (format == TimeFormats::kFrame) return SampleTime(double(value) / frame_rate_);
    return value;
}

std::int64_t TimelineGroupSource::DurationIn(const Guid& format) const {
    return FromMediaTime(Duration(), format);
}

std::uint32_t TimelineGroupSource::Capabilities() const { return kCapabilities; }

Status TimelineGroupSource::IsFormatSupported(const Guid& format) {
    if (format == TimeFormats::kMediaTime) return kOk;
    // Frame numbers are offered for video only. The refusal is `kFalse`, so a caller must compare
    // with `kOk` and not merely test for failure.
    return format == TimeFormats::kFrame && video_ ? kOk : kFalse;
}

}  // namespace DirectShow
