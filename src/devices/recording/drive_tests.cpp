/*
 * Answers questions about a drive by finding the recording layer's device with the same bus and
 * target, then reading that device's capability bits, path or write speeds. The list is walked
 * again for each question through the shared device manager, which is made on first use. A QK_X
 * thrown on the way counts as no such device.
 */
#include "devices/recording/drive_tests.h"

#include <array>
#include <functional>

#include "devices/recording/padus_device_manager.h"

namespace block_device::recording {
namespace {

constexpr std::uint32_t kReads = 1u << 0;
constexpr std::uint32_t kWrites = (1u << 1) | (1u << 2);
// Bits 26 to 30: one of them is enough to rule a device out, whatever its write bits say.
constexpr std::uint32_t kExcludedFromWriting = 0x7C000000;

// Walks the layer's drives from index 1 and answers what `test` says of the one at the drive's address. A
// failure of the layer answers false.
bool AtAddress(const device& drive, const std::function<bool(CdxDeviceManager&, std::int32_t)>& test) {
    // The test runs inside the try as well, so a QK_X from its own queries also ends as false.
    try {
        const auto manager = PadusDeviceManager::GetCCDxDeviceMgr();
        auto& log = *PadusDeviceManager::GetLog();
        for (std::int32_t index = 1; index < manager->device_count(log); ++index) {
            const CdxDevice found = manager->device_at(index, log);
            if (found.host_adapter == drive.id().bus && found.target_id == drive.id().target)
                return test(*manager, index);
        }
    } catch (const QK_X&) {
    }
    return false;
}

}  // namespace

bool can_write(const device& drive) {
    return AtAddress(drive, [](CdxDeviceManager& manager, std::int32_t index) {
        const std::uint32_t bits = manager.capabilities(index);
        // Either write bit will do: 0x3 passes, 0x1 has no write bit, and 0x04000002 is excluded.
        return (bits & kWrites) != 0 && (bits & kExcludedFromWriting) == 0;
    });
}

bool can_read(const device& drive) {
    return AtAddress(drive, [](CdxDeviceManager& manager, std::int32_t index) {
        return (manager.capabilities(index) & kReads) != 0;
    });
}

std::string drive_path(const device& drive) {
    std::string path;
    AtAddress(drive, [&](CdxDeviceManager& manager, std::int32_t index) {
        path = manager.drive_name(index);
        return true;
    });
    return path;
}

}  // namespace block_device::recording

namespace block_device {

padus_device::padus_device(const device_id& id, const inquiry_record& inquiry) : win_device(id, inquiry) {
    try {
        const auto manager = PadusDeviceManager::GetCCDxDeviceMgr();
        auto& log = *PadusDeviceManager::GetLog();
        for (std::int32_t index = 1; index < manager->device_count(log); ++index) {
            const recording::CdxDevice found = manager->device_at(index, log);
            if (found.host_adapter != id.bus || found.target_id != id.target) continue;
            // Replaces the list only once a device matches; without a match the speeds of
            // win_device stay.
            write_speeds() = {1, 2};
            const std::uint32_t bits = manager->write_speed_bits(index);
            // Entry n of the table belongs to bit kFirstSpeedBit + n, so both must move together.
            for (std::size_t bit = 0; bit < recording::kSpeedOfBit.size(); ++bit) {
                if (bits & (1u << (recording::kFirstSpeedBit + bit)))
                    write_speeds().push_back(recording::kSpeedOfBit[bit]);
            }
            break;
        }
    } catch (const QK_X&) {
    }
}

void padus_device::refresh_capacity() { QK_X::ThrowDVDErr(1, "Capacity not supported."); }

}  // namespace block_device
