#include "output/targets/dummy_target.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/errors/build_messages.h"
#include "core/errors/qk_x.h"

namespace {

using block_device::targetMedia;
using Image::device_state;
using Image::media_state;

constexpr std::uint32_t kPauseMs = 1;

/// A state that no real drive reports, for hosts to show that they cope with one.
constexpr media_state kUnforeseenMediaState{8};

struct SimulatedDrive {
    std::string_view product;
    targetMedia medium;
    std::uint32_t usable_every;  ///< The updates between find the two states below.
    device_state idle_state;
    media_state idle_media_state;
    std::uint32_t writable_every = 0;  ///< The updates between find it write-protected; 0 without a switch.
    bool supports_master = false;
    bool has_test_mode = false;
    bool erasable = false;
    bool abilities_each_update = false;     ///< Else only the first update reports them.
    std::array<std::uint32_t, 5> speeds{};  ///< Up to the first 0.
};

constexpr SimulatedDrive kDrives[] = {
    {.product = "Dummy Tape Device1",
     .medium = targetMedia::Tape,
     .usable_every = 5,
     .idle_state = device_state::NoMedia,
     .idle_media_state = media_state::None,
     .writable_every = 2,
     .supports_master = true},
    {.product = "Dummy Tape Device2",
     .medium = targetMedia::Tape,
     .usable_every = 2,
     .idle_state = device_state::NoMedia,
     .idle_media_state = media_state::None,
     .writable_every = 3,
     .supports_master = true,
     .abilities_each_update = true},
    {.product = "Dummy DVD-RW Device1",
     .medium = targetMedia::DVD_R_General,
     .usable_every = 5,
     .idle_state = device_state::NoMedia,
     .idle_media_state = media_state::None,
     .supports_master = true,
     .has_test_mode = true,
     .abilities_each_update = true,
     .speeds = {1}},
    {.product = "Dummy CD-R Device1",
     .medium = targetMedia::CD_R,
     .usable_every = 2,
     .idle_state = device_state::BecomingReady,
     .idle_media_state = media_state::NotRecordable,
     .has_test_mode = true,
     .speeds = {1, 2, 4, 6, 8}},
    {.product = "Dummy CD-RW Device1",
     .medium = targetMedia::CD_RW,
     .usable_every = 4,
     .idle_state = device_state::MediaUnusable,
     .idle_media_state = kUnforeseenMediaState,
     .erasable = true,
     .speeds = {2, 6, 10}},
};

void ReportAbilities(const SimulatedDrive& drive, const Image::DeviceInfo& device) {
    if (drive.supports_master) device.SetDeviceSupportsMaster(true);
    device.SetHasTestMode(drive.has_test_mode);
    device.SetIsErasable(drive.erasable);
}

void ReportSpeeds(const SimulatedDrive& drive, const Image::DeviceInfo& device) {
    if (drive.medium == targetMedia::Tape) return;
    const auto speeds = device.GetSupportedSpeeds();
    speeds.Clear();
    for (const std::uint32_t speed : drive.speeds) {
        if (speed != 0) speeds.Append().SetSpeed(speed);
    }
}

void ReportState(const SimulatedDrive& drive, std::uint32_t update, const Image::DeviceInfo& device) {
    const bool usable = update % drive.usable_every == 0;
    device.SetDeviceState(usable ? device_state::Identified : drive.idle_state);
    device.SetMediaState(usable ? media_state::Usable : drive.idle_media_state);
    device.SetMedia(usable ? drive.medium : targetMedia::Unknown);
    if (drive.writable_every != 0) device.SetIsWriteProtected(update % drive.writable_every != 0);
}

}  // namespace

DummyTarget::DummyTarget(const Image::ImageSink& sink, DidedStatus* status, std::size_t ring_size)
    : ImageTarget(sink, status),
      ring_(ring_size, ring_size / 2, ring_size / 2),
      drain_thread_(ring_, kPauseMs, ring_size / 2) {
    QK_X::ThrowIfOSErr(ring_.get_status());
}

void DummyTarget::update_target_info() {
    const std::uint32_t update = update_count_++;
    const Image::DeviceInfo device = sink().GetDeviceInfo();
    const auto drive = std::ranges::find(kDrives, device.Getproduct(), &SimulatedDrive::product);
    if (drive == std::end(kDrives)) return;

    if (update == 0 || drive->abilities_each_update) ReportAbilities(*drive, device);
    if (update == 0) ReportSpeeds(*drive, device);
    ReportState(*drive, update, device);
}

void DummyTarget::end_of_image() {
    drain_thread_.Resume();  // Without a preroll the ring would never empty.
    SetStatusMessage(msg::kFlushingBuffers);
    ring_.drain(status());
}
