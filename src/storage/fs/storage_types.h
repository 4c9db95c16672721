#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/errors/storage_status.h"

/// The kinds of volumes and servers, which also index the registries.
struct COMMON_ALL {
    enum VOLUME_TYPE : std::int32_t {
        VT_TRQS_UNKNOWN = 0,
        VT_LOCAL = 1,
        VT_SEMI_LOCAL = 2,
        VT_REMOTE = 3,
        VT_HFS = 4,
        VT_DVD_HFS_FILE = 6,  ///< The ISO 9660 side of a DVD.
        VT_LOCAL_UNMOUNTED = 7,
        VT_SEMI_LOCAL_UNMOUNTED = 8,
        VT_REMOTE_UNMOUNTED = 9,
        VT_UDF = 10,
        VT_HFS_TRQS = 11,
        VT_KHFS_TRQS = 12,
        VT_FTP = 13,
        VT_NTFS = 14,  ///< Any file system that the host has mounted.
        VT_JOLIET = 15,
        VT_UNIX = 16,
    };

    enum SERVER_TYPE : std::int32_t {
        ST_SERVER_UNKNOWN = 0,  ///< Asks for the local server of the running system.
        ST_MAC_LOCAL = 1,
        ST_MAC_REMOTE = 2,
        ST_NT_LOCAL = 4,  ///< The host.
        ST_NT_REMOTE = 5,
        ST_FTP = 7,
        ST_IX_LOCAL = 8,
        ST_FS_LOCAL = 9,
    };
};

const char* VolumeTypeName(COMMON_ALL::VOLUME_TYPE type);
const char* ServerTypeName(COMMON_ALL::SERVER_TYPE type);

/// The bits of a volume's feature mask.
namespace VolumeFeature {
inline constexpr std::uint32_t kLargeFiles = 0x01;  ///< Positions of 4 GiB and beyond.
inline constexpr std::uint32_t kFileOwners = 0x08;  ///< Files have owners and access rights, as folders do.
// A volume that keeps each file's finder information, and files with a resource part that a copy carries
// along. Both would live in named streams beside a file's data, which POSIX files do not have: no volume
// here reports them, and what asks for them takes the way of a volume without.
inline constexpr std::uint32_t kFinderInfo = 0x80;
inline constexpr std::uint32_t kResourceParts = 0x100;
inline constexpr std::uint32_t kCopiesKeepInfo = 0x1000;  ///< A copy takes the dates of its source.
inline constexpr std::uint32_t kAliases = 0x20000;
inline constexpr std::uint32_t kUnicodeNames = 0x40000;
}  // namespace VolumeFeature

/// The bits of the mode in which a file is opened. Opening neither creates a file nor empties it.
namespace OpenMode {
inline constexpr std::uint32_t kRead = 0x01;
inline constexpr std::uint32_t kWrite = 0x02;
inline constexpr std::uint32_t kReadExclusive = 0x10;
inline constexpr std::uint32_t kWriteExclusive = 0x20;
inline constexpr std::uint32_t kUnbuffered = 0x100;
inline constexpr std::uint32_t kDataPart = 0x200;
inline constexpr std::uint32_t kResourcePart = 0x400;
inline constexpr std::uint32_t kAsynchronous = 0x10000;
}  // namespace OpenMode

/// The bits of an entry's attribute word.
namespace EntryAttribute {
inline constexpr std::uint32_t kHidden = 0x01;
inline constexpr std::uint32_t kSystem = 0x04;
inline constexpr std::uint32_t kReadOnly = 0x20;
inline constexpr std::uint32_t kAll = kHidden | kSystem | kReadOnly;
}  // namespace EntryAttribute

/// The bits of an entry's access word.
namespace EntryAccess {
inline constexpr std::uint32_t kRead = 0400;
inline constexpr std::uint32_t kWrite = 0200;
inline constexpr std::uint32_t kSearch = 0100;
}  // namespace EntryAccess

struct AttributeFlags {
    bool system = false;
    bool hidden = false;
    bool read_only = false;
};

struct AccessFlags {
    bool read = false;
    bool write = false;
    bool search = false;
};

/// What the Macintosh Finder keeps about a file. It opens with the type and creator codes.
struct FinderInfo {
    using Basic = std::array<std::uint8_t, 32>;
    using Extended = std::array<std::uint8_t, 16>;

    Basic basic{};
    Extended extended{};
};

struct VolumeCapacity {
    std::int64_t FreeBytes() const { return block_size * free_blocks; }

    std::int64_t block_size = 0;
    std::int64_t total_blocks = 0;
    std::int64_t free_blocks = 0;
};

/// Whether a disc volume matches names exactly. The host always does.
enum class NameCase { Ignore, Match };

enum class SeekFrom { Start, Current, End };

/// Matters to files of disc images only.
struct TransferOptions {
    bool raw = false;       ///< Takes the headers and trailers of framed sectors along.
    bool past_end = false;  ///< Lets a write run beyond the end of the file.
};

/// One transfer that runs in the background. The caller owns the record and keeps it, and the transfer's
/// buffer, alive until `Complete` has been called. The channel does not touch it after that call.
class CompletionRecord {
public:
    /// Called once for every transfer that was started, failed or not, usually on the channel's thread.
    /// It must not use the channel.
    virtual void Complete(StorageStatus status, std::size_t count) noexcept = 0;

protected:
    ~CompletionRecord() = default;
};
