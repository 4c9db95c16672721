/*
 * Covers the failures of an index of video headers: reading and writing its container, using the
 * container in the wrong order, and finding the stream's headers out of sequence.
 */
#pragma once

#include "core/errors/general_messages.h"

// Building, storing and loading the index of a video stream's headers.
namespace msg {

/// The text names the file.
inline constexpr std::int32_t kDataFileMissingCode = -19019;

// Shares `kBadFileCode` with the write error below. A handler cannot tell the two apart by number,
// only by text.
inline constexpr auto kContainerReadShort = DVDMessage(
    kBadFileCode, "Error reading sorted container from file, did not get requested number of bytes.");
inline constexpr auto kContainerWriteShort = DVDMessage(
    kBadFileCode, "Error writing sorted container to file, did not get requested number of bytes.");
// The order is to add elements, call CompleteEdits and then Save. Adding is refused after
// completion, and also in a container opened for reading.
inline constexpr auto kContainerNotCompleted = DVDMessage(-26101, "CompleteEdits must be called before Save");
inline constexpr auto kContainerReadOnly =
    DVDMessage(-26102, "Container was opened with read permission.  Adding an element is not allowed.");
inline constexpr auto kContainerAlreadyCompleted =
    DVDMessage(-26103, "Adding an element to a container that has already been completed is not allowed");

// The order expected of the stream is a sequence header, a GOP header, then pictures, with a
// sequence end code only after a picture.
inline constexpr auto kSequenceHeaderNotFirst =
    DVDMessage(-26301, "Sequence header must be first header in stream");
inline constexpr auto kPictureBeforeGOPHeader =
    DVDMessage(-26302, "GOP header must preceed first picture in stream");
inline constexpr auto kSequenceEndWithoutPicture =
    DVDMessage(-26303, "There must be a picture preceeding seq end code");
inline constexpr auto kNoValidPictures = DVDMessage(-26305, "No valid pictures found");

}  // namespace msg
