#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "devices/recording/cdx_device_manager.h"
#include "devices/recording/cdx_file_system.h"
#include "devices/recording/cdx_objects.h"

namespace block_device::recording {

class CdxCdRomJob;
class CdxRecordingJob;

/// Records a disc from a file-system tree on a thread of its own. A producer lays the tree out on the
/// layer's virtual device; the burner fixes the Video CD's information files where its first segment item
/// did not land at its usual place, and copies the laid-out disc track by track from the CD-ROM job of the
/// virtual device into the recorder's recording job.
///
///     CVcdBurner burner(manager);
///     burner.select_recorder(position);       // of `recorders()`
///     burner.check_disc(30'000, u"", 333'000);
///     burner.read_disc_layout();
///     burner.start_recording(tree, volume, speed, false, false, true);
///     while (!burner.wait_done(success, 2'000)) show(burner.progress());
///     burner.close();
class CVcdBurner {
public:
    /// Lists the layer's devices that record.
    explicit CVcdBurner(std::shared_ptr<CdxDeviceManager> manager);
    CVcdBurner(const CVcdBurner&) = delete;
    CVcdBurner& operator=(const CVcdBurner&) = delete;
    virtual ~CVcdBurner();

    /// The layer's indices of the devices that record, ascending.
    const std::vector<std::int32_t>& recorders() const { return recorders_; }
    /// Opens the CD-ROM job of the virtual device and the recording job of the recorder at `position`.
    bool select_recorder(std::size_t position);
    /// The recorder's ready answer: 0 when no disc is ready within `timeout_ms`.
    std::int16_t check_disc(std::uint32_t timeout_ms, const std::u16string& image_file_name,
                            std::uint32_t capacity);
    /// 1 once the disc was read and its layout asked for, else 0.
    std::int16_t read_disc_layout();
    /// Blocks free on the disc, 0 without a layout.
    std::uint32_t layout_capacity() const;
    /// Starts the recording thread; false when one runs already.
    bool start_recording(std::shared_ptr<CdxFileSystemNode> tree, std::shared_ptr<CdxVolumeDescriptor> volume,
                         std::uint32_t speed, bool test_write, bool erase, bool quick_erase);
    /// False while the recording runs after `timeout_ms`; once it has ended, true with its success.
    bool wait_done(bool& success, std::uint32_t timeout_ms);
    /// Ends an erase, lets both jobs go.
    bool close();

    /// The percentage of the recording, as reported to the layer's log.
    std::int32_t progress() const { return progress_; }
    /// The bytes that the recorder sent to the drive, once the recording has ended.
    std::uint64_t bytes_recorded() const { return bytes_recorded_; }
    /// Stops a copy between two buffers.
    CdxEvent& cancel_event() { return *cancel_; }
    /// What ended the recording thread with an exception, if anything did.
    std::exception_ptr failure() const;

    /// Writes the laid-out tree to the debug log, children first, and patches the information files where
    /// the first segment item does not sit at sector 450.
    virtual void walk_tree(const CdxFileSystemNode& node);

private:
    void record();
    bool erase_disc();
    bool write_disc();
    bool copy_track(const CdxTrack& track, std::uint32_t& done, std::uint32_t total);
    void report_progress(std::int32_t percent);

    std::shared_ptr<CdxDeviceManager> manager_;
    std::shared_ptr<CdxLog> log_;
    std::int32_t recorder_index_ = -1;
    std::shared_ptr<CdxCdRomJob> cd_rom_job_;
    std::shared_ptr<CdxRecordingJob> recording_job_;
    std::shared_ptr<CdxMediaInfo> media_;
    std::shared_ptr<CdxDiscLayout> layout_;
    bool disc_read_ = false;
    std::vector<std::int32_t> recorders_;
    std::shared_ptr<CdxEvent> cancel_ = std::make_shared<CdxEvent>();
    std::atomic<std::int32_t> progress_ = 0;

    std::shared_ptr<CdxFileSystemNode> tree_;
    std::shared_ptr<CdxVolumeDescriptor> volume_;
    std::uint32_t speed_ = 0;
    bool test_write_ = false;
    bool erase_ = false;
    bool quick_erase_ = false;
    bool dvd_ = false;

    std::shared_ptr<CdxTransferBuffer> buffer_;
    std::uint32_t buffer_blocks_ = 0;
    std::jthread thread_;  ///< A request to stop it cancels the recording kit's jobs.
    std::atomic<bool> done_ = false;
    std::atomic<std::int32_t> result_ = 0;
    std::atomic<std::uint64_t> bytes_recorded_ = 0;
    mutable std::mutex failure_mutex_;
    std::exception_ptr failure_;
};

/// Blanks the disc in a recorder on a thread of its own.
class CVcdBurnerErase {
public:
    CVcdBurnerErase(std::shared_ptr<CdxRecordingJob> job, bool quick);
    CVcdBurnerErase(const CVcdBurnerErase&) = delete;
    CVcdBurnerErase& operator=(const CVcdBurnerErase&) = delete;
    virtual ~CVcdBurnerErase();

    bool done() const { return done_; }
    /// Whether the drive blanked the disc; known once done.
    bool succeeded() const { return succeeded_; }

private:
    std::shared_ptr<CdxRecordingJob> job_;
    bool quick_;
    std::atomic<bool> done_ = false;
    std::atomic<bool> succeeded_ = false;
    std::jthread thread_;  ///< Last, so that it is joined before what it writes goes.
};

/// Moves the addresses of a Video CD's information files by where its first segment item lies: `sector` is
/// the item's, counted from the first pregap. INFO gets it in place of its 00:06:00; only then ENTRIES,
/// every entry moved by (sector - 450) frames. Answers whether INFO was changed.
bool PatchInformationFiles(const std::string& info_path, const std::string& entries_path,
                           std::int32_t sector);

}  // namespace block_device::recording
