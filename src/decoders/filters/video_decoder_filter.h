#pragma once

#include <memory>
#include <optional>

#include "decoders/filters/converting_filter.h"
#include "decoders/graph/dv_decoder_facet.h"
#include "decoders/graph/encoding_pictures_facet.h"
#include "decoders/graph/media_sample.h"
#include "platform/media/picture.h"

namespace platform::media {
class VideoDecoder;
}

namespace DirectShow {

/// "Derozir MPEG Video Decoder (RAZE)" and "Derozir DV Decoder (RAZE)": decode a splitter's video into
/// uncompressed pictures of the stream's size, RGB32 or else RGB24, rows bottom first, or for an encoder
/// planar 4:2:0 YUV in BT.601's colours, rows top first. The MPEG decoder
/// takes every coding that the media layer decodes but DV, which is the DV decoder's.
///
/// Pictures go out in display order, timed from the container's start. After a segment starts, the
/// pictures before the one shown at its start are dropped, and so are those at or after its stop. Prepared
/// for an encoder before its output connects, it scales each picture as it converts it, and converts exactly.
/// A picture is converted only when the sample's data is read: a renderer that keeps the last picture and
/// is never asked for it costs no conversion.
class VideoDecoderFilter : public ConvertingFilter, public IEncodingPictures {
public:
    enum class Codings { AllButDv, DvOnly };

    explicit VideoDecoderFilter(Codings codings);
    ~VideoDecoderFilter() override;

    Status PrepareForEncoding(std::int32_t width, std::int32_t height) override;

protected:
    /// The size of the pictures going out.
    std::int32_t OutputWidth() const { return asked_width_ > 0 ? asked_width_ : width_ / divisor_; }
    std::int32_t OutputHeight() const { return asked_height_ > 0 ? asked_height_ : height_ / divisor_; }
    /// A divisor chosen later than a size replaces it.
    void SetDivisor(std::int32_t divisor) {
        divisor_ = divisor;
        asked_width_ = asked_height_ = 0;
    }

    Status CheckInputType(const MediaType& type) const override;
    Status InputConnected(const MediaType& type) override;
    std::vector<MediaType> OutputTypes(const MediaType& input) const override;
    void OutputConnected(const MediaType& type) override;
    Status Take(const MediaSample& sample, const Pin& upstream) override;
    Status Finish() override;
    void StartSegment(ReferenceTime start, ReferenceTime stop) override;
    void Reset() override;

private:
    struct Timed {
        platform::media::Picture picture;
        ReferenceTime start = 0;
        ReferenceTime stop = 0;
    };

    Status TakePictures();
    Status Consider(Timed timed);
    Status Show(const Timed& timed);

    class Conversion;
    struct SharedConverter;

    const Codings codings_;
    std::unique_ptr<platform::media::VideoDecoder> decoder_;
    /// Shared with the conversions that are pending, which may be made on another thread.
    std::shared_ptr<SharedConverter> converter_;
    platform::media::PixelLayout layout_ = platform::media::PixelLayout::Bgra;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t divisor_ = 1;
    /// The size asked for, or none.
    std::int32_t asked_width_ = 0;
    std::int32_t asked_height_ = 0;
    bool for_encoding_ = false;
    ReferenceTime frame_duration_ = 0;

    ReferenceTime segment_start_ = 0;
    ReferenceTime segment_stop_ = 0;
    bool bounded_ = false;
    /// The picture held back until the next one tells whether it is shown at the segment's start.
    std::optional<Timed> held_;
    std::optional<ReferenceTime> next_start_;
    MediaSample out_;
};

/// "Derozir DV Decoder (RAZE)", which can also make smaller pictures.
class DVDecoderFilter : public VideoDecoderFilter, public IIPDVDec {
public:
    DVDecoderFilter() : VideoDecoderFilter(Codings::DvOnly) {}

    Status get_IPDisplay(std::int32_t& resolution) override;
    Status put_IPDisplay(std::int32_t resolution) override;

private:
    std::int32_t resolution_ = kFull;
};

}  // namespace DirectShow
