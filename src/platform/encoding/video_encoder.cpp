#include "platform/encoding/video_encoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "platform/encoding/child_probe.h"
#include "platform/encoding/rate_models.h"
#include "platform/encoding/takeovers.h"
#include "platform/ffmpeg/errors.h"
#include "platform/ffmpeg/ffmpeg_owners.h"
#include "platform/ffmpeg/library_log.h"
#include "platform/ffmpeg/options.h"

namespace platform::encoding {
namespace {

using ffmpeg::CodecContext;
using ffmpeg::Frame;
using ffmpeg::Packet;
using ffmpeg::Scaler;

// Scene detection would start groups of pictures of its own; every group start is the caller's choice.
constexpr std::int64_t kNoSceneDetection = 1'000'000'000;

// MPEG-1 names no display aspect but the shape of a pel: code 8 is the pel of 625-line video, 12 that of
// 525-line video, as height over width. The codec picks the code nearest the sample aspect it is given.
constexpr AVRational kPel625 = {10000, 9157};
constexpr AVRational kPel525 = {10000, 10950};

AVRational SampleAspect(const VideoSettings& settings) {
    if (settings.codec == VideoCodec::Mpeg1) return settings.lines_625 ? kPel625 : kPel525;
    const AVRational display =
        settings.aspect == DisplayAspect::Wide16x9 ? AVRational{16, 9} : AVRational{4, 3};
    AVRational sample{};
    av_reduce(&sample.num, &sample.den, std::int64_t{display.num} * settings.height,
              std::int64_t{display.den} * settings.width, 1 << 16);
    return sample;
}

void SetRates(AVCodecContext& context, const VideoSettings& settings) {
    context.bit_rate = settings.mean_rate;
    context.rc_buffer_size = static_cast<int>(settings.vbv_bits);
    if (settings.constant_rate) {
        context.rc_max_rate = context.rc_min_rate = settings.mean_rate;
        // Over a length T a constant-rate stream holds the rate plus (buffer at the start - buffer at the
        // end) / T, and is sent over T and the time its buffer takes to fill to its start. It starts three
        // quarters full, as the codec's own streams do: the packs fill a Video CD's buffer before its first
        // picture is due, and the pictures may spend what they bring. A stream that started a quarter full
        // would end fuller than it started, and leave up to 3 % of a short film's rate to padding.
    } else {
        context.rc_max_rate = settings.max_rate;
        // The codec's minimum rate is a floor under every picture, and its buffer control takes a full
        // buffer for one about to overflow: a variable-rate stream, whose buffer the maximum rate keeps
        // full, would be coded near that maximum whatever its mean. The encoder keeps the minimum itself.
        context.rc_min_rate = 0;
    }
    context.rc_initial_buffer_occupancy = static_cast<int>(StartBits(settings));
    if (settings.picture_buffer_share > 0)
        context.rc_max_available_vbv_use = static_cast<float>(settings.picture_buffer_share);
}

// The codec's own weighing of each picture's complexity is 0.5, its buffer's aggressivity 1, and its finest
// lambda that of quantiser 2 (`VideoSettings::steady_quality`).
constexpr double kSteadyComplexity = 0.7;
constexpr double kSteadyBufferAggressivity = 2.0;
constexpr int kSteadyFinestLambda = FF_QP2LAMBDA * 3 / 2;

bool SetSteadyQuality(AVCodecContext& context, const VideoSettings& settings) {
    if (!settings.steady_quality) return true;
    context.qcompress = static_cast<float>(kSteadyComplexity);
    return av_opt_set_double(&context, "rc_buf_aggressivity", kSteadyBufferAggressivity,
                             AV_OPT_SEARCH_CHILDREN) >= 0 &&
           av_opt_set_int(&context, "lmin", kSteadyFinestLambda, AV_OPT_SEARCH_CHILDREN) >= 0;
}

// False where the codec takes its groups' length and closing but not their keeping: a codec that starts a
// group at a change of scene, or ends one early, would break the plan of the groups that the disc is built
// on.
bool SetStructure(AVCodecContext& context, const VideoSettings& settings) {
    context.gop_size = settings.gop_length;
    context.max_b_frames = settings.b_pictures;
    context.flags |= AV_CODEC_FLAG_CLOSED_GOP;
    if (settings.interlaced) context.flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
    return ffmpeg::SetOptions(&context, {{"sc_threshold", kNoSceneDetection}}, AV_OPT_SEARCH_CHILDREN) &&
           av_opt_set(&context, "mpv_flags", "+strict_gop", AV_OPT_SEARCH_CHILDREN) >= 0;
}

// The codec codes a frame as it is, without a copy of its own, when its rows lie as far apart as those of the
// codec's own pictures, which have a margin of 16 samples on each side. Otherwise it copies the frame: the
// pictures coded are the same either way.
constexpr int kCodecMargins = 2 * 16;

bool AllocatePicture(AVFrame& frame, int width, int height) {
    frame.format = AV_PIX_FMT_YUV420P;
    frame.width = width + kCodecMargins;
    frame.height = height + kCodecMargins;
    if (av_frame_get_buffer(&frame, 0) < 0) return false;
    frame.width = width;
    frame.height = height;
    return true;
}

// Where a codec that codes more coarsely takes the stream over: at a group of pictures, with the buffer at
// the level that the pictures before it leave, and how coarsely (`Takeovers`).
struct Takeover {
    std::int64_t start_bits = 0;
    std::int64_t first_picture = 0;
    int coarseness = 1;
};

CodecContext OpenContext(const AVCodec& codec, const VideoSettings& settings, int threads,
                         std::vector<char>& first_pass_log, const Takeover* takeover = nullptr);

// The coarseness of the first takeover's codec, which weighs each coefficient's bits against its error
// (`SetCoarseness`). Of a stream whose codec does so from the start, the first takeover codes a step coarser.
constexpr int kWeighing = 1;

class FfmpegVideoEncoder : public VideoEncoder {
public:
    FfmpegVideoEncoder(const VideoSettings& settings, std::vector<char> first_pass_log, CodecContext context,
                       Scaler converter, Frame frame, Packet packet)
        : settings_(settings),
          first_pass_log_(std::move(first_pass_log)),
          context_(std::move(context)),
          converter_(std::move(converter)),
          packet_(std::move(packet)),
          minimum_(settings),
          mean_(settings),
          takeovers_(settings.weigh_coefficients ? kWeighing + 1 : kWeighing) {
        // A first pass only takes notes: its pictures are never shown.
        if (settings.pass != CodingPass::First) buffer_.emplace(settings);
        frames_.push_back(std::move(frame));
        if (settings.coding_thread)
            coder_ = std::jthread([this](std::stop_token stop) { CodeOnThread(std::move(stop)); });
    }

    // The coding thread, the last member, is asked to stop and joined before anything it uses goes.
    ~FfmpegVideoEncoder() override = default;

    EncodeStatus Encode(const SourcePicture& picture, const VideoPacketSink& sink) override {
        AVFrame* frame = FreeFrame();
        if (!frame) return EncodeStatus::OutOfMemory;
        if (converter_) {
            const std::uint8_t* rows[] = {picture.top_row};
            const int steps[] = {static_cast<int>(picture.row_step)};
            if (sws_scale(converter_.get(), rows, steps, 0, settings_.height, frame->data, frame->linesize) !=
                settings_.height)
                return EncodeStatus::EncodeFailed;
        } else {
            CopyPlanes(picture, *frame);
        }
        frame->pts = next_pts_++;
        frame->pict_type = picture.starts_gop ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        frame->key_frame = picture.starts_gop;
        frame->interlaced_frame = settings_.interlaced;
        frame->top_field_first = settings_.top_field_first;
        if (!coder_.joinable()) {
            if (const EncodeStatus before = Collect(sink); before != EncodeStatus::Ok) return before;
            Start(frame);
            return Collect(sink);
        }
        // The packets of the pictures coded so far go to the sink while the codec codes on.
        const EncodeStatus before = Take(false);
        if (before == EncodeStatus::Ok) Start(frame);
        PassOn(sink);
        return before;
    }

    EncodeStatus Finish(const VideoPacketSink& sink) override {
        if (const EncodeStatus before = Collect(sink); before != EncodeStatus::Ok) return before;
        Start(nullptr);
        return Collect(sink);
    }

    const std::string& PassLog() const override { return pass_log_; }

private:
    // A frame for the next picture, whose every sample is written afresh: one that the codec has let go.
    // The codec holds the pictures that it reorders, the encoder those of the groups that it keeps back,
    // and on a coding thread the codec may not yet have taken the two frames handed to it last, which
    // then still look free. A frame is added while none is free, so that
    // after the first few pictures none is allocated.
    AVFrame* FreeFrame() {
        for (const Frame& frame : frames_) {
            if (frame.get() != handed_ && frame.get() != handed_before_ && av_frame_is_writable(frame.get()))
                return frame.get();
        }
        Frame added(av_frame_alloc());
        if (!added || !AllocatePicture(*added, settings_.width, settings_.height)) return nullptr;
        frames_.push_back(std::move(added));
        return frames_.back().get();
    }

    // A planar picture is coded as it comes.
    void CopyPlanes(const SourcePicture& picture, AVFrame& frame) const {
        const int width = settings_.width, height = settings_.height;
        av_image_copy_plane(frame.data[0], frame.linesize[0], picture.top_row,
                            static_cast<int>(picture.row_step), width, height);
        for (int plane = 1; plane <= 2; ++plane) {
            av_image_copy_plane(frame.data[plane], frame.linesize[plane], picture.chroma_rows[plane - 1],
                                static_cast<int>(picture.chroma_step), width / 2, height / 2);
        }
    }

    /// One packet in `coded_bytes_`, its stuffing included, and whether the codec coded it with room.
    struct CodedPacket {
        std::size_t size = 0;
        bool intra = false;
        bool roomy = false;
    };

    // Hands the codec a picture, or its end for none, and keeps what it releases. Each group of pictures
    // is kept back until it is whole, and released once the decoder's buffer is found to take it. Even at
    // its coarsest quantiser the codec can code pictures of grain or fine detail above the rate: then a
    // codec that codes more coarsely takes the stream over from that group on, and codes its pictures
    // again, as often as it takes.
    EncodeStatus Code(const AVFrame* frame) {
        if (buffer_ && frame && !Hold(*frame)) return EncodeStatus::OutOfMemory;
        EncodeStatus status = Feed(frame);
        while (status == EncodeStatus::Ok && takeovers_.Due()) status = TakeOver(frame == nullptr);
        return status;
    }

    EncodeStatus Feed(const AVFrame* frame) {
        if (avcodec_send_frame(context_.get(), frame) < 0) return EncodeStatus::EncodeFailed;
        for (;;) {
            const int result = avcodec_receive_packet(context_.get(), packet_.get());
            if (ffmpeg::IsDrained(result)) break;
            if (result < 0) return EncodeStatus::EncodeFailed;
            if (context_->stats_out) pass_log_ += context_->stats_out;
            Keep(std::span(packet_->data, static_cast<std::size_t>(packet_->size)),
                 (packet_->flags & AV_PKT_FLAG_KEY) != 0, CodedWithRoom(*packet_));
            av_packet_unref(packet_.get());
        }
        // At the stream's end its last group is whole.
        if (!frame && buffer_ && !takeovers_.Due()) Settle(false);
        return EncodeStatus::Ok;
    }

    // Whether the codec coded the packet's picture with room to spare: at no more than twice its finest
    // quantiser, as it notes with the packet; it codes a B picture a quarter more coarsely than the pictures
    // around it.
    bool CodedWithRoom(const AVPacket& packet) const {
        std::size_t size = 0;
        const std::uint8_t* stats = av_packet_get_side_data(&packet, AV_PKT_DATA_QUALITY_STATS, &size);
        if (!stats || size < 4) return false;
        const std::uint32_t quantiser = (AV_RL32(stats) + FF_QP2LAMBDA / 2) / FF_QP2LAMBDA;
        return quantiser <= 2 * static_cast<std::uint32_t>(context_->qmin);
    }

    void Keep(std::span<const std::uint8_t> bytes, bool intra, bool roomy) {
        if (!buffer_) return Release(bytes, intra);
        // What the codec codes once a takeover is due, the one taking over codes again.
        if (takeovers_.Due()) return;
        if (intra && !group_.empty()) Settle(true);
        if (takeovers_.Due()) return;
        group_bytes_.insert(group_bytes_.end(), bytes.begin(), bytes.end());
        group_.push_back({.size = bytes.size(), .intra = intra, .roomy = roomy});
    }

    void Release(std::span<const std::uint8_t> bytes, bool intra) {
        const std::size_t stuffing = minimum_.StuffingAfter(bytes.size());
        coded_bytes_.insert(coded_bytes_.end(), bytes.begin(), bytes.end());
        coded_bytes_.resize(coded_bytes_.size() + stuffing, 0);
        coded_.push_back({.size = bytes.size() + stuffing, .intra = intra});
    }

    // Releases the group kept back if the buffer takes it and it keeps the stream near its mean, or else
    // calls for a takeover. A group that a codec codes with room (`CodedWithRoom`) from its second picture on
    // may let the codec first opened take the stream back.
    void Settle(bool group_follows) {
        std::vector<std::size_t> sizes;
        for (const CodedPacket& packet : group_) sizes.push_back(packet.size);
        std::optional<double> level = buffer_->After(sizes);
        if (!mean_.Takes(sizes)) level.reset();
        // What the coarsest codes goes out as it is.
        if (!level && takeovers_.Coarseness() == Takeovers::kCoarsest) level = 0.0;
        if (level) {
            buffer_->Take(*level);
            mean_.Take(sizes);
            std::size_t at = 0;
            for (const CodedPacket& packet : group_) {
                Release(std::span(group_bytes_).subspan(at, packet.size), packet.intra);
                at += packet.size;
            }
            // A closed group holds the pictures from its first in display order to the next group's.
            held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(group_.size()));
            released_pictures_ += static_cast<std::int64_t>(group_.size());
            // The codec's rate control codes the first picture after a hard group as coarsely as those.
            const bool roomy =
                group_.size() > 1 && std::all_of(group_.begin() + 1, group_.end(),
                                                 [](const CodedPacket& packet) { return packet.roomy; });
            takeovers_.Took(roomy, group_follows);
        } else {
            takeovers_.Refused();
        }
        group_.clear();
        group_bytes_.clear();
    }

    // Keeps a picture handed to the codec for a takeover to code again. It is held by a reference of its
    // own, which keeps its frame from being written afresh (`FreeFrame`) until its group is released.
    bool Hold(const AVFrame& frame) {
        Frame held(av_frame_alloc());
        if (!held || av_frame_ref(held.get(), &frame) < 0) return false;
        held_.push_back(std::move(held));
        return true;
    }

    // Codes the pictures from the first of the group that the buffer could not take on with a codec of
    // their own, more coarsely (or, taken back, as finely as at first), which starts from the level that the
    // groups before it leave, and carries on coding. Its pictures are held again, for a takeover coarser
    // still.
    EncodeStatus TakeOver(bool finishing) {
        const Takeover takeover{.start_bits = std::llround(buffer_->Level()),
                                .first_picture = released_pictures_,
                                .coarseness = takeovers_.Next()};
        CodecContext next =
            OpenContext(*context_->codec, settings_, settings_.slice_threads, first_pass_log_, &takeover);
        if (!next) return EncodeStatus::EncodeFailed;
        context_ = std::move(next);
        takeovers_.TakenOver();
        std::vector<Frame> held = std::move(held_);
        held_.clear();
        for (Frame& picture : held) {
            held_.push_back(std::move(picture));
            // The pictures of a group that this codec cannot keep either are coded by the next one.
            if (takeovers_.Due()) continue;
            if (const EncodeStatus status = Feed(held_.back().get()); status != EncodeStatus::Ok)
                return status;
        }
        return finishing && !takeovers_.Due() ? Feed(nullptr) : EncodeStatus::Ok;
    }

    // Codes `frame` on the coding thread where there is one, else here and now. A picture handed over while
    // the one before is still being coded waits for it, and the thread takes it as soon as that is done,
    // without waiting for the caller's thread.
    void Start(const AVFrame* frame) {
        handed_before_ = std::exchange(handed_, frame);
        if (!coder_.joinable()) {
            status_ = Code(frame);
            const std::scoped_lock lock(mutex_);
            Publish();
            return;
        }
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !waiting_; });
            if (busy_) {
                next_job_ = frame;
                waiting_ = true;
            } else {
                job_ = frame;
                busy_ = true;
            }
        }
        changed_.notify_all();
    }

    // Waits for the picture being coded and passes its packets to `sink`, and answers how coding it went.
    EncodeStatus Collect(const VideoPacketSink& sink) {
        const EncodeStatus status = Take(true);
        PassOn(sink);
        return status;
    }

    // Takes into `taken_` the packets of the pictures coded so far, once every picture handed over is
    // coded where `all`, and answers how coding them went.
    EncodeStatus Take(bool all) {
        std::unique_lock lock(mutex_);
        if (all) changed_.wait(lock, [this] { return !busy_ && !waiting_; });
        // Swapped, so that both keep the room that they have grown to.
        std::swap(ready_, taken_);
        std::swap(ready_bytes_, taken_bytes_);
        return std::exchange(status_, EncodeStatus::Ok);
    }

    // What the thread that codes released of a picture, to be taken. Under `mutex_`.
    void Publish() {
        ready_.insert(ready_.end(), coded_.begin(), coded_.end());
        ready_bytes_.insert(ready_bytes_.end(), coded_bytes_.begin(), coded_bytes_.end());
        coded_.clear();
        coded_bytes_.clear();
    }

    // Passes the packets that `Take` took to `sink`.
    void PassOn(const VideoPacketSink& sink) {
        std::size_t at = 0;
        for (const CodedPacket& packet : taken_) {
            sink({.bytes = std::span(taken_bytes_).subspan(at, packet.size), .intra = packet.intra});
            at += packet.size;
        }
        taken_.clear();
        taken_bytes_.clear();
    }

    void CodeOnThread(std::stop_token stop) {
        std::unique_lock lock(mutex_);
        for (;;) {
            // A picture handed over before the stop is still coded.
            if (!changed_.wait(lock, stop, [this] { return busy_; })) return;
            const AVFrame* frame = job_;
            lock.unlock();
            const EncodeStatus status = Code(frame);
            lock.lock();
            // The first failure stands until the caller hears it.
            if (status_ == EncodeStatus::Ok) status_ = status;
            Publish();
            // After a failure the picture waiting is not coded: the caller hears of the failure first.
            busy_ = waiting_ && status == EncodeStatus::Ok;
            if (busy_) job_ = next_job_;
            waiting_ = false;
            changed_.notify_all();
        }
    }

    VideoSettings settings_;
    std::vector<char> first_pass_log_;  ///< The codec reads it for as long as it codes.
    CodecContext context_;              ///< Only the thread that codes touches it: a takeover replaces it.
    Scaler converter_;
    std::vector<Frame> frames_;               ///< Each picture's frame, reused once the codec has let it go.
    const AVFrame* handed_ = nullptr;         ///< The frame last handed to the codec.
    const AVFrame* handed_before_ = nullptr;  ///< And the one before it.
    Packet packet_;
    MinimumRate minimum_;

    // The buffer as the groups released leave it, the group kept back, the pictures from its
    // first on, and which codec codes them.
    std::optional<DecoderBuffer> buffer_;
    MeanRate mean_;
    std::vector<CodedPacket> group_;
    std::vector<std::uint8_t> group_bytes_;
    std::vector<Frame> held_;
    std::int64_t released_pictures_ = 0;
    Takeovers takeovers_;
    std::string pass_log_;
    std::int64_t next_pts_ = 0;

    // What the codec releases of the picture being coded, held by the thread that codes; and how coding
    // went, under `mutex_`.
    std::vector<CodedPacket> coded_;
    std::vector<std::uint8_t> coded_bytes_;
    EncodeStatus status_ = EncodeStatus::Ok;
    /// Those of the pictures that have been coded, under `mutex_`, and what the caller's thread took of
    /// them to pass on to the sink.
    std::vector<CodedPacket> ready_;
    std::vector<std::uint8_t> ready_bytes_;
    std::vector<CodedPacket> taken_;
    std::vector<std::uint8_t> taken_bytes_;

    std::mutex mutex_;
    std::condition_variable_any changed_;  ///< Also woken by a request to stop the coding thread.
    const AVFrame* job_ = nullptr;
    bool busy_ = false;
    /// A picture handed over while `job_` is being coded, which the thread codes next.
    const AVFrame* next_job_ = nullptr;
    bool waiting_ = false;
    std::jthread coder_;  ///< Last, so that it starts once everything it uses is made, and stops first.
};

// Each value is rounded to the nearest: truncated, pictures of strong colours lose a dB or more before
// they are coded.
constexpr int kConversionFlags = SWS_BICUBIC | SWS_ACCURATE_RND;

Scaler MakeConverter(const VideoSettings& settings, AVPixelFormat from) {
    Scaler converter(sws_getContext(settings.width, settings.height, from, settings.width, settings.height,
                                    AV_PIX_FMT_YUV420P, kConversionFlags, nullptr, nullptr, nullptr));
    if (!converter) return converter;
    // Without its ranges the converter would code full-range pictures as they are, their darks and lights
    // beyond what a player shows.
    constexpr bool kFullRange = true, kLimitedRange = false;
    if (!ffmpeg::SetColourRanges(converter.get(), sws_getCoefficients(SWS_CS_ITU601), kFullRange,
                                 kLimitedRange))
        converter.reset();
    return converter;
}

}  // namespace

namespace {

const AVCodec* VideoCodecOf(const VideoSettings& settings) {
    return avcodec_find_encoder(settings.codec == VideoCodec::Mpeg1 ? AV_CODEC_ID_MPEG1VIDEO
                                                                    : AV_CODEC_ID_MPEG2VIDEO);
}

// The time code of a group that starts at `picture`, counted as the codec counts its own groups': in whole
// pictures of the rate rounded to the nearest, with none dropped.
std::string GroupTimecode(const VideoSettings& settings, std::int64_t picture) {
    const std::int64_t rate =
        (settings.rate.numerator + settings.rate.denominator / 2) / settings.rate.denominator;
    const std::int64_t seconds = picture / rate;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld:%02lld",
                  static_cast<long long>(seconds / 3600 % 24), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60), static_cast<long long>(picture % rate));
    return text;
}

// The coarsest code of MPEG-2's non-linear scale that the codec takes, a step of 88.
constexpr int kCoarsestNonLinearCode = 28;
// Quantiser matrices hold weights of 1 to 255; coefficients of the higher frequencies take the larger ones.
constexpr int kHeaviestWeight = 255;
constexpr int kMatrixSide = 8;

// A matrix whose weights rise from `base` by `slope` a step of frequency, as the standard's own intra matrix
// does, times `step`; in the order of the samples. The codec frees it with its context.
std::uint16_t* SteepMatrix(int base, int slope, int step) {
    auto* matrix = static_cast<std::uint16_t*>(av_malloc(sizeof(std::uint16_t) * kMatrixSide * kMatrixSide));
    if (!matrix) return nullptr;
    for (int row = 0; row < kMatrixSide; ++row) {
        for (int column = 0; column < kMatrixSide; ++column)
            matrix[row * kMatrixSide + column] =
                static_cast<std::uint16_t>(std::min(kHeaviestWeight, step * (base + slope * (row + column))));
    }
    return matrix;
}

// How a takeover's codec codes more coarsely than the one before it. The first weighs each coefficient's bits
// against its error (trellis), which drops those of grain that the coarsest quantiser keeps, as the codec
// first opened does where the settings ask it to; the next ones also take MPEG-2's non-linear quantiser
// scale, whose coarsest step is 112 where the linear one's is 62, and weight the coefficients by matrices
// twice as steep at each step, so that fine detail and grain cost fewer coefficients, down to little more
// than each block's mean.
bool SetCoarseness(AVCodecContext& context, const VideoSettings& settings, int coarseness) {
    if (coarseness < kWeighing && !settings.weigh_coefficients) return true;
    if (av_opt_set_int(&context, "trellis", 1, AV_OPT_SEARCH_CHILDREN) < 0) return false;
    const bool mpeg2 = settings.codec == VideoCodec::Mpeg2;
    if (mpeg2 && coarseness >= 2) {
        if (av_opt_set_int(&context, "non_linear_quant", 1, AV_OPT_SEARCH_CHILDREN) < 0) return false;
        context.qmax = kCoarsestNonLinearCode;
    }
    const int first_steep = mpeg2 ? 3 : 2;
    if (coarseness < first_steep) return true;
    const int step = 1 << (coarseness - first_steep + 1);
    constexpr int kIntraBase = 16, kIntraSlope = 4, kInterBase = 16, kInterSlope = 2;
    context.intra_matrix = SteepMatrix(kIntraBase, kIntraSlope, step);
    context.inter_matrix = SteepMatrix(kInterBase, kInterSlope, step);
    return context.intra_matrix && context.inter_matrix;
}

// `first_pass_log`, ending in a zero, must outlast the context of a second pass. A takeover's codec codes one
// pass from where it takes over.
CodecContext OpenContext(const AVCodec& codec, const VideoSettings& settings, int threads,
                         std::vector<char>& first_pass_log, const Takeover* takeover) {
    CodecContext context(avcodec_alloc_context3(&codec));
    if (!context) return context;
    VideoSettings rates = settings;
    if (!SetCoarseness(*context, settings, takeover ? takeover->coarseness : 0)) return {};
    if (takeover) {
        rates.start_bits = std::max<std::int64_t>(takeover->start_bits, 1);
        if (av_opt_set(context.get(), "gop_timecode",
                       GroupTimecode(settings, takeover->first_picture).c_str(), AV_OPT_SEARCH_CHILDREN) < 0)
            return {};
    }
    const CodingPass pass = takeover ? CodingPass::Single : settings.pass;
    context->width = settings.width;
    context->height = settings.height;
    context->framerate = {settings.rate.numerator, settings.rate.denominator};
    context->time_base = av_inv_q(context->framerate);
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->sample_aspect_ratio = SampleAspect(settings);
    context->thread_type = FF_THREAD_SLICE;
    context->thread_count = threads;
    SetRates(*context, rates);
    if (!SetSteadyQuality(*context, settings) || !SetStructure(*context, settings)) return {};
    if (pass == CodingPass::First) context->flags |= AV_CODEC_FLAG_PASS1;
    if (pass == CodingPass::Second) {
        context->flags |= AV_CODEC_FLAG_PASS2;
        context->stats_in = first_pass_log.data();
    }
    if (avcodec_open2(context.get(), &codec, nullptr) < 0) context.reset();
    return context;
}

// When the mean rate is beyond the reach of the pictures that the first pass saw, the codec's second pass
// refuses to open and then corrupts the heap, which aborts the process. So the second pass is first opened
// in a child process.
Probe SecondPassOpens(const AVCodec& codec, const VideoSettings& settings,
                      std::vector<char>& first_pass_log) {
    using namespace std::chrono_literals;
    return OpensInChild([&] { return static_cast<bool>(OpenContext(codec, settings, 1, first_pass_log)); },
                        30s);
}

}  // namespace

OpenedVideoEncoder OpenVideoEncoder(const VideoSettings& settings, PixelLayout layout) {
    ffmpeg::OwnLibraryLog();
    const AVCodec* codec = VideoCodecOf(settings);
    if (!codec) return {EncodeStatus::BadSettings};
    std::vector<char> first_pass_log(settings.first_pass_log.begin(), settings.first_pass_log.end());
    first_pass_log.push_back('\0');
    if (settings.pass == CodingPass::Second) {
        switch (SecondPassOpens(*codec, settings, first_pass_log)) {
            case Probe::Opens: break;
            case Probe::Refuses: return {EncodeStatus::RateOutOfReach};
            // The system has no room for a process: a verdict on the rate it is not.
            case Probe::NoChild: return {EncodeStatus::OutOfMemory};
        }
    }
    CodecContext context = OpenContext(*codec, settings, settings.slice_threads, first_pass_log);
    Frame frame(av_frame_alloc());
    Packet packet(av_packet_alloc());
    if (!frame || !packet) return {EncodeStatus::OutOfMemory};
    if (!context) return {EncodeStatus::BadSettings};

    if (!AllocatePicture(*frame, settings.width, settings.height)) return {EncodeStatus::OutOfMemory};
    // Planar pictures need no converter: they come as they are coded.
    Scaler converter;
    if (layout != PixelLayout::Yuv420) {
        converter =
            MakeConverter(settings, layout == PixelLayout::Bgr24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGR0);
        if (!converter) return {EncodeStatus::BadSettings};
    }

    return {EncodeStatus::Ok,
            std::make_unique<FfmpegVideoEncoder>(settings, std::move(first_pass_log), std::move(context),
                                                 std::move(converter), std::move(frame), std::move(packet))};
}

}  // namespace platform::encoding
