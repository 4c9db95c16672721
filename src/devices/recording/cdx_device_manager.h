#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "devices/aspi/request_blocks.h"
#include "devices/recording/cdx_objects.h"
#include "platform/scsi/scsi_device.h"

namespace block_device::recording {

class CdxRecordingJob;
class CdxCdRomJob;

/// Where the recording layer reports the progress and the state of a job.
class CdxLog {
public:
    void set_progress(std::int32_t percent) { progress_ = percent; }
    void set_status(std::int32_t value) { status_ = value; }

    std::int32_t progress() const { return progress_; }
    std::int32_t status() const { return status_; }

private:
    std::atomic<std::int32_t> progress_ = 0;
    std::atomic<std::int32_t> status_ = 0;
};

/// The write speeds, in CD speed units, that the bits of a device's speed word stand for, from
/// `kFirstSpeedBit` on; 1× and 2× go without saying.
inline constexpr std::array<std::uint32_t, 13> kSpeedOfBit = {4,  6,  8,  10, 12, 16, 20,
                                                              24, 32, 40, 48, 56, 64};
inline constexpr int kFirstSpeedBit = 2;

/// One drive of the recording layer. Index 0 of the manager is a virtual device that serves a laid-out disc
/// to the CD-ROM job; it sits on host adapter -1, so that no bus and target ever match it.
struct CdxDevice {
    static constexpr std::int32_t kVirtualHostAdapter = -1;

    std::int32_t host_adapter = kVirtualHostAdapter;
    std::int32_t target_id = 0;
    /// The node or socket; the drive's name for the user and for the volume lock.
    std::string path;
    std::uint8_t peripheral_type = 0;
};

/// The bus of each node: one for each host adapter and channel, in the order in which the list first names
/// them, and one for each socket.
std::vector<std::uint8_t> number_buses(std::span<const platform::ScsiNode> nodes);

/// The drives of the system and the one road of their commands: it runs the request blocks of
/// `block_device::aspi` on the platform's SCSI devices, on the caller's thread.
///
/// Buses are numbered densely: each host adapter and channel of the drive list in turn, and every socket is a
/// bus of its own. A request ends before `execute` returns: its block is complete and its event set; only a
/// drive that did not answer within the time-out leaves the request pending, for the caller's wait to end.
class CdxDeviceManager {
public:
    CdxDeviceManager();
    CdxDeviceManager(const CdxDeviceManager&) = delete;
    CdxDeviceManager& operator=(const CdxDeviceManager&) = delete;
    ~CdxDeviceManager();

    /// Reads the drive list of the platform. True when the manager is ready, drives or none.
    bool initialise(CdxLog& log);

    /// The virtual device included.
    std::int32_t device_count(CdxLog& log) const;
    /// Throws -27807 "Index out of Range" past the last device.
    CdxDevice device_at(std::int32_t index, CdxLog& log) const;

    // Each answers the request status that it leaves in the block.
    std::uint8_t execute(aspi::scsi_request& request);
    std::uint8_t execute(aspi::host_adapter_inquiry& request) const;
    std::uint8_t execute(aspi::abort_request& request) const;
    std::uint8_t execute(aspi::reset_request& request);

    // What a device can do, found out from the drive once and kept. The virtual device and an index past the
    // last answer nothing.

    /// Bit 0 reads, bit 1 writes CD-R, bit 2 CD-RW; bits 26 to 30, which exclude writing, are never set.
    std::uint32_t capabilities(std::int32_t index);
    /// Bit 2 for 4× … bit 14 for 64×, from the speeds that the drive accepts.
    std::uint32_t write_speed_bits(std::int32_t index);
    /// Blocks of a CD sector with its subchannel, that one command moves.
    std::uint32_t transfer_length(std::int32_t index) const;
    bool is_recorder(std::int32_t index);
    /// Whether the device records a laid-out disc image of the recording layer's own: the virtual device.
    bool is_image_recorder(std::int32_t index) const { return index == 0; }
    /// The highest write speed.
    std::uint32_t blanking_speed_factor(std::int32_t index);
    /// The node or socket: the drive's name for the user and the volume lock.
    std::string drive_name(std::int32_t index) const;

    /// Room for `count` blocks of `block_bytes` each, zeroed, for a job's transfers.
    std::shared_ptr<CdxTransferBuffer> make_transfer_buffer(std::uint32_t count, std::uint32_t block_bytes,
                                                            CdxLog& log) const;
    void free_transfer_buffer(std::shared_ptr<CdxTransferBuffer>& buffer, CdxLog& log) const;

    /// A job on the one recorder that `devices` names; null for anything else. The cancel event, when
    /// given, stops a copy between two buffers.
    std::shared_ptr<CdxRecordingJob> open_recording_job(std::span<const std::int32_t> devices,
                                                        std::uint32_t transfer_length,
                                                        const CdxJobParameters& parameters, CdxLog& log,
                                                        std::shared_ptr<CdxEvent> cancel = nullptr);
    /// A job that reads the drive that `devices` names, or, with no device or index 0, the laid-out disc
    /// of the virtual device.
    std::shared_ptr<CdxCdRomJob> open_cdrom_job(std::span<const std::int32_t> devices,
                                                std::uint32_t transfer_length,
                                                const CdxJobParameters& parameters, CdxLog& log,
                                                std::shared_ptr<CdxEvent> cancel = nullptr);
    /// Ends the job; the reference is cleared.
    void close_job(std::shared_ptr<CdxRecordingJob>& job, CdxLog& log) const;
    void close_job(std::shared_ptr<CdxCdRomJob>& job, CdxLog& log) const;

    /// Keeps every other program away from the drive at `index` while `on`: its node is opened exclusively.
    /// Answers the system's error, 0 on success.
    platform::Errno exclusive_access(std::int32_t index, bool on);

private:
    struct Drive;

    Drive* find(std::uint8_t host_adapter, std::uint8_t target) const;
    Drive* drive(std::int32_t index) const;
    const std::vector<std::uint32_t>& write_speeds(Drive& drive);
    std::int32_t bus_count() const { return static_cast<std::int32_t>(buses_.size()); }

    std::vector<std::unique_ptr<Drive>> drives_;
    /// The host adapter's name for each bus.
    std::vector<std::string> buses_;
};

}  // namespace block_device::recording
