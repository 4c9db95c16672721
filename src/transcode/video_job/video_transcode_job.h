#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/media/frame_sizes.h"
#include "core/util/geometry.h"
#include "pipes/open_tickler.h"
#include "transcode/encoder_client/vidurer_video_encoder.h"
#include "transcode/stream_encoder.h"

class ExtendedTranscodeInfo;
class FileSpec;
struct VidurerPreset;

namespace DidedPipes {
class DSGrabberFrameReaderFilterSync;
}

/// One video encode: a source file read by a frame reader, fitted into the encoder's frame by the matte
/// filter and written by the encoder, once per encoder pass.
class M2VVidurerTranscoder {
public:
    /// Told the fraction of a pass done; answers true to cancel.
    using ProgressFunction = bool (*)(void* user, float fraction);
    using Chapter = VidurerVideoEncoder::Chapter;

    explicit M2VVidurerTranscoder(const VidurerPreset* preset) : preset_(preset) {}
    virtual ~M2VVidurerTranscoder() = default;

    /// The format the job promises, which `Validate` checks.
    void SetFormat(bool ntsc, bool mpeg2, std::uint32_t width, std::uint32_t height, std::uint32_t wide,
                   bool progressive);
    void SetMeanBitRate(std::uint32_t bits_per_second) { mean_bit_rate_ = bits_per_second; }
    void SetEditStart(double seconds) { edit_start_ = seconds; }
    /// 0 or less reads the whole source.
    void SetEditEnd(double seconds) { edit_end_ = seconds; }
    /// 0 captures at the television system's own rate.
    void SetFrameRate(double rate) { frame_rate_ = rate; }
    /// Takes pictures at twice the frame rate and makes each frame of two, top field first, one field from
    /// each picture.
    void SetFieldsFromPictures(bool weaves) { weaves_fields_ = weaves; }
    /// The width ÷ height at which the source is shown; 0 takes its pixels as square.
    void SetSourceDisplayAspect(double aspect) { source_display_aspect_ = aspect; }
    void SetSourcePath(std::u16string path) { source_path_ = std::move(path); }
    void SetDestination(std::u16string path) { destination_ = std::move(path); }
    void SetChapters(const std::vector<Chapter>& chapters) { chapters_ = chapters; }
    void SetPassListener(ExtendedTranscodeInfo* listener) { pass_listener_ = listener; }
    void SetProgressFunction(ProgressFunction function) { progress_function_ = function; }

    /// 0 when the format is one that the discs take; -1000 for another size, -997 and -996 for flags that
    /// are neither 0 nor 1.
    std::int32_t Validate() const;
    /// Reads `source_path` and writes the destination, reporting to `encoder`.
    void EncodeFile(const std::u16string& source_path, StreamEncoder* encoder);
    /// Relays a fraction to `encoder` as a percentage; true when it asks to cancel.
    static bool ReportProgress(void* encoder, float fraction);

    bool IsTopFieldFirst() const { return top_field_first_; }
    std::uint32_t GetDisplayWidth() const { return display_width_; }
    bool IsProgressive() const { return progressive_; }
    std::uint32_t GetMeanBitRate() const { return mean_bit_rate_; }
    const std::u16string& GetDestination() const { return destination_; }

private:
    void RunPasses(DidedPipes::DSGrabberFrameReaderFilterSync& reader, int depth, StreamEncoder* encoder);
    VidurerVideoEncoder::SimpleVEFVideoContext EncoderContext(
        DidedPipes::DSGrabberFrameReaderFilterSync& reader, double rate, int pictures_per_frame, int depth);
    /// Whether the source's fields are taken apart, each scaled or retimed on its own and woven again.
    bool SeparatesFields(DidedPipes::DSGrabberFrameReaderFilterSync& reader, double rate) const;
    /// The picture's size within `frame` at the source's display aspect.
    PiSize FittedPicture(DidedPipes::DSGrabberFrameReaderFilterSync& reader, PiSize frame,
                         double frame_aspect) const;

    double frame_rate_ = 0;
    bool weaves_fields_ = false;
    std::uint32_t ntsc_ = 1;
    std::uint32_t wide_ = 0;
    std::uint32_t mpeg2_ = 1;
    std::uint32_t width_ = frame_size::kFullWidth;
    std::uint32_t height_ = frame_size::kNTSCHeight;
    std::uint32_t display_width_ = frame_size::kFullWidth;
    bool progressive_ = false;
    std::uint32_t mean_bit_rate_ = 8'000'000;
    double edit_start_ = 0;
    double edit_end_ = 0;
    double source_display_aspect_ = 0;
    std::u16string destination_;
    std::u16string source_path_;
    const VidurerPreset* preset_;
    std::vector<Chapter> chapters_;
    ExtendedTranscodeInfo* pass_listener_ = nullptr;
    ProgressFunction progress_function_ = nullptr;
    bool top_field_first_ = true;
};

/// The job of a motion menu's encode.
class M2VMotionVidurerTranscoder : public M2VVidurerTranscoder {
public:
    using M2VVidurerTranscoder::M2VVidurerTranscoder;
};

/// Turns the reader's frame numbers into the fraction of a pass for the job's progress function, and
/// records the function's wish to cancel.
class CM2VVProgressTicklerImpl : public DidedPipes::OpenTicklerImplBase {
public:
    CM2VVProgressTicklerImpl(M2VVidurerTranscoder::ProgressFunction function, void* user,
                             std::uint32_t frames_per_pass)
        : function_(function), user_(user), frames_per_pass_(frames_per_pass) {}

    void Tickle(std::int64_t position) override;

private:
    M2VVidurerTranscoder::ProgressFunction function_;
    void* user_;
    std::uint32_t frames_per_pass_;
    std::uint32_t last_position_ = 0;
    std::uint32_t accumulated_ = 0;
};

namespace DVDStreamEncoders {

/// Encodes a source file into an MPEG video file by the job it is given.
class MPEGVidurerEncoder : public StreamEncoder {
public:
    /// The job is borrowed.
    explicit MPEGVidurerEncoder(M2VVidurerTranscoder* job) : job_(job) {}

    /// A failure deletes what was written of the destination.
    void Encode(const FileSpec& source, const FileSpec& destination, ProgressCallback progress);

    std::int32_t Relay(std::uint64_t done, std::uint64_t total) const { return RelayProgress(done, total); }

private:
    M2VVidurerTranscoder* job_;
};

}  // namespace DVDStreamEncoders
