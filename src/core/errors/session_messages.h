/*
 * Compile-time constants for failures of sessions, their streams and session files made of pieces.
 * Most pair a number with an English text; the bare integers have only a number. The -199xx
 * numbers are interleaved with those in stream_messages.h, which has -19903 and -19905 while this
 * header has -19902 and -19904, so check both before adding one.
 */
#pragma once

#include "core/errors/dided_message.h"

// Sessions, their streams and tape sources.
namespace msg {

// DVD errors without a text.
inline constexpr std::int32_t kUnsupportedMediaCode = -19011;
// A bare number brings no words with it; a thrower that wants some can pass them itself, as the
// two-argument ThrowIfDVDErr allows.
inline constexpr std::int32_t kUnknownSourceKindCode = -26003;

// Two more entries report a file that is not found, kDVDSessionFileNotFound (-19814) and
// kFileCannotBeLocated (-19911). Their numbers differ, so swapping one for another changes the
// code reported.
inline constexpr auto kSessionFileDoesNotExist = DVDMessage(-19013, "Session file does not exist");
// For a file newer than the program. kInvalidSessionVersion (-19813) is the more general complaint
// about a version, and also covers a stream that cannot be updated.
inline constexpr auto kSessionTooNew =
    DVDMessage(-19015, "DVDBaseSession: The version of the session file is newer than this software!!");

inline constexpr auto kInvalidStreamType = DVDMessage(-19801, "Stream type is invalid");
inline constexpr auto kStreamCreationFailed = DVDMessage(-19802, "Creation of new stream failed");
inline constexpr auto kNoSuchStream = DVDMessage(-19803, "Stream requested does not exist");
inline constexpr auto kSessionFileCorrupted = DVDMessage(-19804, ".ses file is corrupted");
inline constexpr auto kNoTapesForEncode = DVDMessage(-19805, "No tapes have been added for encode");
inline constexpr auto kNoSessionForEncode = DVDMessage(-19806, "No session has been created for encode");
inline constexpr auto kSessionNotOpen = DVDMessage(-19807, "Session Not Open");
inline constexpr auto kCloneOfInvalidType = DVDMessage(-19808, "Illegal Clone - Invalid Type");
inline constexpr auto kCloneWithoutPath = DVDMessage(-19809, "Illegal Clone - No Path Name");
inline constexpr auto kCloneContainsStreams = DVDMessage(-19810, "Illegal Clone - Contains Streams");
inline constexpr auto kSessionWrapperNotInitialized = DVDMessage(-19811, "Session Wrapper Not Initialized");
inline constexpr auto kSessionNotInitialized = DVDMessage(-19812, "Session not initialized");
inline constexpr auto kInvalidSessionVersion =
    DVDMessage(-19813, "Invalid session version/Unable to update Stream");
inline constexpr auto kDVDSessionFileNotFound = DVDMessage(-19814, "unable to locate session file");

// The counterpart at the other end, kBeginningOfStream (-19929), is in stream_messages.h.
inline constexpr auto kDVDStreamEndOfStream = DVDMessage(-19901, "End of stream has been reached");
inline constexpr auto kStreamNotEncoded = DVDMessage(-19902, "Stream has not yet been encoded");
inline constexpr auto kLine21NotAvailable = DVDMessage(-19904, "Line 21 not available for this stream type");
inline constexpr auto kFileCannotBeLocated = DVDMessage(-19911, "File cannot be located");
// kStreamOpenAsProxy (-19928) is the separate case of a stream that is already open as a proxy.
inline constexpr auto kStreamAlreadyOpen = DVDMessage(-19912, "Stream is already open");
inline constexpr auto kInvalidClosedCaptionFile = DVDMessage(-19913, "Closed caption file is invalid");
inline constexpr auto kProxyStream =
    DVDMessage(-19915, "Proxy stream does not support requested functionality");
inline constexpr auto kNoNameForClone = DVDMessage(-19925, "Can't Get Valid Name for Clone");
inline constexpr auto kStreamWrapperNotInitialized = DVDMessage(-19926, "Stream wrapper not initialized");
inline constexpr auto kStreamCannotBeUpdated = DVDMessage(-19927, "Stream cannot be updated");
inline constexpr auto kStreamOpenAsProxy = DVDMessage(-19928, "Stream already open as proxy");
inline constexpr auto kStreamNotInitialized = DVDMessage(-19930, "Stream not initialized");

// The DVD errors of a session file made of pieces.
inline constexpr std::int32_t kNoPiecesCode = -19891;
// This and the codes around it, -19891 to -19895, carry no text, so the number is all that tells
// one fault in the pieces from another.
inline constexpr std::int32_t kOutsideTimelineCode = -19892;
inline constexpr std::int32_t kBeforeFirstPieceCode = -19893;
inline constexpr std::int32_t kPieceWithoutBytesCode = -19894;
inline constexpr std::int32_t kPiecesOverlapCode = -19895;

}  // namespace msg
