#include "decoders/filters/video_decoder_filter.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "decoders/filters/packet_source.h"
#include "decoders/graph/format_block.h"
#include "decoders/graph/guids.h"
#include "platform/media/stream_facts.h"
#include "platform/media/video_decoder.h"

namespace DirectShow {
namespace {

using platform::media::MediaStatus;
using platform::media::PixelLayout;
using platform::media::StreamFacts;
using platform::media::StreamKind;

// 25 frames a second, for a stream that tells no rate.
constexpr ReferenceTime kDefaultFrameDuration = kUnitsPerSecond / 25;

bool IsDv(const StreamFacts& facts) { return facts.codec_name == "dvvideo"; }

}  // namespace

struct VideoDecoderFilter::SharedConverter {
    std::mutex mutex;
    platform::media::PictureConverter converter;
};

/// One picture, converted into a sample's data when that is read.
class VideoDecoderFilter::Conversion : public PendingData {
public:
    Conversion(std::shared_ptr<SharedConverter> converter, platform::media::Picture picture,
               PixelLayout layout, std::int32_t width, std::int32_t height)
        : converter_(std::move(converter)),
          picture_(std::move(picture)),
          layout_(layout),
          width_(width),
          height_(height) {}

    void Fill(std::span<std::uint8_t> bytes) const override {
        const std::lock_guard lock(converter_->mutex);
        // A picture that cannot be converted shows black rather than whatever the buffer held.
        if (converter_->converter.Convert(picture_, layout_, width_, height_, bytes) == MediaStatus::Ok)
            return;
        if (layout_ != PixelLayout::Yuv420) {
            std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
        } else {
            // Black in YUV is the lowest luma without colour.
            constexpr std::uint8_t kBlackLuma = 16, kNoColour = 128;
            const std::size_t luma = std::min(bytes.size(), std::size_t(width_) * std::size_t(height_));
            std::fill(bytes.begin(), bytes.begin() + std::ptrdiff_t(luma), kBlackLuma);
            std::fill(bytes.begin() + std::ptrdiff_t(luma), bytes.end(), kNoColour);
        }
    }

private:
    std::shared_ptr<SharedConverter> converter_;
    platform::media::Picture picture_;
    PixelLayout layout_;
    std::int32_t width_;
    std::int32_t height_;
};

VideoDecoderFilter::VideoDecoderFilter(Codings codings)
    : ConvertingFilter(codings == Codings::DvOnly ? Classes::kDerozirDVDecoder
                                                  : Classes::kDerozirMPEGVideoDecoder),
      codings_(codings),
      converter_(std::make_shared<SharedConverter>()) {
    converter_->converter.ConvertInBands();
}

VideoDecoderFilter::~VideoDecoderFilter() = default;

Status VideoDecoderFilter::PrepareForEncoding(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) return kInvalidArgument;
    if (width != OutputWidth() || height != OutputHeight()) {
        if (Output().IsConnected()) return kAlreadyConnected;
        asked_width_ = width;
        asked_height_ = height;
    }
    const std::lock_guard lock(converter_->mutex);
    converter_->converter.ConvertForEncoding();
    for_encoding_ = true;
    return kOk;
}

Status VideoDecoderFilter::CheckInputType(const MediaType& type) const {
    if (type.majorType != MediaTypes::kVideo || !type.facts) return kTypeNotAccepted;
    const StreamFacts& facts = *type.facts;
    if (facts.kind != StreamKind::Video || !facts.decodable || facts.width <= 0 || facts.height <= 0) {
        return kTypeNotAccepted;
    }
    return IsDv(facts) == (codings_ == Codings::DvOnly) ? kOk : kTypeNotAccepted;
}

Status VideoDecoderFilter::InputConnected(const MediaType& type) {
    platform::media::VideoDecoder::Opened opened = platform::media::VideoDecoder::Open(*type.facts);
    if (opened.status != MediaStatus::Ok) return kTypeNotAccepted;
    decoder_ = std::move(opened.decoder);
    width_ = type.facts->width;
    height_ = type.facts->height;
    frame_duration_ = AverageTimePerFrame(type).value_or(0);
    if (frame_duration_ <= 0) frame_duration_ = kDefaultFrameDuration;
    return kOk;
}

std::vector<MediaType> VideoDecoderFilter::OutputTypes(const MediaType& /*input*/) const {
    std::vector<MediaType> types{MakeRGBVideoType(OutputWidth(), OutputHeight(), 32, frame_duration_),
                                 MakeRGBVideoType(OutputWidth(), OutputHeight(), 24, frame_duration_)};
    // An encoder takes the decoder's own colours, which planar 4:2:0 of an even size keeps.
    if (for_encoding_ && OutputWidth() % 2 == 0 && OutputHeight() % 2 == 0)
        types.push_back(MakeI420VideoType(OutputWidth(), OutputHeight(), frame_duration_));
    return types;
}

void VideoDecoderFilter::OutputConnected(const MediaType& type) {
    layout_ = type.subtype == Subtypes::kI420    ? PixelLayout::Yuv420
              : type.subtype == Subtypes::kRGB24 ? PixelLayout::Bgr24
                                                 : PixelLayout::Bgra;
}

void VideoDecoderFilter::StartSegment(ReferenceTime start, ReferenceTime stop) {
    Reset();
    segment_start_ = start;
    segment_stop_ = stop;
    bounded_ = true;
}

void VideoDecoderFilter::Reset() {
    if (decoder_) decoder_->Flush();
    held_.reset();
    next_start_.reset();
}

Status VideoDecoderFilter::Take(const MediaSample& sample, const Pin& upstream) {
    if (!decoder_) return kUnexpected;
    platform::media::Packet made;
    const platform::media::Packet& packet = PacketFor(sample, &upstream, made);
    const MediaStatus sent = decoder_->Send(packet);
    // A damaged packet costs its picture, not the stream.
    if (sent != MediaStatus::Ok && sent != MediaStatus::InvalidData) return kFail;
    return TakePictures();
}

Status VideoDecoderFilter::Finish() {
    if (!decoder_) return kOk;
    // The pictures that the decoder holds back would be lost unseen.
    if (decoder_->Drain() != MediaStatus::Ok) return kFail;
    if (const Status taken = TakePictures(); Failed(taken)) return taken;
    Status shown = kOk;
    if (held_ && (!bounded_ || held_->start < segment_stop_)) shown = Show(*held_);
    held_.reset();
    return shown;
}

Status VideoDecoderFilter::TakePictures() {
    platform::media::Picture picture;
    while (decoder_->Receive(picture) == MediaStatus::Ok) {
        Timed timed;
        timed.picture = picture;
        // A picture without a time follows the one before it.
        const std::optional<double> time = picture.Time();
        timed.start = time ? SampleTime(*time) : next_start_.value_or(0);
        const ReferenceTime duration =
            picture.Duration() > 0.0 ? SampleTime(picture.Duration()) : frame_duration_;
        timed.stop = timed.start + duration;
        next_start_ = timed.stop;
        if (const Status considered = Consider(std::move(timed)); Failed(considered)) return considered;
    }
    return kOk;
}

// A picture is shown at the segment's start when it starts at or before it and the next one after it, so
// each picture waits for the next before it goes. One held after the start is shown whatever comes next:
// where the source's clock jumps back, as where two recordings were joined, the next picture comes before it.
Status VideoDecoderFilter::Consider(Timed timed) {
    const ReferenceTime stop = bounded_ ? segment_stop_ : kEndOfTime;
    Status shown = kOk;
    if (held_) {
        const bool superseded = bounded_ && timed.start <= segment_start_ && held_->start <= segment_start_;
        if (!superseded && held_->start < stop) shown = Show(*held_);
    }
    held_ = std::move(timed);
    return shown;
}

Status VideoDecoderFilter::Show(const Timed& timed) {
    if (!Output().IsConnected()) return kOk;
    const std::int32_t width = OutputWidth(), height = OutputHeight();
    const std::size_t bytes = platform::media::PictureBytes(layout_, width, height);
    out_.Reserve(bytes);
    out_.SetActualDataLength(bytes);
    {
        const std::lock_guard lock(converter_->mutex);
        // A picture that cannot be converted is left out.
        if (converter_->converter.Prepare(timed.picture, layout_, width, height) != MediaStatus::Ok)
            return kOk;
    }
    out_.SetPending(std::make_shared<Conversion>(converter_, timed.picture, layout_, width, height));
    out_.SetTime(timed.start, timed.stop);
    out_.SetSyncPoint(true);
    return Send(out_);
}

Status DVDecoderFilter::get_IPDisplay(std::int32_t& resolution) {
    resolution = resolution_;
    return kOk;
}

Status DVDecoderFilter::put_IPDisplay(std::int32_t resolution) {
    if (resolution < kFull || resolution > kDC) return kInvalidArgument;
    if (resolution == resolution_) return kOk;
    if (Output().IsConnected()) return kAlreadyConnected;
    resolution_ = resolution;
    SetDivisor(1 << (resolution - kFull));
    return kOk;
}

}  // namespace DirectShow
