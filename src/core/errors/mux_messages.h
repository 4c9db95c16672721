/*
 * Supplies the messages for planning a volume, scheduling its packs, writing them and interleaving
 * angles. Most of them are built by `Inconsistency` and share the code -1, so their text is the
 * one thing that sets them apart. Others share `kPGCError`, and a few have a code of their own.
 * Where a handler must recognise one particular failure through `QK_X::Is`, that failure needs a
 * code that no other message uses.
 */
#pragma once

#include <cstdint>

#include "core/errors/dided_message.h"

// Failures of the volume plan and the multiplexer.
namespace msg {

/// The code, in the DVD family, of an inconsistency that only its text describes.
inline constexpr std::int32_t kInconsistency = -1;
/// The code of a `pgc_error` that was given no other.
inline constexpr std::int32_t kPGCError = -31000;

// Being constexpr, it lets the constants below be built at compile time. Since `QK_X::Is` ignores
// the text, an error thrown from `kEmptyChunk` also satisfies `Is(kPackListCopied)`. A DVD error
// thrown with `mpeg_status::kBadData`, which is -1 as well, satisfies both.
constexpr DidedMessage Inconsistency(const char* text) { return DVDMessage(kInconsistency, text); }

// The volume plan.
inline constexpr auto kVOBNotFound =
    Inconsistency("Couldn't find specificed VOB in the BLOCK from FindCell.");
inline constexpr auto kCellNotFound =
    Inconsistency("Couldn't find specificed CELL in the VOB from FindCell.");
inline constexpr auto kIllegalStreamTypeInVOB = Inconsistency("Illegal stream type in VOB.");
inline constexpr auto kUnplannedVOB = Inconsistency("VOBUIterator constructed on an unplanned VOB.");
inline constexpr auto kInvalidTrackIndex = Inconsistency("Invalid Track Index");

// Times and access units.
inline constexpr auto kPointOffGrid = Inconsistency("TimeGrid::AddGridPoint -- Time not on field boundary.");
inline constexpr auto kFillPointOffGrid =
    Inconsistency("TimeGrid::AddGridPointFill -- Time not on field boundary.");
inline constexpr auto kUnknownVideoType = Inconsistency("Unknown video type in TimeStamp Calculation");
inline constexpr auto kAUListCopied = Inconsistency("You copied an AUList... did you mean to?");
inline constexpr auto kOddFieldsAtDoubleRate =
    Inconsistency("At double frame rates, all pictures must be a single frame period in duration.");
inline constexpr auto kVideoRunsOffVOB = Inconsistency("Video runs off the end of the VOB.");
// A GOP may end exactly where the next one starts; the text objects only to an end that lies
// later.
inline constexpr auto kGOPsOverlap = Inconsistency("GOP end greater than following GOP start.");
inline constexpr auto kVideoDTSAfterPTS = Inconsistency("Video DTS greater than PTS.");
inline constexpr auto kUnknownAudioType = Inconsistency("Unknown audio type.");
inline constexpr auto kAudioFrameSizeChanged = Inconsistency("ERROR: seamless audio bitrate change.");
// Carries -31000 like the other `kPGCError` messages below, so `Is` cannot separate a full buffer
// from, say, angles of unequal duration.
inline constexpr auto kHLIBufferOverflow = DVDMessage(kPGCError, "HLI buffer overflow.");

// Packs and their scheduling.
inline constexpr auto kPackListCopied = Inconsistency("You just copied a PackList... did you mean to?");
inline constexpr auto kEmptyChunk = Inconsistency("Adding empty chunk.");
inline constexpr auto kIllegalDTSDataRate = Inconsistency("Illegal DTS data rate.");
inline constexpr auto kMuxersDeadlocked = Inconsistency("Stream muxers are deadlocked.");
// `\?` is an ordinary question mark, so the text ends in three. The escape keeps the run from
// being read as the start of a trigraph.
inline constexpr auto kNoLeadingNAVPack = Inconsistency("No NAV pack at the beginning of VOB??\?");
inline constexpr auto kNoNAVPacks = Inconsistency("Internal error: no NAV PACKs in VOB.");
inline constexpr auto kAnglesOutOfStep =
    Inconsistency("Internal multiplexer error: Angles did not all complete together.");
// Shares -20404 with `kUnableToInterleave`; a handler for one also takes the other.
inline constexpr auto kBitRateExceeded = DVDMessage(-20404, "Data exceeded multiplexable bit rate.");

// Writing the packs.
inline constexpr auto kReferenceOutsideVOBU = Inconsistency("Internal error in reference frame calculation.");
inline constexpr auto kNoLastVOBU = Inconsistency("Unexpected error while computing seamles playback info.");
inline constexpr auto kNoStartCodeAtGOP =
    DVDMessage(-20402, "Failed to find a sequence start code at the start of a GOP");
inline constexpr auto kNoDTSFrameStart = DVDMessage(kPGCError, "Failed to find DTS frame start");
inline constexpr auto kTooManyButtonGroups = Inconsistency("A highlight has more than 3 button groups.");
// The limit is on the sum over the groups: three groups of 12 make 36 and fit, while three of 13
// make 39 and do not.
inline constexpr auto kTooManyButtons =
    Inconsistency("A highlight has more than 36 buttons in all of its groups together.");

// Interleaving.
inline constexpr auto kUnknownBlockType = Inconsistency("Unknown block type.");
inline constexpr auto kBadContiguousVOBCount = Inconsistency("Bad number of VOBS in a contiguous block.");
inline constexpr auto kBadInterleavedVOBCount = Inconsistency("Bad number of VOBS in an Interleaved block.");
inline constexpr auto kSuccessiveInterleavedBlocks =
    Inconsistency("Successive interleave blocks are illegal.");
// With DVD sectors of 2,048 bytes, 20,000 sectors are 40,960,000 bytes.
inline constexpr auto kSkipTooLong = Inconsistency("Interleave requires skip over 20000 sectors.");
inline constexpr auto kPreUnitTooShort = DVDMessage(
    kPGCError, "There must be at 1.5 seconds of contiguous material prior to an interleaved block.");
inline constexpr auto kAngleDurationsDiffer =
    DVDMessage(kPGCError, "All angles in an angle block must have the same duration.");
// Equal duration is not enough: angles that pass the condition above can still differ in where
// their GOPs begin.
inline constexpr auto kAngleStructuresDiffer =
    DVDMessage(kPGCError, "All angles in an angle block must have the same GOP structure and IVT pattern.");
inline constexpr auto kUnableToInterleave =
    DVDMessage(-20404, "Unable to interleave angles.  Reencode at a lower bit rate.");

}  // namespace msg
