#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/util/sector.h"

// The plain objects that the recording layer's jobs take and give: what a disc holds, how it is to be laid
// out, and the memory that the recorder's blocks pass through.
namespace block_device::recording {

/// The jobs' 16-bit answers: a recording job says yes with -1, a CD-ROM job with 1; no is 0 for both.
inline constexpr std::int16_t kRecordingYes = -1;
inline constexpr std::int16_t kCdRomYes = 1;

/// Track modes: a Mode 1 track of 2,048-byte blocks, or raw sectors of 2,352 bytes that carry their own
/// sync, header and error codes (the Video CD's Mode 2 sectors).
inline constexpr std::int32_t kTrackModeData = 4;
inline constexpr std::int32_t kTrackModeRaw = 0;
inline constexpr std::uint32_t kDataBlockBytes = cd::kForm1DataSize;
inline constexpr std::uint32_t kRawBlockBytes = cd::kRawSectorSize;

/// The block-size converter of the layer: bytes per block of a track mode.
std::uint32_t bytes_per_block(std::int32_t track_mode);

/// What the layer found out about the disc in a drive, or about the image file that it records into.
class CdxMediaInfo {
public:
    // Why a disc cannot be recorded.
    static constexpr std::int32_t kNotRecordable = -2;
    static constexpr std::int32_t kNotReady = -3;
    static constexpr std::int32_t kIncompatible = -4;
    static constexpr std::int32_t kCleaningCartridge = -5;
    /// The image type of a laid-out disc that the layer records into a file.
    static constexpr std::uint32_t kDiscImageType = 0x980000;

    /// Forgets what was read. The arguments are the layer's own and change nothing here.
    void reset(std::int32_t /*kind*/, std::int32_t /*flags*/) { *this = CdxMediaInfo(); }
    void set_image_file_name(std::u16string name) { image_file_name_ = std::move(name); }
    void set_image_type(std::uint32_t type, std::uint32_t capacity) {
        image_type_ = type;
        image_capacity_ = capacity;
    }

    bool is_blank() const { return blank_; }
    bool is_erasable() const { return erasable_; }
    /// 0 for a disc that can be recorded, else one of the reasons above.
    std::int32_t state() const { return state_; }
    /// The medium flag: a DVD, whose speed unit is 1,385 kB/s, rather than a CD of 176 kB/s.
    bool is_dvd() const { return dvd_; }
    /// The highest speed at which the disc can be blanked, 0 when unknown.
    std::uint32_t speed_factor() const { return speed_factor_; }
    const std::u16string& image_file_name() const { return image_file_name_; }
    std::uint32_t image_type() const { return image_type_; }
    std::uint32_t image_capacity() const { return image_capacity_; }

    // Filled by the job that reads the disc.
    void set_disc(bool blank, bool erasable, bool dvd) {
        blank_ = blank;
        erasable_ = erasable;
        dvd_ = dvd;
    }
    void set_state(std::int32_t state) { state_ = state; }
    void set_speed_factor(std::uint32_t factor) { speed_factor_ = factor; }

private:
    bool blank_ = false;
    bool erasable_ = false;
    bool dvd_ = false;
    std::int32_t state_ = 0;
    std::uint32_t speed_factor_ = 0;
    std::u16string image_file_name_;
    std::uint32_t image_type_ = 0;
    std::uint32_t image_capacity_ = 0;
};

/// Where the sectors of a laid-out track come from when the CD-ROM job of the virtual device reads them.
class CdxSectorSource {
public:
    virtual ~CdxSectorSource() = default;
    /// Fills `out` with the blocks from `first` on, whole blocks of the track's mode. False when it cannot.
    virtual bool read(std::uint32_t first, std::span<std::uint8_t> out) = 0;
};

/// One track of a disc layout. The settings are the layer's: a data track numbered 1 of one mode.
struct CdxTrack {
    bool data = false;
    std::int32_t number = 0;
    std::int32_t copy_permitted = 0;
    std::uint32_t sector_count = 0;
    std::int32_t mode = kTrackModeData;
    std::int32_t pre_emphasis = 0;
    /// Blocks of the pregap, two seconds by default.
    std::int32_t pregap = static_cast<std::int32_t>(cd::kPregapSectors);
    bool committed = false;
    /// The runs of blocks that make up the track, in order: pregap, contents, run-out.
    std::vector<std::uint32_t> extents;
    /// The track's blocks for the CD-ROM job of the virtual device; null for a track that the host writes.
    std::shared_ptr<CdxSectorSource> source;

    std::uint32_t first_extent() const { return extents.empty() ? 0 : extents.front(); }
    void commit() { committed = true; }
};

struct CdxSession {
    std::vector<std::shared_ptr<CdxTrack>> tracks;
    std::int32_t close_after = 0;

    std::int32_t track_count() const { return static_cast<std::int32_t>(tracks.size()); }
    /// Null past the last track.
    std::shared_ptr<CdxTrack> track_at(std::int32_t index) const;
    void append_track(std::shared_ptr<CdxTrack> track) { tracks.push_back(std::move(track)); }
};

/// How a disc is to be recorded: its sessions and the room on the disc.
struct CdxDiscLayout {
    /// Blocks free on the disc and blocks recorded already.
    std::uint32_t free_blocks = 0;
    std::uint32_t used_blocks = 0;
    std::int32_t single_session = 0;
    std::int32_t close_disc = 0;
    /// 1 for a layout that records into an image file.
    std::int32_t image_mode = 0;
    std::vector<std::shared_ptr<CdxSession>> sessions{std::make_shared<CdxSession>()};
    /// What the disc was read into when the layout was made.
    std::shared_ptr<CdxMediaInfo> media;

    std::int32_t session_count() const { return static_cast<std::int32_t>(sessions.size()); }
    /// Null past the last session; sessions are counted from 1 in `session_count` and from 0 here.
    std::shared_ptr<CdxSession> session_at(std::int32_t index) const;
    std::uint32_t total_sectors() const;
};

/// The memory that a job's blocks pass through, made by the device manager for one recording.
struct CdxTransferBuffer {
    std::vector<std::uint8_t> bytes;
    std::uint32_t block_count = 0;
    std::uint32_t block_bytes = 0;
};

/// A manual-reset event that stops a job's copy between two buffers; any thread may set it.
class CdxEvent {
public:
    void set() { set_ = true; }
    void reset() { set_ = false; }
    bool is_set() const { return set_; }

private:
    std::atomic<bool> set_ = false;
};

/// What a job reports while it runs; the layer's callers pass one in and keep nothing of it.
struct CdxOperation {
    std::int32_t progress = 0;
};

/// The parameters that a job is opened with.
struct CdxJobParameters {};

}  // namespace block_device::recording
