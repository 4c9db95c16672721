/*
 * Cuts the data into sectors and hands them in order to one reader, which sorts them into VOBs. A
 * NAV pack opens a VOBU and makes its VOB the current one; the data packs after it extend that
 * VOBU and add their payload to the VOB's streams. A malformed data pack is noted as a fault and
 * its payload left out, and reading goes on with the next sector.
 */
#include <algorithm>
#include <optional>

#include <dvdread/nav_read.h>
#include <gtest/gtest.h>

#include "support/vob/checks.h"

namespace test::vob {
namespace {

using View = std::span<const std::uint8_t>;

constexpr std::size_t kPackHeaderSize = 14;
// The start code and the length field. The length counts only the bytes after these 6, so they are
// added wherever a packet's full size is needed.
constexpr std::size_t kPacketStartSize = 6;
constexpr std::size_t kPESHeaderSize = 9;
constexpr std::size_t kStampSize = 5;
// Up to this many spare bytes are filled by stuffing in the packet header; a larger gap takes a
// padding packet. Both checks rest on this one limit.
constexpr std::size_t kMostStuffing = 7;
constexpr int kPrivateStream1 = 0xBD;
constexpr int kDIVX = 0xFF;
// The time that a sector takes at 10.08 Mbit/s.
constexpr std::int64_t kSmallestSCRStep = 43'886;

/// Bytes that have to stand at a place in the pack.
struct Landmark {
    std::size_t place;
    Bytes bytes;

    bool IsIn(View pack) const { return std::ranges::equal(pack.subspan(place, bytes.size()), bytes); }
};

const Landmark kPackStart{0, FromHex("000001BA")};
const Landmark kMuxRate{10, FromHex("0189C3 F8")};
const Landmark kSystemHeader{14, FromHex("000001BB 0012 80C4E1")};
const Landmark kStreamBounds{24, FromHex("E17F B9E0E8 B8C020 BDE03A BFE002")};
// The packets meet without a gap: 6 bytes and the length 0x3D4, 980, lead from byte 38 to 1024,
// where the DSI starts, and 6 and 0x3FA, 1018, lead from there to 2048.
const Landmark kPCI{38, FromHex("000001BF 03D4 00")};
const Landmark kDSI{1024, FromHex("000001BF 03FA 01")};

bool IsAllOnes(View bytes) { return std::ranges::count(bytes, 0xFF) == std::ssize(bytes); }

// The size includes the byte with the substream's number. For a private stream, 0 means that its
// kind is not known, and the caller refuses it.
std::size_t SubstreamHeaderSize(int id) {
    if (IsOfKind(id, kSubpicture)) return 1;
    if (IsOfKind(id, kAC3) || IsOfKind(id, kDTS)) return 4;
    return IsOfKind(id, kLPCM) ? 7 : 0;
}

class PackReader {
public:
    explicit PackReader(Faults& faults) : faults_(faults) {}

    void Read(View pack, std::size_t sector) {
        sector_ = sector;
        if (!Require(kPackStart.IsIn(pack) && kMuxRate.IsIn(pack), "no DVD pack header")) return;
        const std::int64_t scr = ReadSCR(pack.subspan(kPackStart.bytes.size()));
        if (kSystemHeader.IsIn(pack)) {
            ReadNAVPack(pack, scr);
        } else if (Require(vobs_.contains(vob_id_), "data before the first NAV pack")) {
            ReadDataPack(pack, scr);
        }
        // This comes last because a NAV pack may change the current VOB, and its SCR belongs to
        // the VOB that it opens.
        CheckClock(scr);
    }

    std::map<int, VOB> Finish() && { return std::move(vobs_); }

private:
    bool Require(bool holds, const char* fault) { return faults_.Require(holds, sector_, fault); }

    // 3, 15 and 15 bits from bit `first` on, with a marker after each group.
    std::int64_t ReadTime(View bytes, std::size_t first) {
        // A time is 33 bits spread over 36. From bit 4 the groups start at bits 4, 8 and 24, with
        // markers at 7, 23 and 39, which just fills the 5 bytes of a stamp.
        std::int64_t time = 0;
        for (const int width : {3, 15, 15}) {
            time = time << width | BitsAt(bytes, first, width);
            Require(BitsAt(bytes, first + width, 1), "a time lacks a marker bit");
            first += width + 1;
        }
        return time;
    }

    std::int64_t ReadSCR(View bytes) {
        const std::int64_t extension = BitsAt(bytes, 38, 9);
        Require(BitsAt(bytes, 0, 2) == 1 && BitsAt(bytes, 47, 1) && extension < kSCRPerStamp,
                "malformed SCR");
        // A base of 10 with an extension of 5 gives 3005. An extension of 300 or more would run
        // into the next step of the base, hence the limit above.
        return ReadTime(bytes, 2) * kSCRPerStamp + extension;
    }

    // The set's clock starts at 0 and runs on across its VOBs, so that a player that keeps its clock at the
    // start of the next VOB does not find that VOB's packs late. The VOBs of an angle block start together.
    void CheckClock(std::int64_t scr) {
        // try_emplace leaves an existing entry alone, so `last` still holds the SCR of the VOB's
        // pack before this one until it is replaced below.
        const auto [last, is_first] = last_scrs_.try_emplace(vob_id_, scr);
        if (!latest_scr_) {
            faults_.RequireEqual(scr, 0, sector_, "the first SCR");
        } else if (is_first && scr != vob_start_scr_) {
            // If the packs so far reach 1,000,000, the next VOB may start at 1,043,886 at the
            // earliest. Another VOB that then starts at just the same SCR is taken for a further
            // angle and passes.
            Require(scr - *latest_scr_ >= kSmallestSCRStep, "a VOB starts before the VOBs before it end");
        }
        // Compared within the VOB only, as packs of interleaved VOBs lie in between. The step is
        // 2048 * 8 bits at 10.08 Mbit/s on the 27 MHz clock, 43,885.7 rounded up.
        Require(is_first || scr - last->second >= kSmallestSCRStep,
                "the pack follows the one before too soon");
        last->second = scr;
        if (is_first) vob_start_scr_ = scr;
        // The clock can go back from one angle's packs to another's, so the highest SCR is kept,
        // not the last.
        latest_scr_ = std::max(latest_scr_.value_or(scr), scr);
    }

    void ReadNAVPack(View pack, std::int64_t scr) {
        Require(kStreamBounds.IsIn(pack) && kPCI.IsIn(pack) && kDSI.IsIn(pack), "malformed NAV pack");
        // The libdvdread readers take a pointer to non-const bytes, which the view cannot give.
        Bytes copy(pack.begin(), pack.end());
        VOBU vobu{.sector = sector_, .end_sector = sector_ + 1, .scr = scr};
        navRead_PCI(&vobu.pci, &copy[kPCI.place + kPCI.bytes.size()]);
        navRead_DSI(&vobu.dsi, &copy[kDSI.place + kDSI.bytes.size()]);
        vob_id_ = vobu.dsi.dsi_gi.vobu_vob_idn;
        // A VOB number seen before gets a further VOBU, so the parts of an interleaved VOB come
        // together again.
        vobs_[vob_id_].vobus.push_back(vobu);
    }

    void ReadDataPack(View pack, std::int64_t scr) {
        // This precedes the checks of the packet, so that a malformed or skipped pack still counts
        // towards the VOBU's extent. A VOB enters the map together with its first VOBU, so back()
        // has one to give.
        vobs_[vob_id_].vobus.back().end_sector = sector_ + 1;
        const View rest = pack.subspan(kPackHeaderSize);
        // A length of 2028 gives a size of 2034, which fills the sector after its 14-byte pack
        // header. Anything less has to be followed by padding.
        const std::size_t size = kPacketStartSize + BitsAt(rest, 32, 16);
        const std::size_t header_size = kPESHeaderSize + rest[kPESHeaderSize - 1];
        const bool is_packet = BitsAt(rest, 0, 24) == 1 && BitsAt(rest, 48, 2) == 0b10;
        // The header has to be shorter than the packet, which also ensures that `body[0]` below
        // exists.
        if (!Require(is_packet && header_size < size && size <= rest.size(), "malformed packet")) return;
        if (size != rest.size()) CheckPadding(rest.subspan(size));

        const View body = rest.first(size).subspan(header_size);
        const bool is_private = rest[3] == kPrivateStream1;
        const int id = is_private ? body[0] : rest[3];
        if (id == kDIVX) return;
        const std::size_t skipped = SubstreamHeaderSize(id);
        if (!Require(is_private ? skipped != 0 : id == kVideo || IsOfKind(id, kMPEGAudio), "unknown stream"))
            return;
        if (!Require(skipped < body.size(), "a packet without payload")) return;

        // The stream is created only once the packet has passed, so a refused packet does not use
        // up the place of the stream's first one.
        Stream& stream = vobs_[vob_id_].streams[id];
        Packet packet = ReadPESHeader(rest.first(header_size), stream.packets.empty());
        packet.scr = scr;
        packet.substream_header.assign(body.begin(), body.begin() + skipped);
        packet.payload_place = kPackHeaderSize + header_size + skipped;
        // `begin` and `end` are offsets into the joined payload, and each packet begins where the
        // one before ended. The lookup of a packet by offset relies on this.
        packet.begin = stream.data.size();
        stream.data.insert(stream.data.end(), body.data() + skipped, body.data() + body.size());
        packet.end = stream.data.size();
        stream.packets.push_back(std::move(packet));
    }

    Packet ReadPESHeader(View header, bool is_first) {
        Packet packet;
        packet.sector = sector_;
        packet.scrambled = BitsAt(header, 50, 2) != 0;
        const auto stamps = BitsAt(header, 56, 2);
        const bool has_extension = BitsAt(header, 63, 1);
        Require(has_extension == is_first, "only a stream's first packet states the buffer size");

        View fields = header.subspan(kPESHeaderSize);
        // When the header is too short, the field comes out empty; BitsAt then reads zeros, and
        // the packet is still read to its end.
        const auto take = [&](std::size_t size) {
            const View field =
                fields.first(Require(size <= fields.size(), "the header is too short") ? size : 0);
            fields = fields.subspan(field.size());
            return field;
        };
        const auto take_stamp = [&](std::uint64_t prefix) {
            const View stamp = take(kStampSize);
            Require(BitsAt(stamp, 0, 4) == prefix, "a time stamp has the wrong prefix");
            return ReadTime(stamp, 4);
        };
        // The flags double as the prefix of the first stamp: 0b10 for a PTS alone, 0b11 for a PTS
        // that a DTS follows.
        if (stamps != 0) packet.pts = take_stamp(stamps);
        if (stamps == 0b11) packet.dts = take_stamp(0b01);
        if (has_extension) Require(BitsAt(take(3), 0, 10) == (0x1E << 2 | 0b01), "malformed buffer size");
        // Whatever the fields above did not take is stuffing, so this has to come after them. None
        // at all is fine.
        Require(fields.size() <= kMostStuffing && IsAllOnes(fields), "malformed stuffing");
        return packet;
    }

    void CheckPadding(View packet) {
        // The padding has to reach the end of the sector exactly: with 20 bytes left, its length
        // field says 14.
        Require(packet.size() > kMostStuffing && BitsAt(packet, 0, 32) == 0x1BE &&
                    kPacketStartSize + BitsAt(packet, 32, 16) == packet.size() &&
                    IsAllOnes(packet.subspan(kPacketStartSize)),
                "malformed padding");
    }

    Faults& faults_;
    std::map<int, VOB> vobs_;
    std::map<int, std::int64_t> last_scrs_;
    std::optional<std::int64_t> latest_scr_;  ///< Of the whole set.
    std::int64_t vob_start_scr_ = 0;          ///< Of the VOB that started last.
    std::size_t sector_ = 0;
    // No VOB has this number, so data packs are refused until a NAV pack sets it.
    int vob_id_ = -1;
};

}  // namespace

std::map<int, VOB> ReadPacks(View bytes, Faults& faults) {
    const std::size_t sectors = bytes.size() / kSector;
    // A partial sector at the end is reported but not read: 5000 bytes give sectors 0 and 1 and a
    // fault at sector 2.
    faults.Require(sectors != 0 && bytes.size() % kSector == 0, sectors, "the data end inside the sector");

    PackReader reader(faults);
    // What is printed to stderr while the packs are read, such as libdvdread's complaints about a
    // NAV pack, becomes a fault. It is collected over all the sectors, so it is filed under sector
    // 0.
    testing::internal::CaptureStderr();
    for (std::size_t sector = 0; sector < sectors; ++sector)
        reader.Read(bytes.subspan(sector * kSector, kSector), sector);
    const std::string complaints = testing::internal::GetCapturedStderr();
    faults.Require(complaints.empty(), 0, complaints.c_str());
    return std::move(reader).Finish();
}

}  // namespace test::vob
