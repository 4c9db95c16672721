#include <algorithm>
#include <cmath>

#include "core/errors/qk_x.h"
#include "decoders/graph/status.h"
#include "pipes/planar_picture.h"
#include "pixmap/win_pixmap.h"
#include "platform/encoding/picture_scaler.h"
#include "platform/media/stream_facts.h"
#include "transcode/readers/ds_grabber_frame_reader.h"

// How the reader's grabbed buffers become the pictures of its frames: the streaming thread gives each buffer
// its frames, and the scaling threads make their pictures.

namespace DidedPipes {

namespace {

/// The scaler reads and writes packed pixels in blocks of this many bytes.
constexpr std::size_t kScalerBlock = 64;
/// A picture half way between two frames goes to the later one. Containers store times to the millisecond
/// or in units that the frame rate does not divide, so such a picture may lie a little before half way: so
/// near, in frames, it goes to the later frame too, and a film's repeated frames keep an even cadence.
constexpr double kHalfwayTolerance = 0.02;
/// A source that brings no more pictures than there are frames has each of them shown: where one would
/// take the frame of the picture before it, so that that one showed on none, and lies this near to half way
/// to the next frame, in frames, it goes to the next. A clock stamped to the millisecond puts the pictures
/// of a camera's 30 a second either side of half way as they drift against 29.97 frames.
constexpr double kNearlyHalfway = 0.1;
/// A source within this share of the frames' rate brings no more pictures.
constexpr double kSameRate = 0.01;
// A clock that jumps beyond a lost signal's gap, or back, has started afresh, as where two recordings were
// joined: the pictures after it follow on, as the stream's index has them.
using platform::media::kLeastClockStepBack;
using platform::media::kLongestClockGap;

/// The median rows are built in blocks of this many bytes, which the compiler makes into a few vector
/// operations, and what is left of a row in blocks of one vector's bytes.
constexpr std::size_t kMedianBlock = 64;
constexpr std::size_t kMedianVector = 16;

/// `MedianRow` over `bytes` bytes of rows that do not overlap.
inline void MedianBytes(const std::uint8_t* __restrict upper, const std::uint8_t* __restrict lower,
                        const std::uint8_t* __restrict other, std::uint8_t* __restrict out,
                        std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        const std::uint8_t low = std::min(upper[i], lower[i]), high = std::max(upper[i], lower[i]);
        out[i] = std::min(std::max(other[i], low), high);
    }
}

/// A row that the field lacks: each byte the median of the field's bytes above and below and of the other
/// field's own, so that what stood still between the fields keeps its every row, and what moved takes the
/// field's rows without combing.
void MedianRow(const std::uint8_t* upper, const std::uint8_t* lower, const std::uint8_t* other,
               std::uint8_t* out, std::size_t bytes) {
    std::size_t done = 0;
    for (; done + kMedianBlock <= bytes; done += kMedianBlock)
        MedianBytes(upper + done, lower + done, other + done, out + done, kMedianBlock);
    for (; done + kMedianVector <= bytes; done += kMedianVector)
        MedianBytes(upper + done, lower + done, other + done, out + done, kMedianVector);
    MedianBytes(upper + done, lower + done, other + done, out + done, bytes - done);
}

}  // namespace

std::size_t DSGrabberFrameReaderFilterSync::FramesInHand() const {
    std::size_t frames = queue_.size();
    for (const PendingPicture& pending : pending_) frames += pending.frames;
    return frames;
}

std::unique_ptr<WinPIPixmap> DSGrabberFrameReaderFilterSync::PictureOf(const std::uint8_t* bytes,
                                                                       std::int32_t length,
                                                                       Scaling& scaling) const {
    const std::size_t row_bytes = (static_cast<std::size_t>(buffer_.width) * 3 + 3) & ~std::size_t{3};
    const std::size_t wanted = row_bytes * static_cast<std::size_t>(buffer_.height);
    if (!bytes || length < 0 || static_cast<std::size_t>(length) < wanted) {
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "A grabbed picture is smaller than its format");
    }
    // A negative height makes the pixmap keep its rows top first, as the buffer has them.
    if (decoded_at_output_size_) {
        return std::make_unique<WinPIPixmap>(buffer_.width,
                                             buffer_.top_row_first ? -buffer_.height : buffer_.height, depth_,
                                             std::span(bytes, wanted));
    }

    // The rows of the buffer that are kept, from the top.
    const std::int32_t first_line = Crops() ? GetCropFirstRow() : 0;
    const std::int32_t lines = Crops() ? GetCropEndRow() - GetCropFirstRow() : buffer_.height;
    const auto step = static_cast<std::ptrdiff_t>(row_bytes);
    const std::uint8_t* top = buffer_.top_row_first ? bytes : bytes + (buffer_.height - 1) * step;
    const platform::encoding::PictureRows from{
        const_cast<std::uint8_t*>(top) + (buffer_.top_row_first ? step : -step) * first_line,
        buffer_.top_row_first ? step : -step, buffer_.width, lines, depth_};

    // The scaler writes whole blocks, which would spill past a row's end: it writes rows of its own.
    const auto used = static_cast<std::size_t>(GetOutputWidth()) * static_cast<std::size_t>(depth_ / 8);
    const std::size_t block_row = (used + kScalerBlock) / kScalerBlock * kScalerBlock + kScalerBlock;
    scaling.rows.resize(block_row * static_cast<std::size_t>(GetOutputHeight()) + kScalerBlock);
    const platform::encoding::PictureRows to{scaling.rows.data(), static_cast<std::ptrdiff_t>(block_row),
                                             GetOutputWidth(), GetOutputHeight(), depth_};
    std::unique_ptr<platform::encoding::PictureScaler>& scaler = scaling.scaler;
    if (!scaler) {
        constexpr int kThreads = 1;
        platform::encoding::OpenedPictureScaler opened = platform::encoding::OpenPictureScaler(
            from.width, from.height, to.width, to.height, depth_, kThreads);
        if (opened.status != platform::encoding::EncodeStatus::Ok)
            QK_X::ThrowQKErr(QK_X::kAssertionCode, "A grabbed picture cannot be scaled");
        scaler = std::move(opened.scaler);
    }
    if (scaler->Scale(from, to) != platform::encoding::EncodeStatus::Ok)
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "A grabbed picture cannot be scaled");
    auto picture = std::make_unique<WinPIPixmap>(GetOutputWidth(), -GetOutputHeight(), depth_);
    for (std::int32_t line = 0; line < GetOutputHeight(); ++line)
        std::copy_n(scaling.rows.data() + block_row * static_cast<std::size_t>(line), used,
                    picture->GetScanLine(line));
    return picture;
}

std::unique_ptr<PlanarPicture> DSGrabberFrameReaderFilterSync::AdoptedPlanarPicture(
    PendingPicture pending, const PiSize& size) const {
    if (pending.length < 0 ||
        static_cast<std::size_t>(pending.length) < PlanarPicture::Bytes(size.width, size.height))
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "A grabbed picture is smaller than its format");
    // No other frame or picture refers to the bytes any more.
    std::vector<std::uint8_t>& bytes = *std::const_pointer_cast<std::vector<std::uint8_t>>(pending.bytes);
    return std::make_unique<PlanarPicture>(size.width, size.height, std::move(bytes));
}

bool DSGrabberFrameReaderFilterSync::PlacesOnArrival() const {
    if (!buffer_.planar || !decoded_at_output_size_ || !planar_frame_ || separates_fields_) return false;
    const PlanarFrame& frame = *planar_frame_;
    if (frame.placement.width != buffer_.width || frame.placement.height != buffer_.height) return false;
    // A field's row at the picture's top or bottom edge is drawn from the picture's own rows; on the frame
    // the band's would take their place.
    return field_order_ == FieldOrder::Progressive ||
           (frame.placement.y == 0 && frame.placement.height == frame.size.height);
}

std::unique_ptr<PlanarPicture> DSGrabberFrameReaderFilterSync::PlacedBufferPicture(PendingPicture pending,
                                                                                   Scaling& scaling) const {
    const PiSize size = planar_frame_->size;
    if (pending.rows == Rows::Whole && pending.bytes.use_count() == 1)
        return AdoptedPlanarPicture(std::move(pending), size);
    const std::uint8_t* bytes = pending.bytes->data();
    if (pending.rows != Rows::Whole) {
        PlanarFieldOf(bytes, pending.length, size, pending.rows == Rows::TopField, scaling.field);
        bytes = scaling.field.data();
    }
    return std::make_unique<PlanarPicture>(size.width, size.height,
                                           std::span(bytes, PlanarPicture::Bytes(size.width, size.height)));
}

std::unique_ptr<PlanarPicture> DSGrabberFrameReaderFilterSync::PlanarPictureOf(const std::uint8_t* bytes,
                                                                               std::int32_t length,
                                                                               Scaling& scaling) const {
    const std::size_t wanted = PlanarPicture::Bytes(buffer_.width, buffer_.height);
    if (!bytes || length < 0 || static_cast<std::size_t>(length) < wanted)
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "A grabbed picture is smaller than its format");
    if (decoded_at_output_size_) {
        if (!planar_frame_)
            return std::make_unique<PlanarPicture>(buffer_.width, buffer_.height, std::span(bytes, wanted));
        return PlacedPlanarPicture(PlanarPicture::RowsOf(buffer_.width, buffer_.height, bytes));
    }

    // The planes of the buffer, from the rows that are kept; a colour row spans two luma rows.
    const std::int32_t first_line = Crops() ? GetCropFirstRow() : 0;
    const std::int32_t lines = Crops() ? GetCropEndRow() - GetCropFirstRow() : buffer_.height;
    const auto luma_step = static_cast<std::ptrdiff_t>(buffer_.width);
    const std::ptrdiff_t chroma_step = luma_step / 2;
    const std::size_t luma =
        static_cast<std::size_t>(buffer_.width) * static_cast<std::size_t>(buffer_.height);
    auto* base = const_cast<std::uint8_t*>(bytes);
    const platform::encoding::PictureRows from{
        .top_row = base + luma_step * first_line,
        .row_step = luma_step,
        .width = buffer_.width,
        .height = lines,
        .depth = platform::encoding::kPlanarDepth,
        .chroma_rows = {base + luma + chroma_step * (first_line / 2),
                        base + luma + luma / 4 + chroma_step * (first_line / 2)},
        .chroma_step = chroma_step};

    // The scaler writes whole blocks, which would spill past a row's end: it writes planes of its own.
    const std::int32_t width = GetOutputWidth(), height = GetOutputHeight();
    const std::size_t block_row =
        (std::size_t(width) + kScalerBlock) / kScalerBlock * kScalerBlock + kScalerBlock;
    const std::size_t luma_bytes = block_row * std::size_t(height);
    scaling.rows.resize(luma_bytes + block_row * std::size_t(height / 2) + kScalerBlock);
    std::uint8_t* rows = scaling.rows.data();
    const platform::encoding::PictureRows to{
        .top_row = rows,
        .row_step = static_cast<std::ptrdiff_t>(block_row),
        .width = width,
        .height = height,
        .depth = platform::encoding::kPlanarDepth,
        // Each colour row holds half a luma row: the two planes share the rows below the luma.
        .chroma_rows = {rows + luma_bytes, rows + luma_bytes + block_row / 2},
        .chroma_step = static_cast<std::ptrdiff_t>(block_row)};
    std::unique_ptr<platform::encoding::PictureScaler>& scaler = scaling.scaler;
    if (!scaler) {
        constexpr int kThreads = 1;
        platform::encoding::OpenedPictureScaler opened = platform::encoding::OpenPictureScaler(
            from.width, from.height, to.width, to.height, platform::encoding::kPlanarDepth, kThreads);
        if (opened.status != platform::encoding::EncodeStatus::Ok)
            QK_X::ThrowQKErr(QK_X::kAssertionCode, "A grabbed picture cannot be scaled");
        scaler = std::move(opened.scaler);
    }
    if (scaler->Scale(from, to) != platform::encoding::EncodeStatus::Ok)
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "A grabbed picture cannot be scaled");
    PlanarPicture::Rows scaled{.width = width, .height = height};
    for (int plane = 0; plane < PlanarPicture::kPlanes; ++plane) {
        scaled.top[plane] = plane == 0 ? to.top_row : to.chroma_rows[plane - 1];
        scaled.step[plane] = plane == 0 ? to.row_step : to.chroma_step;
    }
    return PlacedPlanarPicture(scaled);
}

std::unique_ptr<PlanarPicture> DSGrabberFrameReaderFilterSync::PlacedPlanarPicture(
    const PlanarPicture::Rows& rows) const {
    if (!planar_frame_ || planar_frame_->placement.width != rows.width ||
        planar_frame_->placement.height != rows.height)
        return std::make_unique<PlanarPicture>(rows.width, rows.height, rows);
    const PlanarFrame& frame = *planar_frame_;
    return std::make_unique<PlanarPicture>(frame.size.width, frame.size.height, rows, frame.placement.x,
                                           frame.placement.y);
}

void DSGrabberFrameReaderFilterSync::OnBuffer(double time, const std::uint8_t* bytes, std::int32_t length) {
    {
        std::lock_guard lock(mutex_);
        ++pictures_received_;
        if (measuring_ && measured_times_.size() < kMeasuredPictures) {
            measured_times_.push_back(time);
            changed_.notify_all();
        }
        if (RunStopToken().stop_requested()) return;
    }
    FollowClockJumps(time);
    if (places_on_arrival_ && bytes &&
        static_cast<std::size_t>(std::max(length, 0)) >=
            PlanarPicture::Bytes(buffer_.width, buffer_.height)) {
        const PlanarFrame& frame = *planar_frame_;
        auto placed = std::make_shared<std::vector<std::uint8_t>>();
        PlanarPicture::Place(frame.size.width, frame.size.height,
                             PlanarPicture::RowsOf(buffer_.width, buffer_.height, bytes), frame.placement.x,
                             frame.placement.y, *placed);
        const auto placed_length = static_cast<std::int32_t>(placed->size());
        PlacePicture(time, std::move(placed), placed_length, Rows::Whole, true);
        return;
    }
    // The scaling thread makes the pictures, so that the streaming thread can decode the next one meanwhile.
    // With a block to spare behind the last row, which the scaler may read past.
    // Copied, not cleared and then copied: only the spare block is zeroed.
    auto copy = std::make_shared<std::vector<std::uint8_t>>();
    const std::size_t kept = bytes ? static_cast<std::size_t>(std::max(length, 0)) : 0;
    copy->reserve(static_cast<std::size_t>(std::max(length, 0)) + kScalerBlock);
    copy->assign(bytes, bytes + kept);
    copy->resize(static_cast<std::size_t>(std::max(length, 0)) + kScalerBlock);
    if (separates_fields_ && field_order_ != FieldOrder::Progressive && bytes && length > 0) {
        // The second field was shot half a picture after the first.
        const double field_time = source_rate_ > 0 ? 0.5 / source_rate_ : 1 / capture_rate_;
        const bool top_first = field_order_ == FieldOrder::TopFirst;
        if (!PlacePicture(time, copy, length, top_first ? Rows::TopField : Rows::BottomField)) return;
        PlacePicture(time + field_time, std::move(copy), length,
                     top_first ? Rows::BottomField : Rows::TopField);
        return;
    }
    PlacePicture(time, std::move(copy), bytes ? length : 0, Rows::Whole);
}

void DSGrabberFrameReaderFilterSync::FollowClockJumps(double time) {
    const double picture = 1 / (source_rate_ > 0 ? source_rate_ : capture_rate_);
    if (last_picture_time_) {
        const double step = time - *last_picture_time_;
        if (step > kLongestClockGap || step < -kLeastClockStepBack * picture)
            sample_time_base_ += step - picture;
    }
    last_picture_time_ = time;
}

bool DSGrabberFrameReaderFilterSync::PlacePicture(double time,
                                                  std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                                  std::int32_t length, Rows rows, bool placed) {
    // Source time maps to frame time once, from the edit start that the sound is cut at too.
    const double position = (time - sample_time_base_) * capture_rate_;
    auto target = static_cast<std::int64_t>(std::floor(position + 0.5 + kHalfwayTolerance));
    const double pictures_rate = separates_fields_ ? 2 * source_rate_ : source_rate_;
    const bool no_faster = pictures_rate > 0 && pictures_rate <= capture_rate_ * (1 + kSameRate);
    // A frame shows the last picture presented by its time, so a picture waits for the next to know how many
    // frames it lasts. Of several for one frame, the last is shown.
    std::unique_lock lock(mutex_);
    const auto first_free = static_cast<std::int64_t>(frames_added_);
    if (no_faster && held_ && target <= first_free &&
        position + 0.5 + kHalfwayTolerance + kNearlyHalfway >= double(first_free + 1))
        target = first_free + 1;
    if (held_ && !AddHeldPicture(lock, target, true)) return false;
    held_ = HeldPicture{target, std::move(bytes), length, rows, placed};
    return true;
}

void DSGrabberFrameReaderFilterSync::FieldOf(const std::uint8_t* bytes, std::int32_t length, bool top,
                                             std::vector<std::uint8_t>& field) const {
    const std::size_t row_bytes = (static_cast<std::size_t>(buffer_.width) * 3 + 3) & ~std::size_t{3};
    const std::int32_t height = buffer_.height;
    field.resize(static_cast<std::size_t>(length) + kScalerBlock);
    if (height <= 0 || static_cast<std::size_t>(length) < row_bytes * static_cast<std::size_t>(height)) {
        std::copy_n(bytes, length, field.begin());
        return;
    }
    // Row `line` of the picture, counted from its top, in the buffer's own order.
    const auto offset = [&](std::int32_t line) {
        return row_bytes * static_cast<std::size_t>(buffer_.top_row_first ? line : height - 1 - line);
    };
    const std::int32_t parity = top ? 0 : 1;
    for (std::int32_t line = 0; line < height; ++line) {
        std::uint8_t* out = field.data() + offset(line);
        if ((line & 1) == parity) {
            std::copy_n(bytes + offset(line), row_bytes, out);
            continue;
        }
        // The field's rows nearest above and below; at an edge, its one row there.
        const std::int32_t above = line > 0 ? line - 1 : line + 1;
        const std::int32_t below = line + 1 < height ? line + 1 : above;
        MedianRow(bytes + offset(std::min(above, height - 1)), bytes + offset(below), bytes + offset(line),
                  out, row_bytes);
    }
}

void DSGrabberFrameReaderFilterSync::PlanarFieldOf(const std::uint8_t* bytes, std::int32_t length,
                                                   const PiSize& size, bool top,
                                                   std::vector<std::uint8_t>& field) const {
    field.resize(static_cast<std::size_t>(length) + kScalerBlock);
    if (static_cast<std::size_t>(length) < PlanarPicture::Bytes(size.width, size.height)) {
        std::copy_n(bytes, length, field.begin());
        return;
    }
    // A colour row of interlaced 4:2:0 lies in the field of its own parity, as a luma row does.
    const std::size_t luma = std::size_t(size.width) * std::size_t(size.height);
    const std::size_t starts[] = {0, luma, luma + luma / 4};
    const std::int32_t parity = top ? 0 : 1;
    // Every byte up to the next row that is built is the buffer's own: copied once.
    std::size_t copied = 0;
    for (int plane = 0; plane < PlanarPicture::kPlanes; ++plane) {
        const std::int32_t width = plane == 0 ? size.width : size.width / 2;
        const std::int32_t height = plane == 0 ? size.height : size.height / 2;
        const auto row = [&](std::int32_t line) {
            return std::size_t(width) * std::size_t(line) + starts[plane];
        };
        for (std::int32_t line = 1 - parity; line < height; line += 2) {
            std::copy(bytes + copied, bytes + row(line), field.data() + copied);
            // The field's rows nearest above and below; at an edge, its one row there.
            const std::int32_t above = line > 0 ? line - 1 : line + 1;
            const std::int32_t below = line + 1 < height ? line + 1 : above;
            MedianRow(bytes + row(std::min(above, height - 1)), bytes + row(below), bytes + row(line),
                      field.data() + row(line), std::size_t(width));
            copied = row(line) + std::size_t(width);
        }
    }
    std::copy(bytes + copied, bytes + length, field.data() + copied);
}

bool DSGrabberFrameReaderFilterSync::AddHeldPicture(std::unique_lock<std::mutex>& lock, std::int64_t end,
                                                    bool wait) {
    // Each frame of a repeated picture gets one of its own from the same bytes.
    while (static_cast<std::int64_t>(frames_added_) < end) {
        const std::stop_token stop = RunStopToken();
        if (wait) changed_.wait(lock, stop, [&] { return FramesInHand() < kFullLevel; });
        if (stop.stop_requested()) return false;
        // The frames before the first picture, where the sound starts first, show its first field alone: the
        // whole interlaced frame again would play its later field before its earlier one.
        const bool leads = static_cast<std::int64_t>(frames_added_) < held_->frame;
        const Rows rows = leads && held_->rows == Rows::Whole && field_order_ != FieldOrder::Progressive
                              ? (field_order_ == FieldOrder::TopFirst ? Rows::TopField : Rows::BottomField)
                              : held_->rows;
        // A planar picture that the frame before shows too, and that is yet to be made, is made once for
        // both: the frames share its bytes.
        if (PendingPicture* last = pending_.empty() ? nullptr : &pending_.back();
            buffer_.planar && last && last->bytes == held_->bytes && last->rows == rows &&
            last->frame + last->frames == frames_added_) {
            ++last->frames;
        } else {
            pending_.push_back({frames_added_, 1, held_->bytes, held_->length, rows, held_->placed});
            pending_added_.notify_one();
        }
        ++frames_added_;
        changed_.notify_all();
    }
    return true;
}

void DSGrabberFrameReaderFilterSync::MakePicture(PendingPicture& next, Scaling& scaling,
                                                 TimedPicture& made) const {
    if (next.placed) {
        made.planar = PlacedBufferPicture(std::move(next), scaling);
        return;
    }
    const std::uint8_t* bytes = next.bytes->data();
    if (next.rows != Rows::Whole) {
        const bool top = next.rows == Rows::TopField;
        if (buffer_.planar) {
            PlanarFieldOf(bytes, next.length, PiSize(buffer_.width, buffer_.height), top, scaling.field);
        } else {
            FieldOf(bytes, next.length, top, scaling.field);
        }
        bytes = scaling.field.data();
    }
    if (buffer_.planar && next.rows == Rows::Whole && decoded_at_output_size_ &&
        next.bytes.use_count() == 1) {
        // The picture of one frame only, as the frame has it: its bytes become the frame's.
        made.planar = AdoptedPlanarPicture(std::move(next), PiSize(buffer_.width, buffer_.height));
    } else if (buffer_.planar) {
        made.planar = PlanarPictureOf(bytes, next.length, scaling);
    } else {
        made.picture = PictureOf(bytes, next.length, scaling);
    }
}

void DSGrabberFrameReaderFilterSync::ScalePictures(std::stop_token stop) {
    Scaling scaling;
    std::unique_lock lock(mutex_);
    while (true) {
        pending_added_.wait(lock, stop, [&] { return !pending_.empty(); });
        if (stop.stop_requested()) return;
        PendingPicture next = std::move(pending_.front());
        pending_.pop_front();
        ++scaling_;
        lock.unlock();
        TimedPicture made{.time = FrameTime(next.frame)};
        bool failed = false;
        try {
            MakePicture(next, scaling, made);
        } catch (const std::exception&) {
            failed = true;
        }
        lock.lock();
        frame_queued_.wait(lock, stop, [&] { return frames_queued_ == next.frame; });
        --scaling_;
        if (stop.stop_requested()) return;
        if (failed) {
            if (!failure_) failure_ = DirectShow::kFail;
        } else {
            queue_.push_back(std::move(made));
            // Only planar pictures are shown again: each copy shares the bytes of the first.
            const PlanarPicture* shown = queue_.back().planar.get();
            for (std::uint32_t again = 1; shown && again < next.frames; ++again) {
                queue_.push_back({.time = FrameTime(next.frame + again),
                                  .planar = std::make_unique<PlanarPicture>(*shown)});
            }
        }
        frames_queued_ += next.frames;
        frame_queued_.notify_all();
        changed_.notify_all();
    }
}

}  // namespace DidedPipes
