#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "devices/mmc/features.h"
#include "devices/recorder/mt_fuji_recorder.h"
#include "devices/stream/break_rt_stream.h"
#include "output/targets/device_target.h"
#include "output/targets/real_time_target.h"
#include "output/targets/retry.h"

class sector_strip_rt_stream;

/// Records an image of 2,048-byte sectors on a disc in an MMC recorder: DVD-R, DVD-RW, DVD+R, DVD+RW,
/// DVD-RAM, CD-R or CD-RW. The build writes into a ring; the mover thread copies it through the break
/// stage, which switches the ADP_ID marking of a DVD-R on and off, and the filter, which stops at the end of
/// a disc that is too small, into the drive.
///
///     target.prepare(sizes);        // a usable disc, blank or made blank, in up to five attempts
///     target.preroll(false, speed); // write mode, time stamp, reserved track
///     write the image into target.get_stream();
///     target.end_of_image();        // drains the ring, closes the disc and ejects it
///
/// `update_target_info` may be called at any time; each call moves the drive panel's state by one step.
class MtFujiTarget : public RealTimeTarget,
                     public DeviceTarget,
                     public endOfTransferCallBack,
                     public dvd_break_callback {
public:
    static constexpr std::size_t kRingSize = 0x800000;

    MtFujiTarget(const Image::ImageSink& sink, const block_device::device& drive, DidedStatus* status,
                 std::size_t ring_size = kRingSize);
    ~MtFujiTarget() override;

    void update_target_info() override;
    void set_schedule(const Image::CopySchedule& schedule) override;
    void prepare(const ImageSizes& sizes) override;
    void preroll(bool test_write, std::uint32_t speed) override;
    rt_stream& get_stream() override { return *image_stream_; }
    void end_of_image() override;
    void abort() override;
    void unlock_and_unload() override;
    bool erase_disc() override;
    bool format_disc() override;
    bool eject_disc() override;
    void set_exclusive_access(bool exclusive) override;
    void wait_while_busy(std::uint32_t interval_ms, bool show_progress,
                         std::uint32_t estimated_seconds) override;

    virtual std::int32_t capacity_blocks();
    virtual bool has_test_write(const block_device::feature_set& features);
    virtual bool supports_test_write();
    virtual bool is_formattable(const block_device::feature_set& features);
    virtual bool supports_format();
    /// Returns when a disc is loaded and ready; throws `retry` for what needs the user.
    virtual void wait_for_disc();
    virtual void set_write_mode(bool track_at_once, bool test_write, bool buffer_underrun_free);
    virtual bool supports_buffer_underrun_free(block_device::feature_set& features);
    virtual void set_metadata_start(std::int64_t sectors) { metadata_start_ = sectors; }
    virtual void set_adp_sector_count(std::int64_t sectors) { adp_sector_count_ = sectors; }
    virtual bool adp_marking_armed() { return adp_marking_armed_; }
    /// A master target writes its mastering information here.
    virtual void write_master_info() {}

    /// The drive's name, which is its path here.
    std::string drive_name() const;

    void end_of_transfer() override { unlock_and_unload(); }
    void break_dance(dvd_break_rt_stream& stage) override;

    /// Why an attempt of `prepare` cannot go on.
    using retry = ::retry;

protected:
    bool is_unit_ready() override { return recorder().test_unit_ready() == 0; }

    block_device::mt_fuji_recorder& recorder();
    block_device::feature_set& features() { return *features_; }
    std::uint16_t current_profile() const { return features_->current_profile(); }

    std::int64_t image_blocks_ = 0;
    std::int64_t image_size_ = 0;
    std::int32_t sector_size_ = 0;
    std::atomic<bool> finished_ = false;

private:
    struct output_chain;
    struct panel_reading;

    // The steps of `update_target_info`, by the state that the panel showed.
    void await_disc(panel_reading& reading);
    void spin_up(panel_reading& reading);
    void identify_disc(panel_reading& reading);
    void read_disc_state(panel_reading& reading, std::uint16_t profile, block_device::targetMedia kind);

    void copy_speeds_in();
    void set_removal(bool prevent);
    void eject_as_asked();
    void erase_now(bool buffer_underrun_free);
    bool attempt_preparation();
    void check_write_protection();
    // The parts of an attempt.
    struct disc_survey;
    void survey_contents(disc_survey& disc);
    /// Of a disc that looks blank: whether it is, and how many blocks it has free.
    void survey_free_space(disc_survey& disc);
    /// Asks to write only as much of the image as a disc of `capacity` blocks holds, where it is smaller.
    void fit_image_to(std::int64_t capacity);
    /// Erases or formats the disc as it needs, where the user allows it; false after an erase.
    bool make_writable(disc_survey& disc);
    // The states of `wait_for_disc`, each of which chooses the next.
    struct disc_wait;
    void test_for_disc(disc_wait& wait);
    void wait_for_medium(disc_wait& wait);
    void ask_for_disc(disc_wait& wait);
    void load_disc(disc_wait& wait);
    void ask_for_other_disc(disc_wait& wait);
    void open_tray_if_it_opens();
    void close_tray_if_it_closes();
    void begin_cycle();
    void end_cycle();
    bool dvd_r_marking() const;
    void ask(const DidedMessage& message, std::int32_t code = 0);

    // Status helpers; a target without a status shows nothing.
    void set_status_text(const DidedMessage& message) { SetStatusMessage(message); }
    void clear_status_progress();
    void run_down();
    /// Whether the disc holds anything of this recording: a reservation or a write.
    bool disc_touched() const;
    void close_after_abort();

    std::shared_ptr<output_chain> chain_;
    std::unique_ptr<block_device::feature_set> features_;
    std::int64_t metadata_start_ = 0;
    std::int64_t adp_sector_count_ = 0;
    bool adp_id_set_ = false;
    std::unique_ptr<sector_strip_rt_stream> strip_stage_;
    bool removal_prevented_ = false;
    bool reserve_pending_ = true;
    /// Whether this recording has reserved a track on the disc, which from then on is no longer blank.
    bool track_reserved_ = false;
    bool test_write_ = false;
    bool adp_marking_armed_ = true;
    std::int32_t spin_up_countdown_ = 0;
    rt_stream* image_stream_ = nullptr;
    std::FILE* cycle_log_ = nullptr;
};
