/*
 * Answers what each drive can do by asking it over MMC once and keeping the answer in its `Drive`
 * entry, so a later query costs no command. `is_recorder` gates the speed queries, because finding
 * the speeds may mean trying them one by one. A drive that cannot be asked is no error here: it
 * counts as one without the ability, and that answer is kept too. Indices start at 1 for real
 * drives, and 0 is the virtual device.
 */
#include <array>
#include <optional>

#include "core/util/sector.h"
#include "devices/mmc/features.h"
#include "devices/recorder/mt_fuji_recorder.h"
#include "devices/recording/cdx_device_manager.h"
#include "devices/recording/cdx_drive.h"

// What the recording layer's devices can do, asked of the drives with MMC commands.
namespace block_device::recording {
namespace {

constexpr std::uint32_t kReads = 1u << 0;
constexpr std::uint32_t kWritesCdR = 1u << 1;
constexpr std::uint32_t kWritesCdRw = 1u << 2;

constexpr std::uint8_t kWriteOnce = 4;
constexpr std::uint8_t kCdOrDvd = 5;

constexpr std::uint32_t kRawSectorBytes = cd::kRawSectorWithSubchannelSize;
constexpr std::uint32_t kMostBlocksPerTransfer = 26;

constexpr std::size_t kPageStart = 8;
constexpr std::uint8_t kCdRWriteBit = 0x01;
constexpr std::uint8_t kCdRwWriteBit = 0x02;

// Reading the inquiry data can fail with a `QK_X`, which becomes an empty optional; other
// exceptions pass through to the caller.
std::optional<mt_fuji_recorder> RecorderAt(const CdxDevice& device) {
    const device_id id{.transport = kPadusTransport,
                       .bus = static_cast<std::int16_t>(device.host_adapter),
                       .target = static_cast<std::uint8_t>(device.target_id)};
    try {
        const block_device::device identity(id);
        return std::optional<mt_fuji_recorder>(std::in_place, id, identity.inquiry_data());
    } catch (const QK_X&) {
        return std::nullopt;
    }
}

// The capabilities page is asked only when GET CONFIGURATION throws. A drive that answers with
// neither CD profile gets 0 without a second question.
std::uint32_t CdWritingBits(mt_fuji_recorder& recorder) {
    try {
        feature_set features(recorder);
        features.read(feature_set::kOnlyStartingFeature, kProfileListFeature);
        std::uint32_t bits = 0;
        for (const std::uint16_t profile : features.profiles()) {
            if (profile == kCdR) bits |= kWritesCdR;
            if (profile == kCdRw) bits |= kWritesCdRw;
        }
        return bits;
    } catch (const QK_X&) {
        // A drive older than GET CONFIGURATION tells in its capabilities page.
    }
    try {
        std::array<std::uint8_t, 40> page{};
        recorder.mode_sense(0x2A, page);
        // Byte 3 of the page follows the eight header bytes, so it is `page[11]`. A value of 0x03
        // yields both writing bits; a short answer leaves the zero of the array and yields none.
        const std::uint8_t writes = page[kPageStart + 3];
        return (writes & kCdRWriteBit ? kWritesCdR : 0) | (writes & kCdRwWriteBit ? kWritesCdRw : 0);
    } catch (const QK_X&) {
        return 0;
    }
}

}  // namespace

// Index 1 is `drives_[0]`. The pointer belongs to `drives_` and dies with the next `initialise`.
CdxDeviceManager::Drive* CdxDeviceManager::drive(std::int32_t index) const {
    if (index < 1 || index > static_cast<std::int32_t>(drives_.size())) return nullptr;
    return drives_[static_cast<std::size_t>(index - 1)].get();
}

std::uint32_t CdxDeviceManager::capabilities(std::int32_t index) {
    Drive* found = drive(index);
    if (!found) return 0;
    if (!found->capabilities) {
        CdxLog log;
        const CdxDevice device = device_at(index, log);
        const bool reads = device.peripheral_type == kWriteOnce || device.peripheral_type == kCdOrDvd;
        std::uint32_t bits = reads ? kReads : 0;
        if (reads) {
            if (auto recorder = RecorderAt(device)) bits |= CdWritingBits(*recorder);
        }
        // Stored even if the recorder could not be reached, leaving just `kReads`; a drive of
        // another peripheral type is stored as 0.
        found->capabilities = bits;
    }
    return *found->capabilities;
}

const std::vector<std::uint32_t>& CdxDeviceManager::write_speeds(Drive& found) {
    if (!found.write_speeds) {
        // The empty list is set first, so a drive that cannot be reached is not probed again.
        found.write_speeds.emplace();
        const CdxDevice device{.host_adapter = found.bus, .target_id = found.node.address.target};
        if (auto recorder = RecorderAt(device)) {
            recorder->discover_write_speeds();
            found.write_speeds = recorder->write_speeds();
        }
    }
    return *found.write_speeds;
}

std::uint32_t CdxDeviceManager::write_speed_bits(std::int32_t index) {
    Drive* found = drive(index);
    if (!found || !is_recorder(index)) return 0;
    std::uint32_t bits = 0;
    for (const std::uint32_t speed : write_speeds(*found)) {
        for (std::size_t bit = 0; bit < kSpeedOfBit.size(); ++bit) {
            if (kSpeedOfBit[bit] == speed) bits |= 1u << (kFirstSpeedBit + bit);
        }
    }
    return bits;
}

std::uint32_t CdxDeviceManager::transfer_length(std::int32_t index) const {
    // The virtual device serves a disc from memory, as much at a time as any drive takes.
    if (index == 0) return kMostBlocksPerTransfer;
    const Drive* found = drive(index);
    if (!found) return 0;
    // Rounds down to whole raw sectors, since `execute` refuses a request longer than
    // `max_transfer`: room for 10.5 sectors gives 10, room for 40 gives 26.
    return std::min(found->node.max_transfer / kRawSectorBytes, kMostBlocksPerTransfer);
}

bool CdxDeviceManager::is_recorder(std::int32_t index) {
    return capabilities(index) & (kWritesCdR | kWritesCdRw);
}

std::uint32_t CdxDeviceManager::blanking_speed_factor(std::int32_t index) {
    Drive* found = drive(index);
    if (!found || !is_recorder(index)) return 0;
    const auto& speeds = write_speeds(*found);
    // The last entry is the highest after the standard probing, which tries speeds upwards; a
    // vendor list keeps the drive's own order.
    return speeds.empty() ? 0 : speeds.back();
}

std::string CdxDeviceManager::drive_name(std::int32_t index) const {
    const Drive* found = drive(index);
    return found ? found->node.path : std::string();
}

}  // namespace block_device::recording
