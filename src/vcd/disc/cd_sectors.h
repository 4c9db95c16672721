#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/util/sector.h"

// The raw sectors of a CD-ROM XA disc, Mode 2, as ECMA-130 and the XA extension define them: 12 bytes of
// sync, the header with the sector's address and mode, the subheader twice, then Form 1's 2,048 bytes of data
// with error detection and correction, or Form 2's 2,324 bytes with error detection alone.
namespace cd_sectors {

inline constexpr std::size_t kRawSize = cd::kRawSectorSize;
inline constexpr std::size_t kForm1Data = cd::kForm1DataSize;
inline constexpr std::size_t kForm2Data = cd::kForm2DataSize;
/// The subheader twice and Form 2's data and error detection: what follows the header.
inline constexpr std::size_t kForm2Unit = cd::kForm2UnitSize;
/// Where that unit begins in a raw sector, after the sync and the header.
inline constexpr std::size_t kUnitAt = kRawSize - kForm2Unit;
/// Sectors before the first of the program area, which is LBN 0.
inline constexpr std::uint32_t kLeadInSectors = cd::kPregapSectors;

using RawSector = std::array<std::uint8_t, kRawSize>;
/// A raw sector where it is made: its own array, or its place in the memory that it is written from.
using SectorBytes = std::span<std::uint8_t, kRawSize>;

/// File number, channel, submode and coding information.
struct Subheader {
    std::uint8_t file = 0;
    std::uint8_t channel = 0;
    std::uint8_t submode = 0;
    std::uint8_t coding = 0;
};

inline constexpr std::uint8_t kEndOfRecord = 0x01;
inline constexpr std::uint8_t kData = 0x08;
inline constexpr std::uint8_t kForm2 = 0x20;
inline constexpr std::uint8_t kEndOfFile = 0x80;

inline constexpr Subheader kForm1Subheader{0, 0, kData, 0};
inline constexpr Subheader kLastForm1Subheader{0, 0, kEndOfFile | kData | kEndOfRecord, 0};
inline constexpr Subheader kEmptyForm2Subheader{0, 0, kForm2, 0};

/// Minute, second and frame, each in BCD.
std::array<std::uint8_t, 3> ToBCDAddress(std::uint32_t absolute_sector);
/// "MM:SS:FF" of a count of sectors.
std::string ToMSFText(std::uint32_t sectors);

/// The 32-bit error detection code of ECMA-130, least significant bit first, from 0.
std::uint32_t ComputeEDC(std::span<const std::uint8_t> bytes, std::uint32_t edc = 0);

/// A Form 1 sector at `lbn`; `data` is at most 2,048 bytes, the rest is zeros.
void MakeForm1Sector(std::uint32_t lbn, Subheader subheader, std::span<const std::uint8_t> data,
                     SectorBytes out);
/// A Form 2 sector whose data are at most 2,324 bytes, the rest zeros.
void MakeForm2Sector(std::uint32_t lbn, Subheader subheader, std::span<const std::uint8_t> data,
                     SectorBytes out);
/// A Form 2 sector from the unit of 2,336 bytes that lies in `out` from `kUnitAt` on, beginning with its
/// subheader twice, where it was read without a copy; the unit's last four bytes get the error detection
/// code.
void MakeForm2SectorInPlace(std::uint32_t lbn, SectorBytes out);

}  // namespace cd_sectors
