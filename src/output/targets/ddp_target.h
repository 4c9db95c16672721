#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "devices/stream/break_rt_stream.h"
#include "output/ddp/tape_device.h"
#include "output/targets/device_target.h"
#include "output/targets/real_time_target.h"

class DDP_DVD_TapeDescriptor;
class DVD_DDPPackage;
class device_rt_stream;

/// Told when the image on its way to a tape reaches the end of the first layer.
class layerBreakCallBack {
public:
    virtual ~layerBreakCallBack() = default;
    virtual void layer_break_notification() {}
};

/// The end of a DDP target's chain: the image in blocks of the tape's block length. A transfer that reaches
/// the layer break is cut there, and the callback changes the tape between the two parts. The block size is
/// the tape's block length, so that the last block of the image is padded with zeros.
class ddp_tape_rt_stream : public break_split_rt_stream {
public:
    explicit ddp_tape_rt_stream(tape_device& tape);
    ~ddp_tape_rt_stream() override;

    /// 0 for none.
    void set_layer_break_position(std::int64_t position) { break_ = position; }
    std::int64_t get_layer_break_position() const { return break_; }
    void set_layer_break_callback(layerBreakCallBack* callback) { callback_ = callback; }

    std::int64_t get_aux_size() override;

protected:
    std::int64_t break_position() const override { return callback_ ? break_ : 0; }
    void on_break() override { callback_->layer_break_notification(); }

private:
    std::unique_ptr<device_rt_stream> device_stream_;
    std::int64_t break_ = 0;
    layerBreakCallBack* callback_ = nullptr;
};

/// Writes a DVD master as a DDP set on ANSI-labelled tapes: the identifier file, the lead-in control file and
/// the main image file. A two-layer image whose first layer ends a tape goes on to a second tape, which gets
/// its own volume label and files. The image reaches the tape from the ring on the target's mover thread; the
/// change of tape runs there too.
class DDPTarget : public RealTimeTarget, public DeviceTarget, public layerBreakCallBack {
public:
    /// The package must outlive the target; `ring_size` is to hold whole blocks of 16 sectors.
    DDPTarget(const Image::ImageSink& sink, DVD_DDPPackage* package, const block_device::device& drive,
              DidedStatus* status, std::size_t ring_size);
    ~DDPTarget() override;

    /// The tape drive and its tape, as the host sees them.
    void update_target_info() override;
    /// Waits for a tape.
    void prepare(const ImageSizes& sizes) override;
    /// Writes the volume label, the identifier and lead-in control files, and the header of the main file.
    void preroll(bool test_write, std::uint32_t speed) override;
    /// Ends the main file when one is open, then rewinds and unloads the tape.
    void unlock_and_unload() override;
    void end_of_image() override;
    /// Changes to the second tape.
    void layer_break_notification() override;

    tape_device& tape() { return *tape_; }

private:
    void write_volume_label();
    void write_identifier_file();
    void write_leadin_control_file();
    void start_image_file();
    void finish_image_file();
    void write_file_header(const std::string& name, std::uint32_t block_length, std::uint32_t record_length);
    void write_file_trailer(const std::string& name, std::uint32_t block_length, std::uint32_t record_length,
                            std::uint32_t blocks);
    void write_record(std::span<const std::uint8_t> record);
    bool second_tape_of_opposite_set() const;
    bool high_level() const;
    std::string main_file_name() const;

    DVD_DDPPackage* package_;
    DDP_DVD_TapeDescriptor* layer_;
    std::unique_ptr<tape_device> tape_;
    std::unique_ptr<ansi_device> labels_;
    ref_ptr<ddp_tape_rt_stream> tape_stream_;
    std::uint16_t file_sequence_ = 1;
    std::uint64_t image_size_ = 0;
    std::uint64_t first_layer_size_ = 0;
    std::size_t ring_size_;
    std::int32_t sector_size_ = 0;
    bool image_file_open_ = false;
};

/// Prints `bytes` under `title` as lines of 16 bytes: the offset, the bytes in hexadecimal and as text.
void DumpHex(const char* title, std::span<const std::uint8_t> bytes);
