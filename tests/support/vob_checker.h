#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <dvdread/nav_types.h>

#include "support/files.h"

// A second opinion on written VOBs, which shares no code with the engine. It checks the syntax of every pack,
// the clock, the time stamps, the decoders' buffers within each VOB, and every address of the NAV packs,
// which libdvdread parses. Times are those of the 90 kHz clock, except for the SCR.
namespace test::vob {

// A stream goes by its stream id or, in private stream 1, by its substream id. These are the first of each
// kind.
inline constexpr int kSubpicture = 0x20;
inline constexpr int kAC3 = 0x80;
inline constexpr int kDTS = 0x88;
inline constexpr int kLPCM = 0xA0;
inline constexpr int kMPEGAudio = 0xC0;
inline constexpr int kVideo = 0xE0;

struct Packet {
    std::size_t sector = 0;
    std::int64_t scr = 0;  ///< 27 MHz.
    bool scrambled = false;
    std::optional<std::int64_t> pts;
    std::optional<std::int64_t> dts;
    Bytes substream_header;
    std::size_t payload_place = 0;  ///< In the sector.
    std::size_t begin = 0;          ///< Of the payload, in the stream's data.
    std::size_t end = 0;
};

/// A picture, an audio frame or a subpicture.
struct Unit {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::int64_t dts = 0;
    bool completes_reference = false;  ///< An I or P frame, or the second field of one.
};

struct Stream {
    Bytes data;
    std::vector<Packet> packets;
    std::vector<Unit> units;
    std::size_t fullest_buffer = 0;

    const Packet& PacketHolding(std::size_t offset) const;
};

struct VOBU {
    std::size_t sector = 0;
    std::size_t end_sector = 0;  ///< The first that is not its own.
    std::int64_t scr = 0;
    pci_t pci{};
    dsi_t dsi{};
};

struct VOB {
    std::vector<VOBU> vobus;
    std::map<int, Stream> streams;
};

struct VOBSet {
    std::map<int, VOB> vobs;  ///< By VOB id.
    std::vector<std::string> faults;
};

/// Takes a whole VOB set apart, and lists what is wrong with it.
VOBSet Check(std::span<const std::uint8_t> bytes);

/// As `Check`, and fails the test for any fault.
VOBSet ExpectSound(std::span<const std::uint8_t> bytes);

/// Does so for each VOB set in a VIDEO_TS folder. The sets go by their first file, such as "VTS_01_1.VOB".
std::map<std::string, VOBSet> ExpectSoundFolder(const std::string& video_ts);

}  // namespace test::vob
