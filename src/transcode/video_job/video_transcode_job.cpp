#include "transcode/video_job/video_transcode_job.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/errors/decoding_messages.h"
#include "core/errors/encoder_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/frame_sizes.h"
#include "core/util/unicode.h"
#include "decoders/graph/graph_error.h"
#include "pipes/filter_net.h"
#include "pipes/frames.h"
#include "platform/encoding/picture_scaler.h"
#include "storage/files/file_spec.h"
#include "transcode/encoder_client/vidurer_preset.h"
#include "transcode/encoder_filters/vidurer_encoder_filters.h"
#include "transcode/encoder_library/identifiers.h"
#include "transcode/extended_transcode_info.h"
#include "transcode/readers/ds_grabber_frame_reader.h"
#include "transcode/video_pipes/field_weaver.h"
#include "transcode/video_pipes/matter_filter.h"
#include "transcode/video_pipes/picture_fit.h"

namespace {

/// Cycles without a picture before a pass that has not started gives up.
constexpr int kRetries = 5;
/// A source within this share of the frame rate keeps its pictures' timing.
constexpr double kSameRate = 0.01;

/// The filters of a pass, from the reader to the encoder.
struct PassFilters {
    DidedPipes::DSGrabberFrameReaderFilterSync& reader;
    DidedPipes::MatterFilter& matte;
    DidedPipes::FieldWeaverFilter& weaver;
    VidurerVideoEncoderFilter& encoder;
};

/// Pulls frames through the filters until the encoder, having written, takes no more; false when it has
/// written nothing in `kRetries` cycles.
bool RunPass(const PassFilters& filters, int pictures_per_frame,
             const DidedPipes::OpenTickler& reader_tickler) {
    const DidedPipes::OpenTickler quiet;
    bool written = false;
    for (int retries = kRetries; retries > 0;) {
        for (int picture = 0; picture < pictures_per_frame; ++picture) {
            filters.reader.Process(reader_tickler, 1);
            if (reader_tickler.IsCancelled()) QK_X::ThrowDVDErr(msg::kUserCancel.code);
            filters.matte.Process(quiet, 1);
        }
        filters.weaver.Process(quiet, 1);
        if (filters.encoder.Process(quiet, 1) > 0) {
            written = true;
        } else if (written) {
            break;
        } else {
            --retries;
        }
    }
    // The pictures have ended: one left without its pair is a frame of its own.
    if (filters.weaver.ProcessLastPicture() > 0 && filters.encoder.Process(quiet, 1) > 0) written = true;
    return written;
}

}  // namespace

void M2VVidurerTranscoder::SetFormat(bool ntsc, bool mpeg2, std::uint32_t width, std::uint32_t height,
                                     std::uint32_t wide, bool progressive) {
    ntsc_ = ntsc;
    mpeg2_ = mpeg2;
    width_ = width;
    height_ = height;
    wide_ = wide;
    progressive_ = progressive;
    display_width_ = wide == 1 ? 540 : width;
}

std::int32_t M2VVidurerTranscoder::Validate() const {
    const std::uint32_t lines = ntsc_ ? frame_size::kNTSCHeight : frame_size::kPALHeight;
    // The half width is MPEG-1's as well, and 4:3 alone; the others are MPEG-2's.
    const bool small = width_ == frame_size::kHalfWidth;
    if (!frame_size::IsDiscFrame(width_, height_, lines) || (small ? wide_ != 0 : mpeg2_ == 0))
        return msg::kOtherFrameSizeCode;
    if (wide_ > 1) return msg::kBadWideFlagCode;
    if (mpeg2_ > 1) return msg::kBadMPEG2FlagCode;
    return 0;
}

bool M2VVidurerTranscoder::ReportProgress(void* encoder, float fraction) {
    auto* stream_encoder = static_cast<DVDStreamEncoders::MPEGVidurerEncoder*>(encoder);
    if (!stream_encoder) return false;
    return stream_encoder->Relay(static_cast<std::uint64_t>(std::max(0.0f, fraction) * 100), 100) != 0;
}

void M2VVidurerTranscoder::EncodeFile(const std::u16string& source_path, StreamEncoder* encoder) {
    constexpr int kDepth = 24;
    auto reader = std::make_unique<DidedPipes::DSGrabberFrameReaderFilterSync>(5, 500'000);
    try {
        reader->SetSource(FileSpec(unicode::ConvertWideToByte(source_path)));
        reader->AskForPlanarPictures();
        reader->Setup();
    } catch (const DirectShow::GraphError& error) {
        if (error.GetStatus() != 0) throw;
        QK_X::ThrowDVDErr(4);
    }
    // DV is bottom field first, as are the fields of other sources that say so. Where the stream does not
    // say, the order that the automatic preset found in the source stands.
    const DidedPipes::FieldOrder order = reader->GetFieldOrder();
    if (reader->IsDVSource() || order == DidedPipes::FieldOrder::BottomFirst) {
        top_field_first_ = false;
    } else if (order == DidedPipes::FieldOrder::Progressive && preset_->match_source &&
               preset_->top_field_first) {
        top_field_first_ = *preset_->top_field_first;
    }
    // A film's pictures go to the encoder in their decoder's own colours where it gives them so.
    RunPasses(*reader, reader->GivesPlanarPictures() ? platform::encoding::kPlanarDepth : kDepth, encoder);
}

void M2VVidurerTranscoder::RunPasses(DidedPipes::DSGrabberFrameReaderFilterSync& reader, int depth,
                                     StreamEncoder* encoder) {
    if (const std::int32_t invalid = Validate(); invalid != 0) QK_X::ThrowDVDErr(invalid);

    const double rate = frame_rate_ >= 1.0 ? frame_rate_ : ntsc_ ? 30000.0 / 1001 : 25.0;
    const bool separates = SeparatesFields(reader, rate);
    reader.SeparateFields(separates);
    DidedPipes::FieldWeaverFilter weaver(weaves_fields_ || separates);
    if (separates) weaver.TakeFieldsAsTheyAre();
    const int pictures_per_frame = weaver.PicturesPerFrame();
    reader.SetCaptureFrameRate(rate * pictures_per_frame);
    if (edit_end_ > 0) {
        reader.TakeFilmLength(edit_end_);
        reader.SetEditStart(edit_start_);
        reader.SetEditEnd(edit_end_);
    }

    VidurerVideoEncoder::SimpleVEFVideoContext context =
        EncoderContext(reader, rate, pictures_per_frame, depth);
    // The automatic preset codes fields in the order that the pictures bring them.
    VidurerPreset coded = *preset_;
    if (coded.match_source &&
        (pictures_per_frame > 1 || reader.GetFieldOrder() != DidedPipes::FieldOrder::Progressive))
        coded.top_field_first = context.top_field_first;
    // Whole pictures that the stream says were shot at once are coded as progressive frames, as the
    // automatic preset takes them from the source; film keeps its pulldown.
    if (coded.match_source && mpeg2_ && pictures_per_frame == 1 && !coded.film.value_or(false) &&
        reader.SaysProgressive())
        coded.progressive = true;
    auto encoder_filter =
        std::make_unique<VidurerVideoEncoderFilter>(source_path_, destination_, coded, context);
    VidurerVideoEncoder& video = encoder_filter->GetEncoder();
    const PiSize frame(static_cast<std::int32_t>(video.GetWidth()),
                       static_cast<std::int32_t>(video.GetHeight()));
    const PiSize fitted = FittedPicture(reader, frame, video.CodesWide() ? 16.0 / 9 : 4.0 / 3);
    reader.SetOutputSize(fitted.width, fitted.height);
    DidedPipes::MatterFilter matte(reader.GetOutputHeight(), reader.GetOutputWidth(), frame.height,
                                   frame.width, depth);

    DidedPipes::Frames read, matted, woven;
    reader.GetOutput().SetConnection(&read);
    matte.GetInput().SetConnection(&read);
    matte.GetOutput().SetConnection(&matted);
    weaver.GetInput().SetConnection(&matted);
    weaver.GetOutput().SetConnection(&woven);
    encoder_filter->GetInput().SetConnection(&woven);

    const std::uint32_t passes = video.GetPassCount();
    if (pass_listener_) pass_listener_->SetPassCount(passes);
    // The progress function hears the stream encoder that runs the job.
    CM2VVProgressTicklerImpl progress(progress_function_,
                                      dynamic_cast<DVDStreamEncoders::MPEGVidurerEncoder*>(encoder),
                                      reader.GetFramesInEdit());
    const DidedPipes::OpenTickler reader_tickler(&progress);

    try {
        for (std::uint32_t pass = 1; pass <= passes; ++pass) {
            if (pass_listener_) pass_listener_->SetPassNumber(pass);
            matte.Prepare();
            // The reader bands the planar pictures that it copies as the matte would, so each is copied once.
            if (depth == platform::encoding::kPlanarDepth && !matte.PassesThrough())
                reader.PlacePlanarPictures(frame, matte.GetPlacement());
            reader.Prepare();
            encoder_filter->Prepare();
            // An empty pass would make an empty stream.
            const PassFilters filters{reader, matte, weaver, *encoder_filter};
            if (!RunPass(filters, pictures_per_frame, reader_tickler))
                QK_X::ThrowDVDErr(msg::kTooFewPictures.code);
            encoder_filter->Finish();
            matte.Finish();
            reader.Finish();
            // The next pass starts afresh.
            for (DidedPipes::Frames* frames : {&read, &matted, &woven}) frames->clear();
        }
    } catch (...) {
        // The encoder is not finished: an encode that did not end leaves no output.
        DidedPipes::FinishQuietly(&matte);
        DidedPipes::FinishQuietly(&reader);
        throw;
    }
}

VidurerVideoEncoder::SimpleVEFVideoContext M2VVidurerTranscoder::EncoderContext(
    DidedPipes::DSGrabberFrameReaderFilterSync& reader, double rate, int pictures_per_frame, int depth) {
    VidurerVideoEncoder::SimpleVEFVideoContext context;
    context.width = static_cast<std::uint16_t>(reader.GetOutputWidth());
    context.height = static_cast<std::uint16_t>(reader.GetOutputHeight());
    // A woven frame's first picture is its top field.
    context.top_field_first = top_field_first_ || pictures_per_frame > 1;
    context.frame_rate = static_cast<float>(rate);
    // A last picture without its pair makes a frame too.
    context.frame_count = (reader.GetFramesInEdit() + pictures_per_frame - 1) / pictures_per_frame;
    context.color_space = depth == 32                                 ? Vidurer::caps::kColorBGRA32
                          : depth == platform::encoding::kPlanarDepth ? Vidurer::caps::kColorI420
                                                                      : Vidurer::caps::kColorBGR24;
    context.video_type = 1;
    context.chapters = &chapters_;
    context.snap_frame_size = true;
    return context;
}

bool M2VVidurerTranscoder::SeparatesFields(DidedPipes::DSGrabberFrameReaderFilterSync& reader,
                                           double rate) const {
    // Fields that keep their rows and their rate are coded as they are, in their own order; MPEG-1 has no
    // fields to weave.
    if (weaves_fields_ || !mpeg2_ || reader.GetFieldOrder() == DidedPipes::FieldOrder::Progressive)
        return false;
    const double source_rate = reader.GetSourceFrameRate();
    if (source_rate > 0 && std::abs(source_rate - rate) > rate * kSameRate) return true;
    const PiSize frame(static_cast<std::int32_t>(width_), static_cast<std::int32_t>(height_));
    // The frame's shape, as the encoder will code it.
    const bool wide = preset_->aspect_ratio ? *preset_->aspect_ratio == eAspectRatioType::Wide : wide_ == 1;
    const std::int32_t rows = FittedPicture(reader, frame, wide ? 16.0 / 9 : 4.0 / 3).height;
    const std::int32_t source_rows = reader.GetSourceHeight();
    return rows != source_rows && !DidedPipes::FrameReaderFilterSyncBase::CropsRows(source_rows, rows);
}

PiSize M2VVidurerTranscoder::FittedPicture(DidedPipes::DSGrabberFrameReaderFilterSync& reader, PiSize frame,
                                           double frame_aspect) const {
    // The picture keeps its display aspect in the frame's: the matte bands what it does not fill.
    const double source_aspect = source_display_aspect_ > 0 ? source_display_aspect_
                                 : reader.GetSourceHeight() > 0
                                     ? static_cast<double>(reader.GetSourceWidth()) / reader.GetSourceHeight()
                                     : frame_aspect;
    return DidedPipes::FittedPictureSize(frame, frame_aspect, source_aspect);
}

void CM2VVProgressTicklerImpl::Tickle(std::int64_t position) {
    const auto now = static_cast<std::uint32_t>(position);
    if (now < last_position_) {
        last_position_ = 0;
        accumulated_ = 0;
    }
    accumulated_ += now - last_position_;
    last_position_ = now;
    const double fraction = frames_per_pass_ == 0
                                ? 0.0
                                : static_cast<double>(accumulated_) / static_cast<double>(frames_per_pass_);
    if (function_) SetCancelled(function_(user_, static_cast<float>(fraction)));
}

namespace DVDStreamEncoders {

void MPEGVidurerEncoder::Encode(const FileSpec& source, const FileSpec& destination,
                                ProgressCallback progress) {
    job_->SetDestination(destination.FullPathw());
    job_->SetProgressFunction(&M2VVidurerTranscoder::ReportProgress);
    progress_ = std::move(progress);
    try {
        job_->EncodeFile(source.FullPathw(), this);
    } catch (...) {
        if (destination.Exists()) destination.Delete();
        throw;
    }
}

}  // namespace DVDStreamEncoders
