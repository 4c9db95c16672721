#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "devices/recording/cdx_device_manager.h"
#include "output/targets/file_set/file_set_target.h"

class Padus_rt_stream;
class offset_rt_stream;

namespace block_device::recording {
class CdxDriveJob;
class CdxRecordingJob;
struct CdxDiscLayout;
struct CdxTransferBuffer;
}  // namespace block_device::recording

/// Records the built image on a CD through the recording layer, as one data track: 150 zero blocks of
/// pregap, the image, and two zero blocks of run-out. It finds the layer's device of the sink's drive,
/// reports the drive and its disc into the sink's device information, erases a rewritable disc that is not
/// blank, closes the recording and ejects the disc, and keeps other programs away from the drive while the
/// build holds it.
///
///     target.set_exclusive_access(true);
///     target.prepare(sizes);          // a disc that is blank, or made blank; else `retry`
///     target.preroll(false, speed);   // the layout, the write begun, the pregap written
///     write the image into target.get_stream();
///     target.end_of_image();          // run-out, closing, eject
///
/// No job is open between operations but from `preroll` to the end of the recording.
class PadusTarget : public FileSetTarget {
public:
    /// DVD error -27801 "Init failure" when the layer has no device at the drive's bus and target.
    PadusTarget(const Image::ImageSink& sink, const block_device::device& drive, DidedStatus* status);
    ~PadusTarget() override;

    void update_target_info() override;
    void prepare(const ImageSizes& sizes) override;
    void preroll(bool test_write, std::uint32_t speed) override;
    void unlock_and_unload() override { eject_disc(); }
    bool erase_disc() override;
    bool format_disc() override { return false; }
    bool eject_disc() override;
    rt_stream& get_stream() override;
    void end_of_image() override;
    void abort() override { eject_disc(); }
    void set_exclusive_access(bool exclusive) override;

    void EnableDCDFilter() override;
    void DisableDCDFilter() override;
    /// The drive's path, which names it here.
    std::string GetDriveName() override;
    /// DVD error -27807 "Index out of Range" when no job can be opened.
    void OpenJob() override;
    void CloseJob() override;
    void WritePregap() override;
    void WriteRunOut() override;
    void FinishRecording(bool quiet) override;
    std::int32_t GetDeviceIndex() const override { return device_index_; }

    /// Asks for the next disc, without testing the drive: the user says when it is in.
    void wait_until_ready(const DidedMessage& message) override;

    /// The write flags of the recording: the speed in the low byte, 0x100 for a test write.
    std::uint32_t write_flags() const { return write_flags_; }

protected:
    static std::shared_ptr<block_device::recording::CdxDeviceManager> manager();
    block_device::recording::CdxLog& log();
    block_device::recording::CdxRecordingJob& job();
    /// The image's size in bytes, as `prepare` was given it.
    std::uint64_t image_size() const { return image_size_; }
    /// The recorder's write speeds, into the sink's device information when it has none.
    void fill_speeds();
    /// Asks the drive of an open job for its disc, and reports it into the sink: the capacity, whether it
    /// is blank or erasable, and the states of the drive panel.
    void report_disc(block_device::recording::CdxDriveJob& drive);

private:
    std::shared_ptr<block_device::recording::CdxLog> log_;
    std::shared_ptr<block_device::recording::CdxRecordingJob> job_;
    std::shared_ptr<block_device::recording::CdxDiscLayout> layout_;
    std::int32_t track_mode_ = 0;
    std::shared_ptr<block_device::recording::CdxTransferBuffer> transfer_buffer_;
    std::uint32_t write_flags_ = 0;
    std::unique_ptr<Padus_rt_stream> stream_;
    std::unique_ptr<offset_rt_stream> offset_stream_;
    std::uint64_t image_size_ = 0;
    std::int32_t device_index_ = -1;
    std::uint32_t block_size_ = 0;
    bool disc_begun_ = false;
    bool session_begun_ = false;
    bool track_begun_ = false;
};
