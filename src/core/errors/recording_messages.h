/*
 * Compile-time constants pair a code with the English text for it, covering what a recorder
 * refuses, asks or reports. DVDMessage entries carry refusals and requests to the user,
 * HighLevelMessage entries carry progress texts, and one entry is a free text with no number of
 * its own given here. Nothing runs or keeps state. The numbers have gaps and are not in order, so
 * look through the whole list before taking a new one: -27202 comes after -1060.
 */
#pragma once

#include "core/errors/dided_message.h"

// Recorders and their media.
namespace msg {

inline constexpr auto kCannotMakeDiscReady = DVDMessage(-27201, "Could not make the disc ready for writing");

// The size of the image must divide by 2048 with nothing left over. An image of 1,000,000 bytes is
// 488 sectors (999,424 bytes) and 576 bytes more, so this text fits it.
inline constexpr auto kImageNotWholeSectors =
    DVDMessage(-27207, "This Image is not an integral of 2048 sector size");
// This one reports an end that is neither a plain success nor a plain failure: the text says that
// the transfer completed and also that data was left out.
inline constexpr auto kTargetMediaFull = DVDMessage(
    -27208,
    "The target media is full. The transfer has completed successfully although some data has been "
    "omitted.");
// The text offers a choice, not just a refusal: OK means recording goes on without the sector
// headers. It makes sense only where the user can also decline.
inline constexpr auto kAskRemoveSectorHeaders =
    DVDMessage(-27209,
               "This Image has sector headers. Hit OK if you would like to continue with the record with the "
               "sector headers removed.");

// Close in wording to kCannotRecordThisDisc (-27213) and kUnrecognisedDiscFormat (-27214), but
// each has its own number, so they stay distinct for whoever compares codes.
inline constexpr auto kUnsupportedDiscFormat =
    DVDMessage(-27215, "Recorder cannot record on this kind of disc format.");
inline constexpr auto kCleaningCartridge =
    DVDMessage(-27216, "Recorder cannot record on a cleaning cartridge.");
inline constexpr auto kTestWriteUnsupported = DVDMessage(
    -27217, "You have chosen to test-write the disc but the recorder doesn't know how to do that.");
// This and the next three all say that the disc is write protected and differ in the remedy they
// give: move the tab, use a different disc, turn the drive off and on, or use another disc when
// the reason is unknown.
inline constexpr auto kDiscWriteProtected = DVDMessage(
    -27218,
    "The disc is write protected.  Move the write-protect tab or switch to the off position and try again.");
inline constexpr auto kDiscPersistentlyProtected =
    DVDMessage(-27219, "The disc is persistently write protected.  You should use a different disc.");
inline constexpr auto kDiscProtectedByDrive =
    DVDMessage(-27220,
               "The disc is write protected by the drive.  If the drive is external, turn it off and on "
               "again.  If not, restart to make the disc writable.");
inline constexpr auto kDiscProtectedForUnknownReason =
    DVDMessage(-27221, "The disc is write protected for unknown reasons.  Use another disc.");
// A question that comes before a loss of data, so it belongs ahead of the erase, while
// kErasingDisc is the progress text for the erase itself.
inline constexpr auto kAskEraseDisc =
    DVDMessage(-27222, "This disc is not blank.  Are you sure you want to erase everything on it?");

// What a recorder target shows while it works.
inline constexpr auto kLoadingDisc = HighLevelMessage(-1016, "Loading the disc");
inline constexpr auto kWaitingForDiscReady = HighLevelMessage(-1017, "Waiting for the disc to be ready");
inline constexpr auto kCheckingDiscCapacity = HighLevelMessage(-1018, "Checking disc capacity");
inline constexpr auto kReadingDiscInformation = HighLevelMessage(-1020, "Reading disc information");
inline constexpr auto kSettingWriteMode = HighLevelMessage(-1021, "Setting write mode");
inline constexpr auto kSendingTimeStamp = HighLevelMessage(-1022, "Sending time stamp");
inline constexpr auto kReservingRecordingZone = HighLevelMessage(-1023, "Reserving recording zone");
inline constexpr auto kWritingLeadout =
    HighLevelMessage(-1024, "Writing leadout.  This may take several minutes.");
inline constexpr auto kEjectingDisk = HighLevelMessage(-1025, "Ejecting disk");
inline constexpr auto kWaitingForDisc = HighLevelMessage(-1039, "Waiting for a disc");
inline constexpr auto kWaitingForDiscChange = HighLevelMessage(-1040, "Waiting for a disc change");
inline constexpr auto kCancelling = HighLevelMessage(-1041, "Cancelling");
inline constexpr auto kFormattingPlusRW =
    HighLevelMessage(-1056, "Formatting DVD+RW, This might take several minutes...");
inline constexpr auto kErasingDisc = HighLevelMessage(-1057, "Erasing the disc");
inline constexpr auto kBurningDisc = HighLevelMessage(-1060, "Burning Disc.");

// The number -9983 is also block_device::status::kNotExecuted, so the number alone does not tell
// this message from that transport status.
inline constexpr auto kUnexpectedIncompleteDisc = DVDMessage(-9983, "Unexpected Incomplete Disc Creation");
// Like kAskRemoveSectorHeaders, this lets the user go on with OK, unlike kTargetMediaFull, which
// speaks of a transfer already made.
inline constexpr auto kDiscCapacityTooSmall =
    DVDMessage(-27202, "Disc capacity is too small. Hit OK if you would like to continue with the record.");
inline constexpr auto kNotBlankDvdR = DVDMessage(-27203, "Disc is not a blank DVD-R");
inline constexpr auto kNoDisc = DVDMessage(-27204, "No Disc");
inline constexpr auto kMediaErrorCorrect =
    DVDMessage(-27206, "A media error has occured. Please correct the problem and hit OK");
// The next entry differs only in also asking for the tray to be closed, so the choice depends on
// whether the user has to do that.
inline constexpr auto kInsertBlankDisc = DVDMessage(-27210, "Insert a blank disc, then click OK.");
inline constexpr auto kInsertBlankDiscCloseTray =
    DVDMessage(-27211, "Insert a blank disc and close the tray, then click OK.");
inline constexpr auto kDiscUpsideDown =
    DVDMessage(-27212, "The disc is probably upside down.  Please turn it over, then click OK.");
inline constexpr auto kCannotRecordThisDisc =
    DVDMessage(-27213, "Recorder cannot record on this kind of disc.");
inline constexpr auto kUnrecognisedDiscFormat =
    DVDMessage(-27214, "Recorder does not recognize this disc format.");
inline constexpr auto kCannotEraseDisk = DVDMessage(-27224, "Cannot erase disk");
// 0x0100000 bytes is 1,048,576 bytes, or 1 MiB. Only a text is given, so there is no number here
// to look it up by.
inline constexpr auto kTestLargeWrites = FreeTextMessage(
    "Testing large writes of 0x0100000 bytes. To discontinue this test delete the file \"test_big_writes\"");

// The text ends in a space, as those of kTargetMediaNotReady and kMediaWriteProtected do, so a
// sentence joined to it, such as kHitOKToContinue, does not run into it.
inline constexpr auto kInsertMediaForNextCopy =
    DVDMessage(-27230, "Please insert media for the next copy... ");
inline constexpr auto kTargetMediaNotReady = DVDMessage(-27231, "Target Media is not ready... ");
inline constexpr auto kHitOKToContinue = DVDMessage(-27232, "Hit OK to continue.");
inline constexpr auto kWaiting = DVDMessage(-27233, "Waiting....");
inline constexpr auto kMediaWriteProtected =
    DVDMessage(-27234, "Media Is Write Protected. Please Insert New Media... ");
inline constexpr auto kUnknownMediaError =
    DVDMessage(-27235, "Unknown Media Error has occured.  Please Insert New Media.");
inline constexpr auto kUnderrun = DVDMessage(
    -27236,
    "An underrun condition occured. Please refer to your user manual for tips on workaround solutions");

}  // namespace msg
