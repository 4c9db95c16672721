#pragma once

#include <memory>

#include "output/targets/file_set/padus_target.h"

class device_rt_stream;

namespace block_device::recording {
class CdxCdRomJob;
}

/// A drive that the recording layer reads but does not record on: it reports the drive and its disc
/// through a CD-ROM job, and offers the drive itself as its stream. Its recording operations refuse with
/// -19010 "Unimplemented"; ejecting and the DCD filter work.
class PadusCDRomTarget : public PadusTarget {
public:
    /// Sends INQUIRY to the drive for a device of its own.
    PadusCDRomTarget(const Image::ImageSink& sink, const block_device::device& drive, DidedStatus* status);
    ~PadusCDRomTarget() override;

    void update_target_info() override;
    void prepare(const ImageSizes& sizes) override;
    void preroll(bool test_write, std::uint32_t speed) override;
    rt_stream& get_stream() override;
    void end_of_image() override;

    void OpenJob() override;
    void CloseJob() override;
    void FinishRecording(bool quiet) override;

private:
    std::unique_ptr<block_device::device> drive_;
    std::unique_ptr<device_rt_stream> stream_;
    std::shared_ptr<block_device::recording::CdxCdRomJob> cd_rom_job_;
};
