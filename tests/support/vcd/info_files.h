#pragma once

// A reader of the information files of Video CD 2.0 and Super Video CD 1.0 discs, written from the public
// descriptions of those formats and sharing nothing with the engine. Every reader checks what it reads
// against the format's rules and throws `vcdcheck::Violation`, saying where, at the first one it finds.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace vcdcheck {

using Bytes = std::span<const std::uint8_t>;

struct Violation : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class DiscKind { VideoCD, SuperVideoCD };

/// A time or position: minute, second and frame, with 75 frames to a second.
struct Msf {
    unsigned minute = 0;
    unsigned second = 0;
    unsigned frame = 0;

    std::uint32_t Sectors() const { return (minute * 60 + second) * 75 + frame; }
    bool operator==(const Msf&) const = default;
};

struct Info {
    DiscKind kind = DiscKind::VideoCD;
    unsigned version = 0;
    unsigned profile = 0;
    std::string album;  ///< Without its padding.
    unsigned volume_count = 0;
    unsigned volume_number = 0;
    std::vector<bool> pal_tracks;  ///< One for each of the 98 possible MPEG tracks.
    std::uint8_t flags = 0;
    std::uint32_t psd_size = 0;
    Msf first_segment;
    unsigned offset_multiplier = 0;
    unsigned max_list_id = 0;
    unsigned segment_count = 0;
    std::vector<std::uint8_t> segment_contents;  ///< One for each segment in use.
    std::array<unsigned, 5> volume_start_times{};
};
Info ReadInfo(Bytes file);

struct Entry {
    unsigned track = 0;  ///< On the disc: the first MPEG track is 2.
    Msf position;
};
struct Entries {
    unsigned version = 0;
    unsigned profile = 0;
    std::vector<Entry> entries;
};
Entries ReadEntries(Bytes file);

/// The offset of each list identifier's descriptor, in units of 8 bytes; 0xFFFF for none. Entry 0 is
/// reserved.
using Lot = std::vector<std::uint16_t>;
Lot ReadLot(Bytes file);

inline constexpr std::uint16_t kNoOffset = 0xFFFF;
/// A selection list's default link that selects by the entry point playing.
inline constexpr std::uint16_t kMultiDefault = 0xFFFD;

struct Area {
    unsigned x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const Area&) const = default;
};

struct PlayList {
    unsigned list_id = 0;
    std::uint16_t previous = 0, next = 0, return_to = 0;
    unsigned playing_time = 0;  ///< In fifteenths of a second.
    unsigned item_wait = 0;
    unsigned auto_pause_wait = 0;
    std::vector<unsigned> items;
};

struct SelectionList {
    unsigned type = 0;
    unsigned flags = 0;
    unsigned base_selection = 0;
    unsigned list_id = 0;
    std::uint16_t previous = 0, next = 0, return_to = 0, default_list = 0, timeout = 0;
    unsigned timeout_wait = 0;
    bool jump_timing = false;
    unsigned loop_count = 0;
    unsigned item = 0;
    std::vector<std::uint16_t> selections;
    /// Those of the keys previous, next, return and default, then one for each selection.
    std::optional<std::vector<Area>> areas;
};

struct EndList {};

using Descriptor = std::variant<PlayList, SelectionList, EndList>;

/// Descriptors by their offset in 8-byte units, as they lie back to back. Every link leads to one of them
/// or nowhere, and the list-identifier table points at each list with its own identifier.
struct Psd {
    std::map<std::uint16_t, Descriptor> descriptors;
    std::uint32_t size = 0;

    const Descriptor& At(std::uint16_t offset) const;
    const PlayList& PlayListAt(std::uint16_t offset) const;
    const SelectionList& SelectionListAt(std::uint16_t offset) const;
};
/// `extended` is PSD_X.VCD's form, whose selection lists are of the extended type. The lists in use are
/// those up to INFO's `max_list_id`.
Psd ReadPsd(Bytes file, const Lot& lot, unsigned max_list_id, DiscKind kind, bool extended);

struct Tracks {
    std::vector<Msf> playing_times;
    std::vector<std::uint8_t> contents;
};
Tracks ReadTracks(Bytes file);

struct Search {
    unsigned time_interval = 0;  ///< In half seconds.
    std::vector<Msf> points;
};
Search ReadSearch(Bytes file);

/// What a play item number stands for.
struct PlayItem {
    enum class Kind { None, Track, Entry, Segment, Reserved } kind = Kind::None;
    unsigned number = 0;  ///< The disc track; or the entry or segment, from 1.
    bool operator==(const PlayItem&) const = default;
};
PlayItem DecodePlayItem(unsigned item);

/// A file from a folder of the host, whole.
std::vector<std::uint8_t> ReadHostFile(const std::string& path);

}  // namespace vcdcheck
