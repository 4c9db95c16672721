#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/util/sector.h"
#include "storage/rtstream/sector_rt_stream.h"

// The data frames of a physical master, as ECMA-267 lays them out: every 2,048-byte sector is carried in a
// 2,064-byte frame of a 12-byte header (ID, IED, CPR_MAI), the main data and a 4-byte EDC, and the main data
// is scrambled with a sequence chosen by the frame's sector number.

inline constexpr std::size_t kFrameHeaderSize = 12;
inline constexpr std::size_t kFrameDataSize = kSectorSize;
inline constexpr std::size_t kFrameTrailerSize = 4;
inline constexpr std::size_t kFrameSize = kFrameHeaderSize + kFrameDataSize + kFrameTrailerSize;

/// The zone that a frame lies in, bits 3-2 of its sector information.
enum class frame_area : std::uint8_t { data = 0, lead_in = 1, lead_out = 2, middle = 3 };

/// Frames plain sectors: each gets the next sector number, its IED and the EDC over header and data.
class get_physical_rt_stream : public sector_pad_rt_stream {
public:
    explicit get_physical_rt_stream(rt_stream* inner);

    void set_area_type(std::uint32_t value);
    void set_layer_number(std::uint32_t value);
    void set_data_type(std::uint32_t value);
    /// 1 for a layer that reflects 40 % or less, as each layer of a disc of two layers does.
    void set_reflectivity(std::uint32_t value);
    /// The number that the next frame carries.
    void set_sector_number(std::uint32_t sector);
    void set_copyright_info(std::span<const std::uint8_t, 6> cpr_mai);

protected:
    transfer handle_outgoing_header(const_buffer rest, std::size_t offset) override;
    transfer handle_outgoing_data(const_buffer data) override;
    transfer handle_outgoing_trailer(const_buffer rest, std::size_t offset) override;

private:
    void set_information_bits(std::uint8_t mask, std::uint32_t value);

    std::uint32_t next_sector_ = 0;
    std::uint8_t sector_information_ = 0;
    std::array<std::uint8_t, 6> cpr_mai_{};
    std::uint32_t edc_ = 0;
};

/// Scrambles the main data of the frames written through it, and passes headers and EDCs unchanged. The
/// position within a frame counts from the first byte written, or from the last position set. It only writes.
class sector_scramble_stream : public filter_rt_stream {
public:
    explicit sector_scramble_stream(rt_stream* inner) : filter_rt_stream(inner) {}

    std::int32_t get_status() override { return status_; }
    void reset() override;

    transfer read(buffer) override { return {.status = kUnsupported}; }
    transfer read_at(std::int64_t, buffer) override { return {.status = kUnsupported}; }
    transfer copy_to(rt_stream&, std::size_t) override { return {.status = kUnsupported}; }

    std::int32_t set_write_pos(std::int64_t pos) override;
    std::int32_t advance_write_pos(std::int64_t delta) override;
    transfer write(const_buffer bytes) override;
    transfer write_at(std::int64_t pos, const_buffer bytes) override;
    transfer copy_from(rt_stream& source, std::size_t count) override;

private:
    transfer pass_header(const_buffer rest);
    transfer scramble_data(const_buffer rest);
    transfer pass_trailer(const_buffer rest);

    std::size_t frame_offset_ = 0;
    std::array<std::uint8_t, kFrameHeaderSize> header_{};
    std::uint32_t sector_ = 0;
    std::int32_t status_ = 0;
    std::array<std::uint8_t, kFrameDataSize> scrambled_{};
};

/// Scrambles 2,048 bytes in place with the sequence that begins at the 15-bit register value `value`.
void ScrambleSectorBuffer(std::uint16_t value, std::span<std::uint8_t, kFrameDataSize> sector);

/// The register value that ECMA-267 gives to the frames of sector number `sector`.
std::uint16_t ScramblerInitialValue(std::uint32_t sector);
