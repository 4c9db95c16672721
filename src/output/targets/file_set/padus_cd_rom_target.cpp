#include "output/targets/file_set/padus_cd_rom_target.h"

#include <array>

#include "core/errors/drive_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/recording_messages.h"
#include "devices/mmc/device.h"
#include "devices/recording/cdx_jobs.h"
#include "devices/stream/device_rt_stream.h"
#include "model/image/device_info.h"

using Image::device_state;
using Image::media_state;

PadusCDRomTarget::PadusCDRomTarget(const Image::ImageSink& sink, const block_device::device& drive,
                                   DidedStatus* status)
    : PadusTarget(sink, drive, status),
      drive_(std::make_unique<block_device::device>(drive.id())),
      stream_(std::make_unique<device_rt_stream>(*drive_)) {
    if (const std::int32_t state = stream_->get_status(); state != 0) QK_X::ThrowOSErr(state);
}

PadusCDRomTarget::~PadusCDRomTarget() {
    try {
        CloseJob();
    } catch (const std::exception&) {
        // The drive is gone; the job goes with the target.
    }
    stream_.reset();
    drive_.reset();
}

void PadusCDRomTarget::prepare(const ImageSizes&) {
    ThrowUnimplemented("recording on a drive that only reads");
}

void PadusCDRomTarget::preroll(bool, std::uint32_t) {
    ThrowUnimplemented("recording on a drive that only reads");
}

void PadusCDRomTarget::end_of_image() { ThrowUnimplemented("recording on a drive that only reads"); }

rt_stream& PadusCDRomTarget::get_stream() { return *stream_; }

void PadusCDRomTarget::OpenJob() {
    if (!cd_rom_job_) {
        const std::array<std::int32_t, 1> devices{GetDeviceIndex()};
        const auto layer = manager();
        (void)layer->device_at(GetDeviceIndex(), log());
        cd_rom_job_ = layer->open_cdrom_job(devices, layer->transfer_length(GetDeviceIndex()), {}, log());
    }
    if (!cd_rom_job_) QK_X::ThrowDVDErr(msg::kDriveIndexOutOfRange);
}

void PadusCDRomTarget::CloseJob() {
    if (!cd_rom_job_) return;
    cd_rom_job_->release_medium(0);
    manager()->close_job(cd_rom_job_, log());
}

void PadusCDRomTarget::FinishRecording(bool quiet) {
    if (!quiet) SetStatusMessage(msg::kEjectingDisk);
    if (cd_rom_job_) {
        cd_rom_job_->release_medium(0);
        cd_rom_job_->eject();
        manager()->close_job(cd_rom_job_, log());
    }
    if (!quiet) SetStatusMessage(std::string());
}

void PadusCDRomTarget::update_target_info() {
    const Image::DeviceInfo info = sink().GetDeviceInfo();
    info.SetSupportsVCD(false);
    info.SetSupportsCDR(false);

    if (info.GetDeviceState() == device_state::Unknown) {
        info.SetDeviceState(device_state::MediaReady);
    } else {
        OpenJob();
        report_disc(*cd_rom_job_);
        CloseJob();
    }
    if (info.GetMediaState() == media_state::Usable) info.SetMedia(block_device::targetMedia::CD_ROM);
    info.SetHasTestMode(false);
    info.SetDriveName(GetDriveName());
}
