#pragma once

#include <cstdint>
#include <string>

#include "output/targets/device_target.h"
#include "output/targets/image_target.h"

namespace block_device {
class device;
}

/// The base of the targets that record a disc through the recording layer rather than with the engine's own
/// MMC commands. It adds the operations that those targets share, with harmless defaults, so that the build
/// and the target factory treat them alike; a default that cannot be harmless, the DCD filter, throws the
/// text "Wrong Obj".
class FileSetTarget : public ImageTarget, public DeviceTarget {
public:
    FileSetTarget(const Image::ImageSink& sink, DidedStatus* status, const block_device::device& drive);

    void prepare(const ImageSizes& /*sizes*/) override {}
    void preroll(bool /*test_write*/, std::uint32_t /*speed*/) override {}
    /// A stream that takes nothing, until a target has one of its own.
    rt_stream& get_stream() override;
    void end_of_image() override {}

    /// Keeps other programs away from the drive while the build holds it, and lets them back.
    virtual void EnableDCDFilter();
    virtual void DisableDCDFilter();
    /// The drive's name for the user and for the volume lock.
    virtual std::string GetDriveName() { return {}; }
    virtual void OpenJob() {}
    virtual void CloseJob() {}
    virtual void WritePregap() {}
    virtual void WriteRunOut() {}
    /// Ends what the recording began, ejects the disc and closes the job; `quiet` shows no status.
    virtual void FinishRecording(bool /*quiet*/) {}
    /// The recording layer's index of the drive.
    virtual std::int32_t GetDeviceIndex() const { return 0; }
};
