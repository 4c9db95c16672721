#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "devices/recorder/mt_fuji_recorder.h"
#include "devices/recording/cdx_device_manager.h"
#include "devices/recording/cdx_objects.h"

// The recording layer's jobs: a recording job writes a disc on one recorder with MMC commands, a CD-ROM
// job reads one, or serves the disc that a producer laid out. A drive's failure is thrown as an "OSer"
// error with its status word; what is asked out of turn is answered no.
namespace block_device::recording {

/// What both jobs ask of the drive they were opened on.
class CdxDriveJob {
public:
    /// On no drive when `device` is none; the INQUIRY's failure is thrown.
    CdxDriveJob(const std::optional<CdxDevice>& device, std::uint32_t transfer_length);
    CdxDriveJob(const CdxDriveJob&) = delete;
    CdxDriveJob& operator=(const CdxDriveJob&) = delete;
    virtual ~CdxDriveJob() = default;

    std::uint32_t transfer_length() const { return transfer_length_; }
    /// What the job answers for yes.
    std::int16_t yes() const { return yes_; }

    /// Waits up to `timeout_ms` of the platform clock while the drive is becoming ready; yes once it is.
    /// `wait_for_disc` also waits while the tray holds no disc.
    virtual std::int16_t ready(std::uint32_t timeout_ms, CdxMediaInfo& media, std::int16_t wait_for_disc);
    /// Reads what the disc is into `media`: blank, erasable, a DVD, and why it cannot be recorded.
    virtual std::int16_t read_disc(CdxMediaInfo& media);
    /// One session with the room of the disc: from READ TRACK INFORMATION of the invisible track, for a CD
    /// the capacity of the disc information.
    virtual std::shared_ptr<CdxDiscLayout> disc_layout(std::uint32_t flags);
    /// Lets the user take the disc out again.
    virtual void release_medium(std::int32_t flags);
    virtual void eject();

protected:
    void set_yes(std::int16_t yes) { yes_ = yes; }
    mt_fuji_recorder& recorder() { return *recorder_; }
    bool has_drive() const { return recorder_ != nullptr; }

private:
    std::unique_ptr<mt_fuji_recorder> recorder_;
    std::uint32_t transfer_length_;
    std::int16_t yes_ = kRecordingYes;
};

/// Records one disc at once: the disc is begun with its layout (speed, write parameters, cue sheet), its
/// blocks are written from the first pregap on through buffers lent from the transfer buffer, and the end
/// of the disc writes the cache out, which closes the session.
class CdxRecordingJob : public CdxDriveJob {
public:
    /// The erase that blanks only what a recording needs.
    static constexpr std::uint32_t kQuickErase = 0x80000001;
    static constexpr std::uint32_t kFullErase = 0;
    /// Write flags: the speed in CD units in the low byte, a test write, and an image file with an ".ISO"
    /// name.
    static constexpr std::uint32_t kTestWriteFlag = 0x100;
    static constexpr std::uint32_t kIsoImageFlag = 0x4000;

    CdxRecordingJob(const CdxDevice& device, std::uint32_t transfer_length)
        : CdxDriveJob(device, transfer_length) {}

    std::int16_t erase(std::uint32_t mode, CdxOperation* operation);
    std::int16_t disc(bool begin, const std::shared_ptr<CdxDiscLayout>& layout,
                      const std::shared_ptr<CdxTransferBuffer>& buffer, std::uint32_t write_flags,
                      CdxOperation* operation);
    std::int16_t session(bool begin);
    /// `mode` gives the track's mode on the way out.
    std::int16_t track(bool begin, std::int32_t& mode);

    struct Loan {
        std::uint32_t granted = 0;
        std::uint8_t* address = nullptr;
    };
    /// Up to `count` blocks of the transfer buffer; none before the disc is begun.
    Loan lend_buffer(std::uint32_t count);
    /// WRITE(10) of `count` blocks at the next address.
    std::int16_t write_buffer(std::uint8_t* address, std::uint32_t count);
    std::int16_t release_buffer();

    /// The address of the next block: the first pregap is at -150.
    std::int32_t next_address() const { return next_address_; }
    /// The bytes of the blocks from block 0 on sent to the drive since the disc was begun: a CD's first
    /// pregap lies before it.
    std::uint64_t bytes_written() const { return bytes_written_; }

private:
    std::shared_ptr<CdxDiscLayout> layout_;
    std::shared_ptr<CdxTransferBuffer> buffer_;
    std::shared_ptr<CdxTrack> track_;
    std::int32_t session_index_ = -1;
    std::int32_t track_index_ = -1;
    std::int32_t next_address_ = 0;
    std::uint32_t block_bytes_ = kDataBlockBytes;
    std::uint64_t bytes_written_ = 0;
    bool lent_ = false;
};

/// Reads a disc, block by block from the first. On the virtual device it serves the disc that a producer
/// laid out, track by track.
class CdxCdRomJob : public CdxDriveJob {
public:
    /// On the virtual device when `device` is none.
    CdxCdRomJob(const std::optional<CdxDevice>& device, std::uint32_t transfer_length);

    std::int16_t ready(std::uint32_t timeout_ms, CdxMediaInfo& media, std::int16_t wait_for_disc) override;
    std::int16_t read_disc(CdxMediaInfo& media) override;
    std::shared_ptr<CdxDiscLayout> disc_layout(std::uint32_t flags) override;
    void release_medium(std::int32_t flags) override;
    void eject() override;

    /// Fills `out` with the next `count` blocks; `count` gives those read on the way out.
    std::int16_t read_sectors(std::span<std::uint8_t> out, std::uint32_t& count);

    /// Where a producer leaves its disc.
    void set_laid_out(std::shared_ptr<CdxDiscLayout> layout);
    const std::shared_ptr<CdxDiscLayout>& laid_out() const { return laid_out_; }

private:
    bool is_virtual() const { return !has_drive(); }

    std::shared_ptr<CdxDiscLayout> laid_out_;
    std::uint32_t next_block_ = 0;
};

/// The bytes of SEND CUE SHEET for a layout, eight an entry: the lead-in, each track's pregap and start,
/// the lead-out. Times count from the first pregap.
std::vector<std::uint8_t> cue_sheet_of(const CdxDiscLayout& layout);

}  // namespace block_device::recording
