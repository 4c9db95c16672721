#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/media/disc_capacity.h"
#include "output/video_ts/video_ts_file.h"

/// Writes one VOB set to the host, going on from "VTS_01_1.VOB" to "VTS_01_2.VOB" when a file is full. It
/// hands out the sectors in order; they may be filled and committed in any, and reach the file in runs.
class VOBFileWriter {
public:
    /// At most so many sectors can be handed out and not yet written.
    static constexpr std::uint32_t kSlotCount = 32;

    struct Slot {
        std::span<std::uint8_t> bytes;  ///< The header, if any, and the data.
        std::uint32_t sector = 0;

        std::span<std::uint8_t> Header() const { return bytes.first(bytes.size() - kSectorSize); }
        std::span<std::uint8_t> Data() const { return bytes.last(kSectorSize); }
    };

    /// With `sector_headers`, each sector has room for its copyright management information.
    explicit VOBFileWriter(bool sector_headers, std::uint32_t sectors_per_file = kMaxVOBFileSectors);
    /// Closes the file, but cannot report a failure.
    ~VOBFileWriter();

    void Open(const std::string& path);
    Slot GetSlot();
    void Commit(const Slot& slot);
    /// Writes up to the first sector that has not been committed.
    void Flush();
    void Close();

private:
    static constexpr std::uint32_t kRunLength = kSlotCount / 2;

    std::span<std::uint8_t> BytesOf(std::uint32_t sector, std::uint32_t count);
    std::uint32_t SectorsLeftInRun() const { return kRunLength - next_to_write_ % kRunLength; }
    std::uint32_t ReadySectorsInRun() const;
    /// `trace_kind` begins the line of the write in the debug log.
    void WriteOut(std::uint32_t count, const char* trace_kind);
    void CloseFile();

    const std::size_t sector_size_;
    const std::uint32_t sectors_per_file_;

    std::string path_;
    std::optional<VideoTSFile> file_;
    std::uint32_t sectors_in_file_ = 0;

    std::vector<std::uint8_t> slots_;
    std::bitset<kSlotCount> committed_;
    std::uint32_t next_to_write_ = 0;
    std::uint32_t next_to_hand_out_ = 0;
};
