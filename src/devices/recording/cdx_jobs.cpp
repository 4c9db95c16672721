/*
 * Runs the jobs of the recording layer on a drive: asking after its disc, erasing, recording from
 * a cue sheet and reading sectors. A recording goes through nested steps, `disc`, `session` and
 * `track`, and inside a track the caller borrows the one buffer, fills it, writes it and gives it
 * back. The write address runs on from block to block across tracks and sessions, so the steps
 * must come in the order of the layout. A reading job may have no drive; it then serves a laid-out
 * disc from the sources of its tracks. Most steps answer the job's `yes()` or 0, while errors of
 * the drive may also come as exceptions.
 */
#include "devices/recording/cdx_jobs.h"

#include <algorithm>
#include <array>

#include "core/util/byte_order.h"
#include "core/util/sector.h"
#include "devices/commands/status_words.h"
#include "devices/mmc/disc_answers.h"
#include "devices/mmc/features.h"
#include "devices/mmc/sense_conditions.h"
#include "platform/clock.h"

namespace block_device::recording {
namespace {

// READ TRACK INFORMATION of the invisible track: by track number, the number FFh.
constexpr std::uint8_t kByTrackNumber = 1;
constexpr std::uint32_t kInvisibleTrack = 0xFF;

// The pause between two tries of `CdxDriveJob::ready`; a time-out can be overrun by about this
// much.
constexpr std::uint32_t kReadyPollMs = 500;
constexpr std::uint32_t kBlankPollMs = 1000;
constexpr std::uint8_t kMinimalBlank = 1;
constexpr std::uint8_t kFullBlank = 0;

// Page 05h, write parameters, after the 8-byte header of MODE SENSE(10).
constexpr std::size_t kHeader = 8;
constexpr std::uint8_t kWriteParametersPage = 0x05;
constexpr std::uint8_t kWriteParametersLength = 0x32;
constexpr std::uint8_t kSessionAtOnce = 0x02;
constexpr std::uint8_t kTestWriteBit = 0x10;
constexpr std::uint8_t kDataTrackMode = 0x04;
constexpr std::uint8_t kMode1BlockType = 8;
constexpr std::uint8_t kRawBlockType = 0;
constexpr std::uint8_t kCdRomSession = 0x00;
constexpr std::uint8_t kCdRomXaSession = 0x20;

// A cue sheet's entries: control and address (data track, ADR 1), the data form of what the host sends or
// the drive makes up, and the lead-out's track number.
constexpr std::uint8_t kDataTrackControl = 0x41;
constexpr std::uint8_t kAudioTrackControl = 0x01;
constexpr std::uint8_t kMode1FromHost = 0x10;
constexpr std::uint8_t kMode1Generated = 0x14;
constexpr std::uint8_t kRawFromHost = 0x23;
constexpr std::uint8_t kRawGenerated = 0x24;
constexpr std::uint8_t kLeadOutTrack = 0xAA;

// Only the bus and the target go into the identity; the path and the peripheral type play no part
// in it.
device_id IdOf(const CdxDevice& device) {
    return {.transport = kPadusTransport,
            .bus = static_cast<std::int16_t>(device.host_adapter),
            .target = static_cast<std::uint8_t>(device.target_id)};
}

// Null without a device, so such a job must not reach for its recorder; the reading job asks
// `is_virtual()` first.
std::unique_ptr<mt_fuji_recorder> RecorderOf(const std::optional<CdxDevice>& device) {
    if (!device) return nullptr;
    const block_device::device identity(IdOf(*device));
    return std::make_unique<mt_fuji_recorder>(identity.id(), identity.inquiry_data());
}

// Why the drive cannot give the disc, from its answer.
std::int32_t StateOf(sense_triple sense) {
    if (is(sense, sense_condition::kCleaningCartridge)) return CdxMediaInfo::kCleaningCartridge;
    if (is(sense, sense_condition::kIncompatibleMedium) || is(sense, sense_condition::kCannotWriteMedium))
        return CdxMediaInfo::kIncompatible;
    // Whatever has no state of its own, a missing disc included, counts as not ready.
    return CdxMediaInfo::kNotReady;
}

// Tells whether another try can help. A missing disc is worth waiting for only when the caller
// asked for that; any other lasting condition ends the wait in `ready` at once.
bool IsPassing(sense_triple sense, bool wait_for_disc) {
    if (sense.key == sense_key::kUnitAttention) return true;  // the news of a changed medium or a reset
    if (is(sense, sense_condition::kNotReady)) return is_on_its_way(sense);
    return wait_for_disc && is(sense, sense_condition::kMediumNotPresent);
}

// One raw track makes the whole disc raw: it decides the form of the lead-in and lead-out, the
// block type and the session format. The tracks' own cue entries still go by each track's mode.
bool IsRaw(const CdxDiscLayout& layout) {
    for (const auto& session : layout.sessions) {
        for (const auto& track : session->tracks) {
            if (track->mode == kTrackModeRaw) return true;
        }
    }
    return false;
}

// The length of a track on the disc, pregap included. Extents of 150 and 1000 blocks give 1150;
// only a track without extents falls back on its sector count.
std::uint32_t BlocksOf(const CdxTrack& track) {
    std::uint32_t blocks = 0;
    for (const std::uint32_t extent : track.extents) blocks += extent;
    return track.extents.empty() ? track.sector_count : blocks;
}

// Appends one entry of eight bytes. The position goes in as minute, second and frame, each in a
// byte of its own, and the byte before it stays zero.
void AddCueEntry(std::vector<std::uint8_t>& sheet, std::uint8_t control, std::uint8_t track,
                 std::uint8_t index, std::uint8_t form, std::uint32_t frames) {
    const cd::Msf msf = cd::Msf::Of(frames);
    sheet.insert(sheet.end(), {control, track, index, form, 0, static_cast<std::uint8_t>(msf.minute),
                               static_cast<std::uint8_t>(msf.second), static_cast<std::uint8_t>(msf.frame)});
}

}  // namespace

// Every mode but the raw one gets the size of a data block.
std::uint32_t bytes_per_block(std::int32_t track_mode) {
    return track_mode == kTrackModeRaw ? kRawBlockBytes : kDataBlockBytes;
}

// Null outside the range, which `CdxRecordingJob::track` relies on to refuse a track past the
// last.
std::shared_ptr<CdxTrack> CdxSession::track_at(std::int32_t index) const {
    if (index < 0 || index >= track_count()) return nullptr;
    return tracks[static_cast<std::size_t>(index)];
}

// Null outside the range; an empty layout thus has no session 0, and `CdxRecordingJob::disc` must
// check before it asks for the first track.
std::shared_ptr<CdxSession> CdxDiscLayout::session_at(std::int32_t index) const {
    if (index < 0 || index >= session_count()) return nullptr;
    return sessions[static_cast<std::size_t>(index)];
}

// Adds up the sector counts and leaves the extents aside, unlike the positions in the cue sheet.
std::uint32_t CdxDiscLayout::total_sectors() const {
    std::uint32_t total = 0;
    for (const auto& session : sessions) {
        for (const auto& track : session->tracks) total += track->sector_count;
    }
    return total;
}

// Lead-in first, then the tracks, then the lead-out. Track numbers and positions run on across
// sessions.
std::vector<std::uint8_t> cue_sheet_of(const CdxDiscLayout& layout) {
    const bool raw = IsRaw(layout);
    std::vector<std::uint8_t> sheet;
    AddCueEntry(sheet, kDataTrackControl, 0, 0, raw ? kRawGenerated : kMode1Generated, 0);
    std::uint32_t frames = 0;
    std::uint8_t number = 0;
    for (const auto& session : layout.sessions) {
        for (const auto& track : session->tracks) {
            ++number;
            const std::uint8_t control = track->data ? kDataTrackControl : kAudioTrackControl;
            const std::uint8_t form = track->mode == kTrackModeRaw ? kRawFromHost : kMode1FromHost;
            // Only a track with more than one extent has a pregap: its first. With extents of 150
            // and 1000 at the start of the disc, index 0 stands at frame 0, index 1 at 150, and
            // what follows at 1150.
            const std::uint32_t pregap = track->extents.size() > 1 ? track->first_extent() : 0;
            if (pregap != 0) AddCueEntry(sheet, control, number, 0, form, frames);
            AddCueEntry(sheet, control, number, 1, form, frames + pregap);
            frames += BlocksOf(*track);
        }
    }
    AddCueEntry(sheet, kDataTrackControl, kLeadOutTrack, 1, raw ? kRawGenerated : kMode1Generated, frames);
    return sheet;
}

// ---- Both jobs

CdxDriveJob::CdxDriveJob(const std::optional<CdxDevice>& device, std::uint32_t transfer_length)
    : recorder_(RecorderOf(device)), transfer_length_(transfer_length) {}

// The time is checked after the drive has answered, so a time-out of 0 still asks once. With 1200
// ms and quick answers the tries fall at about 0, 500, 1000 and 1500 ms. `media` is touched only
// on failure.
std::int16_t CdxDriveJob::ready(std::uint32_t timeout_ms, CdxMediaInfo& media, std::int16_t wait_for_disc) {
    const std::uint64_t deadline = platform::MonotonicMicroseconds() + std::uint64_t{timeout_ms} * 1000;
    while (true) {
        const sense_triple sense = sense_triple::of(recorder().test_unit_ready());
        if (is(sense, sense_condition::kNoAdditionalSense)) return yes();
        if (!IsPassing(sense, wait_for_disc != 0) || platform::MonotonicMicroseconds() >= deadline) {
            media.set_state(StateOf(sense));
            return 0;
        }
        platform::SleepMilliseconds(kReadyPollMs);
    }
}

std::int16_t CdxDriveJob::read_disc(CdxMediaInfo& media) {
    std::array<std::uint8_t, 34> information{};
    // A drive that refuses the disc information is asked for its sense, so that the state names
    // the reason.
    if (recorder().try_read_disc_information(information) != 0) {
        media.set_state(StateOf(sense_triple::of(recorder().test_unit_ready())));
        return 0;
    }
    // Stays 0 when the features cannot be read; the disc then counts as no DVD and as recordable.
    std::uint16_t profile = 0;
    try {
        feature_set features(recorder());
        features.read_current();
        profile = features.current_profile();
    } catch (const QK_X&) {
        // A drive older than GET CONFIGURATION records CDs only.
    }
    const auto disc = disc_information::of(information);
    // Profiles 10h to 3Fh are the DVD family; CDs lie below and Blu-ray above.
    media.set_disc(disc.status == disc_information::disc_status::kEmpty, disc.erasable,
                   profile >= 0x0010 && profile < 0x0040);
    media.set_state(profile != 0 && !is_recordable_profile(profile) ? CdxMediaInfo::kNotRecordable : 0);
    return yes();
}

std::shared_ptr<CdxDiscLayout> CdxDriveJob::disc_layout(std::uint32_t /*flags*/) {
    std::array<std::uint8_t, 36> track{};
    recorder().read_track_information(kByTrackNumber, kInvisibleTrack, track);
    const auto answer = track_information::of(track);
    // Without a valid next writable address the whole track counts as used and nothing as free.
    // With one, the blocks before it are the used ones: an address of 5000 means 5000 blocks.
    const std::uint32_t used = answer.next_writable_valid ? answer.next_writable : answer.track_size;
    std::uint32_t free = answer.next_writable_valid ? answer.free_blocks : 0;

    CdxMediaInfo media;
    // On a blank CD the capacity replaces the free blocks of the track. The answer is compared
    // with `yes()`, since the reading job sets another value for it. `media` is local, so the
    // caller learns nothing of its state.
    if (used == 0 && read_disc(media) == yes() && !media.is_dvd()) free = recorder().cd_capacity();
    auto layout = std::make_shared<CdxDiscLayout>();
    layout->free_blocks = free;
    layout->used_blocks = used;
    return layout;
}

void CdxDriveJob::release_medium(std::int32_t /*flags*/) {
    try {
        recorder().prevent_allow_medium_removal(false, false);
    } catch (const QK_X&) {
        // A drive that never locked the tray has nothing to give back.
    }
}

// The drive's answer is dropped on purpose; the caller is not told whether the tray opened.
void CdxDriveJob::eject() { (void)recorder().start_stop_unit(true, false, false); }

// ---- Recording

std::int16_t CdxRecordingJob::erase(std::uint32_t mode, CdxOperation* /*operation*/) {
    // Any mode other than the quick one blanks the whole disc.
    recorder().blank(mode == kQuickErase ? kMinimalBlank : kFullBlank, 0, true);
    recorder().wait_ready(kBlankPollMs);
    return yes();
}

// A set `layout_` marks the disc as open: a second begin and an end without a begin both answer 0.
std::int16_t CdxRecordingJob::disc(bool begin, const std::shared_ptr<CdxDiscLayout>& layout,
                                   const std::shared_ptr<CdxTransferBuffer>& buffer,
                                   std::uint32_t write_flags, CdxOperation* /*operation*/) {
    if (!begin) {
        if (!layout_) return 0;
        // The drive's cache is flushed before the job forgets the disc; if that throws, the disc
        // stays open here.
        recorder().synchronize_cache(0, 0);
        layout_.reset();
        buffer_.reset();
        track_.reset();
        return yes();
    }
    if (!layout || !buffer || layout_) return 0;
    const bool raw = IsRaw(*layout);

    // The low byte of the flags is the speed; 0 leaves the drive's setting alone.
    if (const std::uint32_t speed = write_flags & 0xFF; speed != 0) recorder().set_write_speed(speed);
    std::array<std::uint8_t, kHeader + 2 + kWriteParametersLength> page{};
    // The page is read first, so that fields not set below go back as the drive reported them.
    recorder().mode_sense(kWriteParametersPage, page);
    // The mode data length is reserved in MODE SELECT and must be zero there.
    page[0] = page[1] = 0;
    page[kHeader] = kWriteParametersPage;
    page[kHeader + 1] = kWriteParametersLength;
    page[kHeader + 2] =
        static_cast<std::uint8_t>(kSessionAtOnce | (write_flags & kTestWriteFlag ? kTestWriteBit : 0));
    // Only the low four bits are the track mode; the upper four keep the drive's values.
    page[kHeader + 3] = static_cast<std::uint8_t>((page[kHeader + 3] & 0xF0) | kDataTrackMode);
    page[kHeader + 4] = raw ? kRawBlockType : kMode1BlockType;
    page[kHeader + 8] = raw ? kCdRomXaSession : kCdRomSession;
    recorder().mode_select(page);
    recorder().send_cue_sheet(cue_sheet_of(*layout));

    // The job takes the disc over only after the drive has accepted the page and the cue sheet, so
    // an exception before this leaves no disc open.
    layout_ = layout;
    buffer_ = buffer;
    bytes_written_ = 0;
    session_index_ = -1;
    const auto first = layout->session_at(0) ? layout->session_at(0)->track_at(0) : nullptr;
    // Block 0 is where the first track's contents begin, so its pregap lies below: with a first
    // extent of 150 the writing starts at -150.
    next_address_ =
        -static_cast<std::int32_t>(first && first->extents.size() > 1 ? first->first_extent() : 0);
    return yes();
}

std::int16_t CdxRecordingJob::session(bool begin) {
    if (!layout_) return 0;
    if (begin) {
        // The index starts at -1, so the first begin selects session 0. Tracks are counted anew in
        // each session.
        ++session_index_;
        track_index_ = -1;
        if (!layout_->session_at(session_index_)) return 0;
    }
    return yes();
}

std::int16_t CdxRecordingJob::track(bool begin, std::int32_t& mode) {
    if (!layout_) return 0;
    if (!begin) {
        track_.reset();
        return yes();
    }
    const auto session = layout_->session_at(session_index_);
    // Each begin moves on to the next track, so tracks cannot be skipped or repeated. Past the
    // last one `track_` is null, and `lend_buffer` then lends nothing.
    track_ = session ? session->track_at(++track_index_) : nullptr;
    if (!track_) return 0;
    mode = track_->mode;
    block_bytes_ = bytes_per_block(mode);
    // The drive must know the block size before the first write of the track, as it may differ
    // from the track before.
    recorder().set_block_length(block_bytes_);
    return yes();
}

// One loan at a time, and only inside a track, whose block size sets how many whole blocks fit. A
// request for 100 blocks with room for 64 gets 64; a grant of 0 is no loan and needs no release.
CdxRecordingJob::Loan CdxRecordingJob::lend_buffer(std::uint32_t count) {
    if (!buffer_ || !track_ || lent_) return {};
    const auto room = static_cast<std::uint32_t>(buffer_->bytes.size() / block_bytes_);
    const std::uint32_t granted = std::min(count, room);
    if (granted == 0) return {};
    lent_ = true;
    return {.granted = granted, .address = buffer_->bytes.data()};
}

std::int16_t CdxRecordingJob::write_buffer(std::uint8_t* address, std::uint32_t count) {
    // Accepts only the address that was lent, and no more than the buffer holds; the loan itself
    // goes on after the write.
    if (!lent_ || address != buffer_->bytes.data() ||
        std::size_t{count} * block_bytes_ > buffer_->bytes.size()) {
        return 0;
    }
    // One command moves what the host adapter takes; the buffer may hold more.
    const std::uint32_t step = std::max<std::uint32_t>(transfer_length(), 1);
    // With 64 blocks and a transfer length of 26, the commands move 26, 26 and 12 blocks. A
    // transfer length of 0 counts as 1, or the loop would not advance.
    for (std::uint32_t done = 0; done < count; done += step) {
        const std::uint32_t blocks = std::min(step, count - done);
        // A negative address goes out in two's complement, -150 as FFFFFF6Ah, which is how a drive
        // expects the pregap.
        recorder().write(std::span<const std::uint8_t>(address + std::size_t{done} * block_bytes_,
                                                       std::size_t{blocks} * block_bytes_),
                         static_cast<std::uint32_t>(next_address_));
        // Blocks below address 0 are pregap and do not count as written bytes. A command of 26
        // blocks at -10 counts 16. Both counters move only after the command, so they hold what
        // the drive took if a later one throws.
        const std::int64_t before_zero = std::clamp<std::int64_t>(-std::int64_t{next_address_}, 0, blocks);
        bytes_written_ += static_cast<std::uint64_t>(blocks - before_zero) * block_bytes_;
        next_address_ += static_cast<std::int32_t>(blocks);
    }
    return yes();
}

// Ends the loan without writing anything; until then `lend_buffer` refuses another.
std::int16_t CdxRecordingJob::release_buffer() {
    if (!lent_) return 0;
    lent_ = false;
    return yes();
}

// ---- Reading

CdxCdRomJob::CdxCdRomJob(const std::optional<CdxDevice>& device, std::uint32_t transfer_length)
    : CdxDriveJob(device, transfer_length) {
    set_yes(kCdRomYes);
}

// The virtual disc is there at once, so neither the time-out nor `media` is used.
std::int16_t CdxCdRomJob::ready(std::uint32_t timeout_ms, CdxMediaInfo& media, std::int16_t wait_for_disc) {
    if (is_virtual()) return yes();
    return CdxDriveJob::ready(timeout_ms, media, wait_for_disc);
}

std::int16_t CdxCdRomJob::read_disc(CdxMediaInfo& media) {
    if (!is_virtual()) return CdxDriveJob::read_disc(media);
    // The laid-out disc presents itself as neither empty, erasable nor a DVD.
    media.set_disc(false, false, false);
    media.set_state(0);
    return yes();
}

std::shared_ptr<CdxDiscLayout> CdxCdRomJob::disc_layout(std::uint32_t flags) {
    if (!is_virtual()) return CdxDriveJob::disc_layout(flags);
    // Before anything is laid out the answer is an empty layout, not null.
    return laid_out_ ? laid_out_ : std::make_shared<CdxDiscLayout>();
}

void CdxCdRomJob::release_medium(std::int32_t flags) {
    if (!is_virtual()) CdxDriveJob::release_medium(flags);
}

void CdxCdRomJob::eject() {
    if (!is_virtual()) CdxDriveJob::eject();
}

// Reading starts over at block 0, since the old position means nothing on the new disc.
void CdxCdRomJob::set_laid_out(std::shared_ptr<CdxDiscLayout> layout) {
    laid_out_ = std::move(layout);
    next_block_ = 0;
}

// `count` comes in as the blocks wanted and goes out as the blocks read, which can be fewer.
// Reading goes on where the last call ended.
std::int16_t CdxCdRomJob::read_sectors(std::span<std::uint8_t> out, std::uint32_t& count) {
    const std::uint32_t wanted = count;
    count = 0;
    if (!is_virtual()) {
        const std::uint32_t block = recorder().block_length();
        // The whole request must fit in `out`, or nothing is read.
        if (block == 0 || std::size_t{wanted} * block > out.size()) return 0;
        const std::uint32_t step = std::max<std::uint32_t>(transfer_length(), 1);
        for (std::uint32_t done = 0; done < wanted; done += step) {
            const std::uint32_t blocks = std::min(step, wanted - done);
            recorder().read(out.subspan(std::size_t{done} * block, std::size_t{blocks} * block), next_block_);
            next_block_ += blocks;
            // Counted after each command, so a later one that throws leaves the number of blocks
            // already read.
            count += blocks;
        }
        return yes();
    }
    if (!laid_out_) return 0;
    // The laid-out disc is read track by track; a read stops at the end of its track.
    std::uint32_t start = 0;
    for (const auto& session : laid_out_->sessions) {
        for (const auto& track : session->tracks) {
            // `start` is the first block of this track on the disc. With tracks of 300 and 200
            // sectors, a read of 27 at block 290 gives 10, and the next call begins the second
            // track.
            if (next_block_ < start + track->sector_count) {
                const std::uint32_t within = next_block_ - start;
                const std::uint32_t n = std::min(wanted, track->sector_count - within);
                const std::size_t bytes = std::size_t{n} * bytes_per_block(track->mode);
                // The position moves only after the source has delivered, so a failed read can be
                // repeated.
                if (!track->source || bytes > out.size() || !track->source->read(within, out.first(bytes)))
                    return 0;
                next_block_ += n;
                count = n;
                return yes();
            }
            start += track->sector_count;
        }
    }
    // Past the last track: 0, with `count` at 0.
    return 0;
}

}  // namespace block_device::recording
