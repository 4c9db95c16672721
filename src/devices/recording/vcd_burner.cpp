/*
 * Records a file tree onto a disc from a worker thread. A recorder is selected first, which opens
 * a virtual CD-ROM job and a recording job; then the disc is checked, and start_recording launches
 * the worker. The worker erases if asked, obtains a transfer buffer, has a producer lay the tree
 * out on the CD-ROM job, and copies track by track from that job to the recording job. Both jobs
 * and the copy loop share one cancel event. The worker must be joined, by wait_done or close,
 * before another recording can start.
 */
#include "devices/recording/vcd_burner.h"

#include <algorithm>
#include <array>

#include "core/media/video_cd_sectors.h"
#include "core/util/sector.h"
#include "core/util/unicode.h"
#include "devices/recording/cdx_jobs.h"
#include "feedback/debug_log_file.h"
#include "platform/clock.h"
#include "storage/files/file_spec.h"
#include "storage/files/file_utilities.h"
#include "storage/video_cd/info_records.h"

namespace block_device::recording {
namespace {

// The transfer buffer, in KB: five seconds of the recording at its speed, of 1,385 kB/s a unit for a DVD
// and 176 for a CD, within these bounds; a recorder into an image file takes 1 MB.
constexpr std::uint32_t kImageBufferKb = 1024;
constexpr std::uint32_t kSecondsBuffered = 5;
constexpr std::uint32_t kDvdUnitKb = 1380;
constexpr std::uint32_t kCdUnitKb = 176;
// At CD speed 8 the buffer is 5 * 176 * 8 = 7,040 KB. Speed 4 gives 3,520, raised to 4,096, and
// speed 40 gives 35,200, cut to 32,768.
constexpr std::uint32_t kSmallestBufferKb = 4096;
constexpr std::uint32_t kLargestBufferKb = 32768;
constexpr std::uint32_t kRawSectorBytes = cd::kRawSectorWithSubchannelSize;

constexpr std::int32_t kFailed = -1;
constexpr std::uint32_t kPollMs = 20;
// Also the longest that the end of an erase can go unnoticed, as the loop sleeps this long between
// looks.
constexpr std::uint32_t kEraseReportMs = 2000;
constexpr std::uint32_t kDefaultBlankingFactor = 4;
constexpr std::uint32_t kHighestBlankingFactor = 128;

// The position that the information files are expected to hold already. It is both the test for
// files still unpatched and the base from which entries are shifted.
constexpr std::int32_t kUsualFirstItemSector = video_cd::kUsualFirstSegment;

// The item is matched against a node's name; the two paths are appended to the folder that
// contains SEGMENT.
struct VideoCdKind {
    std::string_view item;
    std::string_view info;
    std::string_view entries;
};

constexpr std::array<VideoCdKind, 2> kKinds{{
    {"ITEM0001.DAT", "/VCD/INFO.VCD", "/VCD/ENTRIES.VCD"},
    {"ITEM0001.MPG", "/SVCD/INFO.SVD", "/SVCD/ENTRIES.SVD"},
}};

bool HoldsFile(const CdxFileSystemNode& tree, std::u16string_view folder, std::u16string_view file) {
    const auto found = tree.child(folder);
    return found && found->child(file);
}

// The comparison is exact: "DISC.ISO" matches, "DISC.iso" does not.
bool EndsWithIso(const std::u16string& name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, u".ISO") == 0;
}

}  // namespace

// Moves the positions in both files to where the first item really lies. False means that the
// information file is absent, too short or does not hold the usual position. That last test also
// keeps a second call from shifting the entries twice. An absent or short entries file still
// answers true.
bool PatchInformationFiles(const std::string& info_path, const std::string& entries_path,
                           std::int32_t sector) {
    const FileSpec info_file(info_path);
    if (!info_file.Exists()) return false;
    std::vector<std::uint8_t> info = GetBinaryFileData(info_file);
    if (info.size() < SVD_INFO::kSize) return false;
    {
        auto record = SVD_INFO::Bind(std::span(info).first<SVD_INFO::kSize>());
        if (record->first_segment.ToBytes() != MSF_BCD::FromSectors(kUsualFirstItemSector).ToBytes())
            return false;
        record->first_segment = MSF_BCD::FromSectors(static_cast<std::uint32_t>(sector));
    }
    SetBinaryFileData(info_file, info);

    const FileSpec entries_file(entries_path);
    if (!entries_file.Exists()) return true;
    std::vector<std::uint8_t> entries = GetBinaryFileData(entries_file);
    if (entries.size() < SVD_ENTRIES::kSize) return true;
    {
        auto record = SVD_ENTRIES::Bind(std::span(entries).first<SVD_ENTRIES::kSize>());
        // The count comes from the file, so it is capped to keep the loop inside the record's
        // array.
        const std::size_t count = std::min<std::size_t>(record->count, SVD_ENTRIES::kMaxEntries);
        for (std::size_t i = 0; i < count; ++i) {
            MSF_BCD& position = record->entries[i].position;
            // Each entry moves by as much as the item did: with the item 30 sectors past its usual
            // place, an entry at 1,000 becomes 1,030.
            position = MSF_BCD::FromSectors(position.Sectors() + sector - kUsualFirstItemSector);
        }
    }
    SetBinaryFileData(entries_file, entries);
    return true;
}

// ---- Erasing

CVcdBurnerErase::CVcdBurnerErase(std::shared_ptr<CdxRecordingJob> job, bool quick)
    : job_(std::move(job)), quick_(quick) {
    // Exceptions are caught here because one leaving a thread's function would end the process.
    // The done flag is set last, so whoever sees it finds the outcome already stored.
    thread_ = std::jthread([this] {
        try {
            CdxOperation operation;
            succeeded_ = job_->erase(quick_ ? CdxRecordingJob::kQuickErase : CdxRecordingJob::kFullErase,
                                     &operation) != 0;
        } catch (...) {
            succeeded_ = false;
        }
        done_ = true;
    });
}

// A blanking drive cannot be stopped halfway: the thread is waited for.
CVcdBurnerErase::~CVcdBurnerErase() = default;

// ---- The burner

CVcdBurner::CVcdBurner(std::shared_ptr<CdxDeviceManager> manager)
    : manager_(std::move(manager)), log_(std::make_shared<CdxLog>()) {
    const std::int32_t count = manager_->device_count(*log_);
    // The list holds device indices; select_recorder takes a position in this list, not a device
    // index.
    for (std::int32_t index = 0; index < count; ++index)
        if (manager_->is_recorder(index)) recorders_.push_back(index);
}

CVcdBurner::~CVcdBurner() { close(); }

void CVcdBurner::report_progress(std::int32_t percent) {
    progress_ = percent;
    log_->set_progress(percent);
}

std::exception_ptr CVcdBurner::failure() const {
    const std::scoped_lock lock(failure_mutex_);
    return failure_;
}

bool CVcdBurner::select_recorder(std::size_t position) {
    if (position >= recorders_.size()) return false;
    recorder_index_ = recorders_[position];
    // The same blocks pass through the virtual device, index 0, and the recorder, so the smaller
    // limit holds for both.
    const std::uint32_t transfer_length =
        std::min(manager_->transfer_length(0), manager_->transfer_length(recorder_index_));
    const CdxJobParameters parameters;
    cd_rom_job_ = manager_->open_cdrom_job({}, transfer_length, parameters, *log_, cancel_);
    const std::array<std::int32_t, 1> devices{recorder_index_};
    recording_job_ = manager_->open_recording_job(devices, transfer_length, parameters, *log_, cancel_);
    if (cd_rom_job_ && recording_job_) return true;
    // One job without the other is of no use; close gives back whichever was opened and clears the
    // selection.
    close();
    return false;
}

std::int16_t CVcdBurner::check_disc(std::uint32_t timeout_ms, const std::u16string& image_file_name,
                                    std::uint32_t capacity) {
    if (!recording_job_) return 0;
    // A new object each time, so nothing read from an earlier disc is carried over. It must exist
    // before read_disc_layout, which answers 0 without it.
    media_ = std::make_shared<CdxMediaInfo>();
    if (manager_->is_image_recorder(recorder_index_)) {
        media_->set_image_file_name(image_file_name);
        media_->set_image_type(CdxMediaInfo::kDiscImageType, capacity);
    } else {
        media_->reset(0, 0);
    }
    return recording_job_->ready(timeout_ms, *media_, kRecordingYes);
}

std::int16_t CVcdBurner::read_disc_layout() {
    if (!recording_job_ || !media_) return 0;
    // Asks without waiting, so the disc should have become ready in check_disc.
    if (recording_job_->ready(0, *media_, 0) == 0 || recording_job_->read_disc(*media_) == 0) return 0;
    disc_read_ = true;
    layout_ = recording_job_->disc_layout(0);
    return layout_ ? 1 : 0;
}

std::uint32_t CVcdBurner::layout_capacity() const { return layout_ ? layout_->free_blocks : 0; }

bool CVcdBurner::start_recording(std::shared_ptr<CdxFileSystemNode> tree,
                                 std::shared_ptr<CdxVolumeDescriptor> volume, std::uint32_t speed,
                                 bool test_write, bool erase, bool quick_erase) {
    // A finished recording still counts as running until wait_done or close has joined its thread.
    if (thread_.joinable() || !recording_job_ || !cd_rom_job_) return false;
    tree_ = std::move(tree);
    volume_ = std::move(volume);
    speed_ = speed;
    test_write_ = test_write;
    erase_ = erase;
    quick_erase_ = quick_erase;
    dvd_ = media_ && media_->is_dvd();
    result_ = 0;
    {
        const std::scoped_lock lock(failure_mutex_);
        failure_ = nullptr;
    }
    // The event, progress and done flag are set back before the thread starts; otherwise the new
    // recording could stop at once or look finished already.
    cancel_->reset();
    report_progress(0);
    log_->set_status(0);
    done_ = false;
    thread_ = std::jthread([this](std::stop_token stop) {
        // The jobs look at their cancel event between two buffers.
        const std::stop_callback cancel(stop, [this] { cancel_->set(); });
        record();
    });
    return true;
}

// Returns false on a timeout, with the recording still going, so it can be called repeatedly. A
// timeout of 0 only looks, yet still joins a recording that has ended. With no thread to wait for,
// it answers from the last result.
bool CVcdBurner::wait_done(bool& success, std::uint32_t timeout_ms) {
    success = false;
    if (thread_.joinable()) {
        const std::uint64_t deadline = platform::MonotonicMicroseconds() + std::uint64_t{timeout_ms} * 1000;
        while (!done_) {
            const std::uint64_t now = platform::MonotonicMicroseconds();
            if (now >= deadline) return false;
            // Rounded up to a whole millisecond: with 500 microseconds left it sleeps 1 ms, not 0,
            // and so does not spin.
            platform::SleepMilliseconds(std::min<std::uint64_t>(kPollMs, (deadline - now + 999) / 1000));
        }
        // Joined before the result is read, so that everything the worker stored is visible here.
        thread_.join();
    }
    success = result_ == 0;
    cancel_->reset();
    return true;
}

// The worker is joined before the jobs are closed, because it uses both to its end. During an
// erase this waits until the blanking is over, since erase_disc does not look at the cancel event.
bool CVcdBurner::close() {
    if (thread_.joinable()) {
        // Nobody waits for the recording any more: it stops between two buffers.
        thread_.request_stop();
        thread_.join();
    }
    cancel_->reset();
    media_.reset();
    if (recording_job_) manager_->close_job(recording_job_, *log_);
    recorder_index_ = -1;
    if (cd_rom_job_) manager_->close_job(cd_rom_job_, *log_);
    return true;
}

// The worker's whole run. The result is 0 only when every step succeeded; an exception is kept for
// failure(), since it cannot cross to the caller's thread by itself.
void CVcdBurner::record() {
    try {
        bool recorded = false;
        if (!erase_ || erase_disc()) {
            const std::uint32_t kb =
                manager_->is_image_recorder(recorder_index_)
                    ? kImageBufferKb
                    : std::clamp(kSecondsBuffered * (dvd_ ? kDvdUnitKb : kCdUnitKb) * speed_,
                                 kSmallestBufferKb, kLargestBufferKb);
            // One buffer block has room for a full transfer of raw sectors with subchannel data,
            // the larger sector form. A transfer length of 0 gives no blocks, hence no buffer, and
            // the recording fails without dividing by zero.
            const std::uint32_t block_bytes = recording_job_->transfer_length() * kRawSectorBytes;
            buffer_blocks_ = block_bytes == 0 ? 0 : kb * 1024 / block_bytes;
            if (buffer_blocks_ != 0)
                buffer_ = manager_->make_transfer_buffer(buffer_blocks_, block_bytes, *log_);
            if (buffer_) {
                std::unique_ptr<CdxProducer> producer;
                // A DVD takes the data producer whatever the tree holds. A CD needs one of the two
                // information files; without them there is no producer and the recording fails.
                if (dvd_) {
                    producer = MakeDataProducer();
                } else if (HoldsFile(*tree_, u"VCD", u"INFO.VCD") ||
                           HoldsFile(*tree_, u"SVCD", u"INFO.SVD")) {
                    producer = MakeVideoCdProducer();
                }
                if (producer && producer->lay_out(*tree_, *volume_, *cd_rom_job_) == kRecordingYes) {
                    // Must run between the layout and the copy: it relies on the nodes' addresses,
                    // and rewrites the information files, at unchanged size, before write_disc
                    // starts.
                    if (!dvd_) walk_tree(*tree_);
                    recorded = write_disc();
                }
            }
        }
        result_ = recorded ? 0 : kFailed;
    } catch (...) {
        const std::scoped_lock lock(failure_mutex_);
        failure_ = std::current_exception();
        result_ = kFailed;
    }
    // Reached after success, failure and exception alike; the done flag follows so that a waiter
    // finds the work finished.
    if (buffer_) manager_->free_transfer_buffer(buffer_, *log_);
    done_ = true;
}

bool CVcdBurner::erase_disc() {
    const CVcdBurnerErase eraser(recording_job_, quick_erase_);
    std::uint32_t factor = media_ ? media_->speed_factor() : 0;
    // A factor of 0 means unknown and would divide by zero below; values over 128 are not believed
    // either.
    if (factor == 0 || factor > kHighestBlankingFactor) factor = kDefaultBlankingFactor;
    // Assumes 6 minutes for a quick erase and 60 for a full one at factor 1. At factor 4 that is
    // 90,000 and 900,000 ms, so a quick erase shows 50 percent after 45 seconds. A slower drive
    // stays at 100 until it is done.
    const std::uint64_t estimate_ms = std::uint64_t{quick_erase_ ? 6u : 60u} * 60'000 / factor;
    const std::uint64_t began = platform::MonotonicMicroseconds();
    while (!eraser.done()) {
        const std::uint64_t elapsed_ms = (platform::MonotonicMicroseconds() - began) / 1000;
        report_progress(
            static_cast<std::int32_t>(std::min<std::uint64_t>(100 * elapsed_ms / estimate_ms, 100)));
        platform::SleepMilliseconds(kEraseReportMs);
    }
    report_progress(100);
    if (!eraser.succeeded()) return false;
    // Blanking changes the room on the disc, so disc and layout are read again and the volume gets
    // the new capacity before the producer uses it.
    if (media_) (void)recording_job_->read_disc(*media_);
    layout_ = recording_job_->disc_layout(0);
    if (volume_ && layout_) volume_->capacity = layout_->free_blocks;
    return true;
}

bool CVcdBurner::write_disc() {
    // This is the layout that the producer left on the virtual device, not the one read from the
    // recorder's disc.
    const std::shared_ptr<CdxDiscLayout> layout = cd_rom_job_->disc_layout(0);
    // Speed 8 as a test write gives 0x108.
    std::uint32_t flags = (speed_ & 0xFF) | (test_write_ ? CdxRecordingJob::kTestWriteFlag : 0);
    if (layout->media && layout->media->image_type() != 0 && layout->image_mode == 1 &&
        EndsWithIso(layout->media->image_file_name()))
        flags |= CdxRecordingJob::kIsoImageFlag;

    CdxOperation operation;
    report_progress(0);
    if (recording_job_->disc(true, layout, buffer_, flags, &operation) == 0) return false;
    const std::uint32_t total = layout->total_sectors();
    std::uint32_t done = 0;
    bool copied = true;
    for (const auto& session : layout->sessions) {
        if (recording_job_->session(true) == 0) {
            copied = false;
            break;
        }
        for (const auto& track : session->tracks) {
            // A copy, because track() writes to its argument and the layout must keep its own
            // mode.
            std::int32_t mode = track->mode;
            // A track is ended even if its beginning or its copy failed, and so is a session that
            // was begun. The outcome is settled here, before those closing calls, whose answers do
            // not count.
            copied = recording_job_->track(true, mode) != 0 && copy_track(*track, done, total);
            (void)recording_job_->track(false, mode);
            if (!copied) break;
        }
        (void)recording_job_->session(false);
        if (!copied) break;
    }
    // What was written is closed, also after a cancel, so that the drive is left with a readable disc.
    const bool ended = recording_job_->disc(false, layout, buffer_, flags, &operation) != 0;
    bytes_recorded_ = recording_job_->bytes_written();
    // Only a complete copy on a properly ended disc reports 100 here.
    if (copied && ended) report_progress(100);
    return copied && ended;
}

// Moves one track through the lent buffer, at most buffer_blocks_ at a time: 100 sectors with 63
// buffer blocks go as 63 and 37 if the loans are granted in full. The done count runs on across
// tracks, so progress covers the whole disc.
bool CVcdBurner::copy_track(const CdxTrack& track, std::uint32_t& done, std::uint32_t total) {
    const std::uint32_t block_bytes = bytes_per_block(track.mode);
    std::uint32_t remaining = track.sector_count;
    while (remaining != 0) {
        const std::uint32_t count = std::min(remaining, buffer_blocks_);
        if (cancel_->is_set()) return false;
        const auto loan = recording_job_->lend_buffer(count);
        if (!loan.address) return false;
        std::uint32_t got = loan.granted;
        // The span is built from the granted count before read_sectors overwrites it with the
        // number read. A short read fails the track, and nothing of it is written.
        const bool moved =
            cd_rom_job_->read_sectors(std::span(loan.address, std::size_t{got} * block_bytes), got) != 0 &&
            got == loan.granted && recording_job_->write_buffer(loan.address, got) != 0;
        // The release stands first in the condition so that it also happens when the move failed.
        if (recording_job_->release_buffer() == 0 || !moved) return false;
        remaining -= got;
        done += got;
        // Widened to 64 bits because done * 100 would overflow 32 bits beyond 42,949,672 blocks.
        report_progress(static_cast<std::int32_t>(total == 0 ? 100 : std::uint64_t{done} * 100 / total));
    }
    return true;
}

// Visits children before their parent, logs each node's place, and corrects the information files
// when a first item does not lie at its usual sector.
void CVcdBurner::walk_tree(const CdxFileSystemNode& node) {
    for (const auto& child : node.children()) walk_tree(*child);

    const std::string name = unicode::ConvertWideToByte(node.name());
    CDebugLogFile::WriteLine(name);
    if (!node.address) {
        CDebugLogFile::WriteLine(": address: N/A, size: NA\n");
        return;
    }
    if (!node.size) {
        CDebugLogFile::WriteNamedValue(": address: N/A, size:", -1);
    } else {
        CDebugLogFile::WriteNamedValue(": address=", *node.address);
        CDebugLogFile::WriteNamedValue("size=", static_cast<std::int32_t>(*node.size));
    }
    // Node addresses count from block 0, the files' positions from the start of the first pregap
    // 150 blocks earlier: address 1,000 becomes 1,150.
    const std::int32_t sector = *node.address + static_cast<std::int32_t>(cd::kPregapSectors);
    if (sector == kUsualFirstItemSector) return;
    for (const VideoCdKind& kind : kKinds) {
        if (name != kind.item) continue;
        const std::string source = unicode::ConvertWideToByte(node.source_path());
        const std::string tail = "/SEGMENT/" + std::string(kind.item);
        // The length is tested first, as the subtraction would wrap for a shorter path. From
        // "/work/SEGMENT/ITEM0001.DAT" the folder is "/work", and the file to patch
        // "/work/VCD/INFO.VCD".
        if (source.size() < tail.size() ||
            source.compare(source.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        const std::string folder = source.substr(0, source.size() - tail.size());
        // Changes the source files in place. The answer is not used, so files that cannot be
        // patched do not stop the recording.
        PatchInformationFiles(folder + std::string(kind.info), folder + std::string(kind.entries), sector);
    }
}

}  // namespace block_device::recording
