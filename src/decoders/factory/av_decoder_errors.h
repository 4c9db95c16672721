/*
 * Binds each host-facing name to a message object in `msg` by reference, so both names share one
 * address and one text. Changing a message in `msg` changes it here as well.
 */
#pragma once

#include "core/errors/decoding_messages.h"

/// The decoders' messages under the names that hosts know them by.
namespace AVDecoderErrors {

// A constexpr reference at namespace scope binds only to an object with static storage, so a new
// entry needs such an object in `msg` first.
inline constexpr const DidedMessage& NoDecoder = msg::kNoDecoder;
inline constexpr const DidedMessage& NoAudioDecoder = msg::kNoAudioDecoder;
inline constexpr const DidedMessage& NoVideoDecoder = msg::kNoVideoDecoder;
inline constexpr const DidedMessage& NoStillDecoder = msg::kNoStillDecoder;
inline constexpr const DidedMessage& UnsupportedStreamType = msg::kUnsupportedStreamType;
inline constexpr const DidedMessage& AudioEditsNotSupported = msg::kAudioEditsNotSupported;
inline constexpr const DidedMessage& AudioDecodeFailed = msg::kAudioDecodeFailed;
inline constexpr const DidedMessage& CompressedNotSupported = msg::kCompressedNotSupported;
inline constexpr const DidedMessage& AssetMissing = msg::kAssetMissing;
inline constexpr const DidedMessage& GetFrameFailed = msg::kGetFrameFailed;
inline constexpr const DidedMessage& QuickTimeMissingReferences = msg::kQuickTimeMissingReferences;
inline constexpr const DidedMessage& Needs8BitPixels = msg::kNeeds8BitPixels;

}  // namespace AVDecoderErrors
