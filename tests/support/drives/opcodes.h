/*
 * Gives the operation codes, byte 0 of a SCSI command block, typed names; being inline constants,
 * they can be included by many test sources without clashing at link time.
 */
#pragma once

#include <cstdint>

// The opcodes that tests look for in a model's log of CDBs.
namespace drives::op {

inline constexpr std::uint8_t kTestUnitReady = 0x00;
inline constexpr std::uint8_t kFormatUnit = 0x04;
inline constexpr std::uint8_t kStartStop = 0x1B;
inline constexpr std::uint8_t kPreventAllow = 0x1E;
inline constexpr std::uint8_t kWrite10 = 0x2A;
inline constexpr std::uint8_t kSyncCache = 0x35;
inline constexpr std::uint8_t kGetConfiguration = 0x46;
inline constexpr std::uint8_t kReadDiscInfo = 0x51;
inline constexpr std::uint8_t kReadTrackInfo = 0x52;
inline constexpr std::uint8_t kReserveTrack = 0x53;
inline constexpr std::uint8_t kModeSelect = 0x55;
inline constexpr std::uint8_t kModeSense = 0x5A;
inline constexpr std::uint8_t kCloseTrack = 0x5B;
inline constexpr std::uint8_t kSendCueSheet = 0x5D;
inline constexpr std::uint8_t kBlank = 0xA1;
inline constexpr std::uint8_t kReadDvdStructure = 0xAD;
inline constexpr std::uint8_t kSendDvdStructure = 0xBF;
// SCSI leaves codes from C0h up to vendors, so what this one means depends on the drive.
inline constexpr std::uint8_t kVendorWrite = 0xF0;

}  // namespace drives::op
