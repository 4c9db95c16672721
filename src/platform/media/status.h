#pragma once

#include <cstdint>

namespace platform::media {

/// How an operation of the media layer ended. The layer never throws and never logs: callers turn these
/// into their own errors.
enum class [[nodiscard]] MediaStatus : std::int32_t{
    Ok = 0,
    /// No more packets, pictures or samples.
    EndOfStream,
    /// The decoder wants another packet before it can give anything.
    NeedsInput,
    /// No container or picture format that can be read here matches the bytes.
    NotRecognised,
    /// The stream is of a kind or codec that nothing here decodes.
    NoDecoder,
    /// The bytes break their format's rules.
    InvalidData,
    /// The input failed to deliver bytes that it claims to have.
    ReadFailed,
    /// The operation does not apply to this container or stream, such as a seek by byte in a Matroska file.
    Unsupported,
    OutOfMemory,
    /// A picture whose header declares more pixels than a still may have.
    TooLarge,
    /// A failure that the libraries report in no finer way.
    Failed,
};

/// Whether the data breaks its format's rules, or ends before it should.
inline bool IsDamage(MediaStatus status) {
    return status == MediaStatus::InvalidData || status == MediaStatus::ReadFailed;
}

/// A short English description, for diagnostics.
const char* Describe(MediaStatus status);

}  // namespace platform::media
