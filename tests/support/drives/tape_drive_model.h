#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/drives/drive_server.h"

namespace drives {

/// A tape drive of the SCSI stream commands. Its tape is a list of records and tape marks, kept after every
/// change in `folder`/tape.tap in the SIMH layout: each record between two copies of its 32-bit little-endian
/// length, a tape mark as a length of 0.
class TapeDriveModel : public DriveModel {
public:
    explicit TapeDriveModel(std::string folder, std::string product = "DLT8000");

    /// Puts a blank tape in; the last one's file is kept under the name tape.N.tap, N counting from 1.
    void Load(bool write_protected = false);
    bool HasTape() const;
    /// The density code that the block descriptor reports, 7Fh at first.
    void SetDensity(std::uint8_t density);
    std::string TapePath() const { return folder_ + "/tape.tap"; }
    /// The files of the tapes taken out, in order.
    std::vector<std::string> UnloadedTapes() const;

    /// The records; a tape mark is `std::nullopt`.
    std::vector<std::optional<std::vector<std::uint8_t>>> Records() const;

protected:
    Answer Serve(const Command& command) override;

private:
    Answer ModeSense(const Command& command) const;
    Answer ModeSelect(const Command& command);
    Answer Read(const Command& command);
    Answer Write(const Command& command);
    Answer Space(const Command& command);
    Answer Position() const;
    void Append(std::optional<std::vector<std::uint8_t>> record);
    void Save();

    std::string folder_;
    std::string product_;
    bool loaded_ = false;
    bool has_tape_ = false;  ///< A tape, in the drive or taken out, whose file is still tape.tap.
    std::uint8_t density_ = 0x7F;
    bool write_protected_ = false;
    std::vector<std::optional<std::vector<std::uint8_t>>> records_;
    std::size_t position_ = 0;
    std::size_t saved_ = 0;  ///< The records that the file holds.
    std::ofstream file_;
    std::uint32_t block_length_ = 0;
    bool compression_ = false;
    std::vector<std::string> unloaded_;
};

}  // namespace drives
