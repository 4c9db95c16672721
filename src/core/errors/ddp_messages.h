#pragma once

#include "core/errors/dided_message.h"

// Reading and writing DDP masters.
namespace msg {

inline constexpr auto kUnsupportedDDPVersion = DVDMessage(-27013, "This version of DDP is not supported.");
inline constexpr auto kDDPUnitNotDVD = DVDMessage(-27014, "The type of the DDP unit is not DVD.");
inline constexpr auto kCannotReadDDVMS = DVDMessage(-27015, "Could not read a DDVMS block.");
inline constexpr auto kInvalidDDVMSDescriptor =
    DVDMessage(-27016, "DDVID contains an invalid DDVMS descriptor");
inline constexpr auto kTooManyDDVMSDescriptors =
    DVDMessage(-27017, "DDVID contains too many DDVMS descriptors");
inline constexpr auto kInvalidTranslationDirection = DVDMessage(
    -27018, "The DDP unit specifies the invalid direction of translation \"outer to inner\" for layer 0.");
inline constexpr auto kNoMainDDVMS = DVDMessage(-27019, "A \"main\" DDVMS descriptor was not found.");
inline constexpr auto kNoControlDDVMS =
    DVDMessage(-27020, "A \"control\" DDVMS descriptor was not found on the first layer.");
inline constexpr auto kCannotLoadTextFile = DVDMessage(-27021, "I don't know how to load a Text file.");
inline constexpr auto kCannotLoadVOBTable = DVDMessage(-27022, "I don't know how to load a VOB table.");
inline constexpr auto kInvalidANSITapeFormat = DVDMessage(-27023, "Invalid ANSI tape format");
inline constexpr auto kIncorrectTapeBlockSize = DVDMessage(-27024, "Incorrect tape block size.");
inline constexpr auto kCannotReadLeadIn = DVDMessage(-27025, "Could not read the lead-in control unit file.");
inline constexpr auto kLeadInForInvalidPackage =
    DVDMessage(-27026, "Attempt to load lead-in control data into invalid DDP package.");
inline constexpr auto kLeadInMismatch = DVDMessage(-27027, "The lead-in control data does not match the DDP");
inline constexpr auto kInvalidLeadIn = DVDMessage(-27028, "Invalid Leadin Control Data");
inline constexpr auto kInvalidDataStreamLength = DVDMessage(-27029, "The Data Stream length is invalid");
inline constexpr auto kInvalidVOBTable = DVDMessage(-27030, "The Vob Table is invalid");
inline constexpr auto kInvalidT5TextTable = DVDMessage(-27031, "The T5 Text table is invalid");
inline constexpr auto kSectorHeadersOnDiscMaster =
    DVDMessage(-27032, "Sector headers cannot be used with disc masters");

inline constexpr auto kPhysicalTargetSectorSize =
    DVDMessage(8'938'000, "PhysicalTarget works only with 2048-byte sectors");

}  // namespace msg
