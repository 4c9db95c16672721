#include <cmath>
#include <mutex>

#include "core/errors/qk_x.h"
#include "macros/menus/motion/motion_menu_input_reader.h"
#include "macros/menus/motion/picture_copy.h"
#include "pixmap/win_pixmap.h"

// How the reader's grabbed buffers become the pictures in its queue, on the graph's streaming thread; how
// the graph is built is in motion_menu_input_graph.cpp, and how it plays in the reader's own file.

namespace MotionMenu {

namespace {

/// Serialises the grabber callbacks of every reader; a callback that waits for room gives it up meanwhile.
std::mutex grabber_lock;

}  // namespace

void MotionMenuInputReader::OnBuffer(double time, const std::uint8_t* buffer, std::int32_t length) {
    std::unique_lock lock(grabber_lock);
    // Nothing may be thrown into the graph's thread.
    try {
        OnGrabberSample(time, buffer, length, lock);
    } catch (...) {
        std::lock_guard state(mutex_);
        if (!failure_) failure_ = std::current_exception();
        changed_.notify_all();
    }
}

void MotionMenuInputReader::OnGrabberSample(double time, const std::uint8_t* buffer, std::int32_t length,
                                            std::unique_lock<std::mutex>& grabber) {
    const double base = seek_from_edit_start_ ? edit_start_ : source_start_;
    const double length_seconds = edit_end_ - base;
    double loop_offset = 0;
    {
        std::lock_guard lock(mutex_);
        loop_offset = static_cast<double>(GetCounter()) * length_seconds;
        if (RunStopToken().stop_requested()) {
            running_ = false;
            return;
        }
        if (!seek_from_edit_start_ && time >= edit_end_) {
            end_reached_ = true;
            changed_.notify_all();
            return;
        }
    }
    if (rate_mode_ == 0) {
        if (!seek_from_edit_start_ && time < edit_start_) return;
        QueueFrame(loop_offset + time, buffer, length, grabber);
        return;
    }
    // Sample times count from the source's start, wherever the graph was positioned.
    const double elapsed = time - base;
    double slot = elapsed * capture_rate_;
    if (rate_mode_ == 2) slot += capture_rate_ / source_rate_;
    const auto last_slot = static_cast<std::int64_t>(std::floor(slot + 0.5));
    while (true) {
        std::uint32_t slot_number = 0;
        {
            std::lock_guard lock(mutex_);
            if (RunStopToken().stop_requested() || static_cast<std::int64_t>(output_slot_) > last_slot)
                return;
            slot_number = output_slot_;
            const double slot_time = slot_number / capture_rate_;
            if (!seek_from_edit_start_ && elapsed < slot_time) {
                ++output_slot_;  // this slot gets no picture from this sample
                continue;
            }
        }
        QueueFrame(slot_number / capture_rate_ + loop_offset, buffer, length, grabber);
    }
}

std::unique_ptr<WinPIPixmap> MotionMenuInputReader::ScaledPicture(const std::uint8_t* buffer,
                                                                  std::int32_t length) const {
    const auto stride = static_cast<std::size_t>(WinPIPixmap::OwnStride(source_width_, 24));
    const std::size_t wanted = stride * static_cast<std::size_t>(source_height_);
    if (!buffer || length < 0 || static_cast<std::size_t>(length) < wanted)
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "A grabbed picture is smaller than its format");
    // The grabber's rows come bottom line first, as the wrapper reads them in place.
    WinPIPixmap source(kInBitmap, source_width_, source_height_, 24,
                       std::span(const_cast<std::uint8_t*>(buffer), wanted), true, true);
    auto scaled = std::make_unique<WinPIPixmap>(kInBitmap, output_width_, output_height_, 32);
    // A picture of the item's size only changes its depth, which goes row by row.
    if (!ScalesIdentically() || Crops() || !CopyPictureByLines(source, *scaled)) ScaleImage(source, *scaled);
    return scaled;
}

void MotionMenuInputReader::QueueFrame(double time, const std::uint8_t* buffer, std::int32_t length,
                                       std::unique_lock<std::mutex>& grabber) {
    {
        std::unique_lock lock(mutex_);
        // A seek holds the thread that takes the pictures until the graph has prerolled, which needs this
        // picture to pass the grabber: while it lasts the queue takes a picture more than it holds.
        const auto room = [&] { return queue_.size() < kQueueLength || repositioning_; };
        if (!room() && !RunStopToken().stop_requested()) {
            // Other readers' callbacks go on while this one waits for the compositor to take a picture.
            grabber.unlock();
            callback_waiting_ = true;
            changed_.notify_all();
            changed_.wait(lock, RunStopToken(), room);
            callback_waiting_ = false;
            changed_.notify_all();
            lock.unlock();
            grabber.lock();
            lock.lock();
        }
        if (RunStopToken().stop_requested()) {
            running_ = false;
            ++output_slot_;
            return;
        }
    }
    std::unique_ptr<WinPIPixmap> picture = ScaledPicture(buffer, length);
    {
        std::lock_guard lock(mutex_);
        if (!RunStopToken().stop_requested()) queue_.push_back({time, std::move(picture)});
        ++output_slot_;
    }
    changed_.notify_all();
}

}  // namespace MotionMenu
