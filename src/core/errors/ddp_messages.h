/*
 * Holds the errors, prompts and status texts for DDP masters, together with printf formats for
 * diagnostic lines. The errors go from the geometry of the disc (sides, layers, sectors) to the
 * descriptors and control files of a DDP package. The status texts are high-level messages for the
 * display. The formats are bare character arrays without a number or family, so no message file
 * translates them.
 */
#pragma once

#include "core/errors/dided_message.h"

// Reading and writing DDP masters.
namespace msg {

// A count starts at 1 and an index at 0: a disc with 2 sides has the sides 0 and 1. So 2 is valid
// as a count but not as a side, and the same goes for layers below.
inline constexpr auto kInvalidSideCount = DVDMessage(-27001, "Invalid number of sides. Must be 1 or 2");
inline constexpr auto kInvalidSide = DVDMessage(-27002, "Invalid side. Must be 0 or 1");
inline constexpr auto kInvalidLayerCount = DVDMessage(-27003, "Invalid number of layers. Must be 1 or 2");
inline constexpr auto kInvalidLayer = DVDMessage(-27004, "Invalid layer. Must be 0 or 1");
inline constexpr auto kInvalidDiskSize = DVDMessage(-27005, "Invalid disk size");
inline constexpr auto kUnsupportedSectorSize = DVDMessage(-27006, "Unsupported sector size.");
inline constexpr auto kInvalidSectorCount = DVDMessage(-27007, "The number of DVD sectors is invalid.");
// On an opposite track path the second layer is read back from the outside towards the centre, so
// its start sector depends on where the first layer ends and cannot be chosen freely.
inline constexpr auto kInvalidOppositeLayerStart =
    DVDMessage(-27008, "Layer start sector is not valid for opposite track path layer 1.");
// Error correction works on blocks of 16 sectors, so a break inside a block would split it between
// the layers. A first layer of 1,600 sectors is 100 whole blocks; one of 1,610 leaves 10 sectors
// over.
inline constexpr auto kPhysicalLayerBreakNotOnBlock = DVDMessage(
    -27010,
    "The first layer of a physical master must end on a whole ECC block of 16 sectors, before the end "
    "of the image.");
// The second layer runs back over the same radius that the first one covered. With 2,000,000
// sectors on the first layer, the second may hold 2,000,000 at most.
inline constexpr auto kOppositeSecondLayerTooLong =
    DVDMessage(-27012, "On an opposite track path the second layer cannot be longer than the first.");
inline constexpr auto kUnknownMapPacketType = DVDMessage(-27009, "Unknown Map Packet Data Type");
inline constexpr auto kLayerNotWholeSectors =
    DVDMessage(-27011, "The source image for layer is not an integral number of DVD sectors");

inline constexpr auto kUnsupportedDDPVersion = DVDMessage(-27013, "This version of DDP is not supported.");
inline constexpr auto kDDPUnitNotDVD = DVDMessage(-27014, "The type of the DDP unit is not DVD.");
inline constexpr auto kCannotReadDDVMS = DVDMessage(-27015, "Could not read a DDVMS block.");
inline constexpr auto kInvalidDDVMSDescriptor =
    DVDMessage(-27016, "DDVID contains an invalid DDVMS descriptor");
inline constexpr auto kTooManyDDVMSDescriptors =
    DVDMessage(-27017, "DDVID contains too many DDVMS descriptors");
// Layer 0 of a DVD is read from the centre outwards on either track path, so only layer 1 can have
// the other direction.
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

// An authoring message that asks the user to act, while `kLoadingSecondDisc` and
// `kLoadingSecondTape` are status texts that only tell what is going on.
inline constexpr auto kInsertSecondLayerMedia =
    DVDMessage(-27205, "Please insert media for second layer... ");

// What a master target is doing, for the host's display.
inline constexpr auto kRewindingTape = HighLevelMessage(-1004, "Rewinding Tape");
inline constexpr auto kWritingDDPID = HighLevelMessage(-1005, "Writing DDPID/DDVID");
inline constexpr auto kWritingLeadinControl = HighLevelMessage(-1007, "Writing leadin-control");
// A status text, not an error. `kInvalidLeadIn` and `kLeadInMismatch` are the errors for control
// data that is there but wrong.
inline constexpr auto kNoLeadinControl = HighLevelMessage(-1008, "No leadin control data");
inline constexpr auto kStartingImageFile = HighLevelMessage(-1011, "Starting Image.dat");
inline constexpr auto kFinishingImageFile = HighLevelMessage(-1012, "Finishing Image.dat");
inline constexpr auto kLoadingSecondTape = HighLevelMessage(-1013, "Loading second tape");
inline constexpr auto kWaitingForTape = HighLevelMessage(-1043, "Waiting for a tape");
inline constexpr auto kEjectingTape = HighLevelMessage(-1044, "Ejecting Tape");
inline constexpr auto kWritingMasteringInformation = HighLevelMessage(-1045, "Writing mastering information");
inline constexpr auto kLoadingSecondDisc = HighLevelMessage(-1046, "Loading second disc");

// The number is positive, unlike the others here, and the digit separators do not change its value
// of 8938000. The sign is part of what selects the translation.
inline constexpr auto kPhysicalTargetSectorSize =
    DVDMessage(8'938'000, "PhysicalTarget works only with 2048-byte sectors");

// Diagnostic lines, printed before the errors above.
inline constexpr char kNegativeSectorCountNote[] =
    "Software error, the number of DVD sectors (%d) must not be negative.\n";
// Takes the layer's sector count first and the maximum second, both as `int`. A wider type has to
// be converted before it is passed.
inline constexpr char kSectorCountAboveMaximumNote[] =
    "The number of DVD sectors for this layer (%d) is larger than the allowed maximum (%d)\n";
inline constexpr char kNegativeByteLengthNote[] =
    "Software error, the number of bytes in the data stream length cannot be negative.\n";
// Prints the sector in capital hexadecimal digits with a literal h after them: 196608 comes out as
// 30000h.
inline constexpr char kOppositeLayerStartNote[] =
    "Software error, layer start sector %Xh is not valid for opposite track path layer 1.\n";
// Takes the layer, the sector size and the remainder, in this order and as `int`. For layer 0 with
// 2,048,100 bytes in sectors of 2048, the arguments are 0, 2048 and 100.
inline constexpr char kLayerNotWholeSectorsNote[] =
    "The source image for layer %d is not an integral number of %d byte DVD sectors, it has %d bytes "
    "remaining.\n";

}  // namespace msg
