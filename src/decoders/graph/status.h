#pragma once

#include <cstdint>

/// What a graph, a filter or a pin answers: 0 or another success, or a failure with the sign bit set. The
/// values are those that the media formats' tools report, so that a status can be looked up.
namespace DirectShow {

using Status = std::int32_t;

constexpr bool Succeeded(Status status) { return status >= 0; }
constexpr bool Failed(Status status) { return status < 0; }

namespace detail {
constexpr Status FromWord(std::uint32_t word) { return static_cast<Status>(word); }
}  // namespace detail

inline constexpr Status kOk = 0;
/// A success that did less than was asked.
inline constexpr Status kFalse = 1;

// General failures.
inline constexpr Status kNotImplemented = detail::FromWord(0x80004001);
inline constexpr Status kNoInterface = detail::FromWord(0x80004002);
/// A pointer or a facet that must be there is not.
inline constexpr Status kPointer = detail::FromWord(0x80004003);
inline constexpr Status kAbort = detail::FromWord(0x80004004);
inline constexpr Status kFail = detail::FromWord(0x80004005);
inline constexpr Status kUnexpected = detail::FromWord(0x8000FFFF);
inline constexpr Status kOutOfMemory = detail::FromWord(0x8007000E);
inline constexpr Status kInvalidArgument = detail::FromWord(0x80070057);
/// The medium is protected against copying, and no filter here may lift its protection.
inline constexpr Status kProtectedContent = detail::FromWord(0x80070005);
/// The catalogue holds no filter of the class asked for.
inline constexpr Status kClassNotRegistered = detail::FromWord(0x80040154);
/// A graph builder found no filter or pin that it requires.
inline constexpr Status kRequiredMissing = -1;

// Graphs, filters and pins.
inline constexpr Status kInvalidMediaType = detail::FromWord(0x80040200);
inline constexpr Status kEnumOutOfSync = detail::FromWord(0x80040203);
inline constexpr Status kAlreadyConnected = detail::FromWord(0x80040204);
inline constexpr Status kFilterActive = detail::FromWord(0x80040205);
inline constexpr Status kNoAcceptableTypes = detail::FromWord(0x80040207);
inline constexpr Status kInvalidDirection = detail::FromWord(0x80040208);
inline constexpr Status kNotConnected = detail::FromWord(0x80040209);
inline constexpr Status kRuntimeError = detail::FromWord(0x8004020B);
inline constexpr Status kNotFound = detail::FromWord(0x80040216);
inline constexpr Status kCannotConnect = detail::FromWord(0x80040217);
inline constexpr Status kCannotRender = detail::FromWord(0x80040218);
inline constexpr Status kNotStopped = detail::FromWord(0x80040224);
inline constexpr Status kNotPaused = detail::FromWord(0x80040225);
inline constexpr Status kNotRunning = detail::FromWord(0x80040226);
inline constexpr Status kWrongState = detail::FromWord(0x80040227);
inline constexpr Status kTypeNotAccepted = detail::FromWord(0x8004022A);
/// The stream-buffer source could not read its file.
inline constexpr Status kStreamBufferReadFailed = detail::FromWord(0x8004022B);
inline constexpr Status kTimeout = detail::FromWord(0x8004022E);
/// The bytes of a medium break its container's format.
inline constexpr Status kInvalidFileFormat = detail::FromWord(0x8004022F);
inline constexpr Status kCannotLoadSourceFilter = detail::FromWord(0x80040241);
/// Also what a reader of pictures throws when the graph holds no file source, or offers no video format.
inline constexpr Status kNotInGraph = detail::FromWord(0x8004025F);
/// No connected output of the file source carries video.
inline constexpr Status kNoVideoOutput = detail::FromWord(0x8004025D);
inline constexpr Status kUnsupportedStream = detail::FromWord(0x80040265);
inline constexpr Status kSampleTimeNotSet = detail::FromWord(0x80040249);

// Successes that say what was left undone.
inline constexpr Status kDuplicateName = 0x0004022D;
inline constexpr Status kPartialRender = 0x00040242;
inline constexpr Status kAudioNotRendered = 0x00040257;
inline constexpr Status kVideoNotRendered = 0x00040258;

}  // namespace DirectShow
