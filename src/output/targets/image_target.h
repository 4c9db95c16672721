#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/errors/dided_message.h"
#include "model/image/image_sink.h"
#include "output/targets/copy_schedule.h"

class DidedStatus;
class rt_stream;

/// The sizes, in bytes, of the image that a target is to receive.
struct ImageSizes {
    std::uint64_t total = 0;
    std::uint64_t first_layer = 0;  ///< 0 for a disc of one layer.
    std::uint32_t sector = 0;
};

/// Delivers one copy of a disc image to one destination:
///
///     target.set_schedule(schedule);
///     target.prepare(sizes);
///     target.preroll(false, speed);
///     Write(target.get_stream());
///     target.end_of_image();  // or abort()
///
/// All calls come from the thread that runs the build.
class ImageTarget {
public:
    /// `status` may be null.
    ImageTarget(const Image::ImageSink& sink, DidedStatus* status);
    ImageTarget(const ImageTarget&) = delete;
    ImageTarget& operator=(const ImageTarget&) = delete;
    virtual ~ImageTarget();

    /// How the build writes its copies; given before `prepare`.
    virtual void set_schedule(const Image::CopySchedule& schedule) { schedule_ = schedule; }
    /// Makes sure that the destination can take the image.
    virtual void prepare(const ImageSizes& sizes) = 0;
    virtual void preroll(bool test_write, std::uint32_t speed) = 0;
    /// Takes the whole image, in order.
    virtual rt_stream& get_stream() = 0;
    /// Returns once the destination has every byte.
    virtual void end_of_image() = 0;
    virtual void abort() {}
    /// Once the image has ended, the bytes that the destination received, where they are not the image's:
    /// a target that records the file set in a form of its own knows them only then.
    virtual std::optional<std::uint64_t> recorded_bytes() const { return std::nullopt; }

    // What only a drive can do. The answers tell whether it was done.

    /// Refreshes the sink's device information.
    virtual void update_target_info() {}
    virtual void set_exclusive_access(bool /*exclusive*/) {}
    virtual void unlock_and_unload() {}
    virtual bool erase_disc() { return false; }
    virtual bool format_disc() { return false; }
    virtual bool eject_disc() { return false; }
    virtual void wait_while_busy(std::uint32_t /*poll_ms*/, bool /*show_progress*/,
                                 std::uint32_t /*estimated_seconds*/) {}

    // Passed on to the status, if there is one.

    virtual void SetCurrentPosition(std::int64_t position);
    virtual void SetStatusMessage(const DidedMessage& message);
    virtual void SetStatusMessage(const std::string& text);
    virtual void ThrowIfCancelling();
    /// The status thread runs for as long as the estimate is not 0.
    void SetTotalEstimatedTime(std::int64_t milliseconds);

    // That thread refreshes the host's display once a second, while the build's thread waits for a drive.
    void StartStatusThread();
    void StopStatusThread();

protected:
    const Image::ImageSink& sink() const { return sink_; }
    DidedStatus* status() const { return status_; }
    const Image::CopySchedule& schedule() const { return schedule_; }

private:
    class StatusThread;

    DidedStatus* const status_;
    const Image::ImageSink sink_;
    Image::CopySchedule schedule_;
    std::unique_ptr<StatusThread> status_thread_;
};
