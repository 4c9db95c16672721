#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/drives/drive_server.h"

namespace drives {

/// The media of an MMC recorder, each with its profile number.
enum class Medium : std::uint16_t {
    CdR = 0x0009,
    CdRw = 0x000A,
    DvdMinusR = 0x0011,
    DvdRam = 0x0012,
    DvdMinusRwSequential = 0x0014,
    DvdPlusRw = 0x001A,
    DvdPlusR = 0x001B,
};

/// What a drive is made of.
struct MmcDriveTraits {
    std::string vendor = "MODEL";
    std::string product = "DVD RECORDER";
    std::string revision = "1.00";
    std::uint8_t peripheral_type = 5;
    /// The profiles that GET CONFIGURATION lists.
    std::vector<std::uint16_t> profiles = {0x0011, 0x0014, 0x001A, 0x001B, 0x0012, 0x0009, 0x000A, 0x0010};
    /// The write speeds in kB/s that SET CD SPEED chooses from; the highest is the maximum.
    std::vector<std::uint32_t> write_speeds = {2770, 5540, 11080};
    /// GET PERFORMANCE's write performance; 0 refuses the command.
    std::uint32_t performance = 11080;
    /// The vendor feature FFDEh with these write speeds, when not empty.
    std::vector<std::uint32_t> vendor_feature_speeds;
    bool refuses_get_configuration = false;
    /// Page 2Ah's length (byte 1): above 24 the current write speed is at bytes 28-29, else at 20-21.
    std::uint8_t capabilities_page_length = 0x18;
    /// Page 2Ah byte 3: the media that the drive writes (bit 0 CD-R, bit 1 CD-RW).
    std::uint8_t capabilities_write_bits = 0x03;
};

/// An MMC recorder whose medium can be loaded, ejected and changed. A DVD is kept as a sparse image of its
/// blocks in `folder`; a CD as a cue sheet and a bin of the sectors written from block 0 on.
class MmcDriveModel : public DriveModel {
public:
    MmcDriveModel(std::string folder, MmcDriveTraits traits = {});

    /// Puts a medium in the tray and closes it; with `recorded_blocks`, the disc holds that many already.
    void Load(Medium medium, std::uint32_t recorded_blocks = 0, bool write_protected = false);
    /// Opens the tray and takes the medium out.
    void Remove();
    /// A medium that the next START STOP UNIT (load) brings in, as a user who puts a disc in the tray.
    void PutInTray(Medium medium);
    /// From now on BLANK succeeds and leaves the disc as it was, as on a worn rewritable disc.
    void KeepContentsOnErase() { erase_keeps_contents_ = true; }

    bool HasMedium() const;
    /// The file that holds the medium's blocks (the bin of a CD).
    std::string MediumPath() const;
    std::string CueSheetPath() const;
    std::uint32_t RecordedBlocks() const;
    std::uint32_t CapacityBlocks() const;
    /// The parameter lists of SEND DVD STRUCTURE, SEND CUE SHEET and F0h, by opcode, in order.
    std::vector<std::vector<std::uint8_t>> ParametersOf(std::uint8_t opcode) const;

protected:
    Answer Serve(const Command& command) override;

private:
    struct Disc {
        Medium medium = Medium::DvdMinusR;
        std::uint32_t recorded_blocks = 0;
        bool closed = false;
        bool write_protected = false;
        std::uint32_t reserved_blocks = 0;
    };

    Answer Inquiry() const;
    Answer NotReadyUnlessLoaded() const;
    Answer ModeSense(const Command& command) const;
    Answer ModeSelect(const Command& command);
    Answer GetConfiguration(const Command& command) const;
    Answer SetSpeed(const Command& command);
    Answer Performance() const;
    Answer StartStop(const Command& command);
    Answer DiscInformation() const;
    Answer TrackInformation() const;
    Answer ReadCapacity() const;
    Answer Read(const Command& command) const;
    Answer Write(const Command& command);
    Answer Erase();
    Answer ReadStructure(const Command& command) const;
    Answer FormatCapacities() const;
    Answer Synchronize();

    bool IsCd() const;
    std::uint32_t BlockSize() const;
    void WriteCueSheet() const;

    std::string folder_;
    MmcDriveTraits traits_;
    std::optional<Disc> disc_;
    std::optional<Medium> in_tray_;
    std::optional<Disc> ejected_;
    bool tray_open_ = false;
    bool erase_keeps_contents_ = false;
    std::uint32_t current_speed_ = 0;
    std::uint8_t data_block_type_ = 8;
    std::vector<std::uint8_t> write_page_;
    std::map<std::uint8_t, std::vector<std::vector<std::uint8_t>>> parameters_;
};

}  // namespace drives
