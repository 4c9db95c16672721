/*
 * Compares what each VOBU's NAV pack says of places and times with where the packs, pictures and
 * neighbouring VOBUs were really found. One short-lived checker per VOBU does this, and files its
 * faults under the sector of the NAV pack. It needs the finished VOB: the VOBUs and packets in
 * ascending order of sector, for its binary searches, and the video already cut into units.
 */
#include <algorithm>
#include <cstring>

#include "support/vob/checks.h"

namespace test::vob {
namespace {

// The low 30 bits of a search word hold the distance, and all of them set means that there is no
// such VOBU. The bits above are masked off before distances are compared.
constexpr std::uint32_t kDistanceBits = 0x3FFF'FFFF;
constexpr std::uint16_t kInterleaved = 0x4000;
constexpr std::uint16_t kUnitEnd = 0x1000;

/// Checks the NAV pack of one VOBU.
class NAVChecker {
public:
    NAVChecker(const VOB& vob, std::size_t index, Faults& faults)
        : vob_(vob),
          index_(index),
          vobu_(vob.vobus[index]),
          pci_(vobu_.pci.pci_gi),
          dsi_(vobu_.dsi),
          faults_(faults) {}

    void Check() {
        CheckPlace();
        CheckTimes();
        CheckSearches();
        CheckInterleaving();
        CheckReferences();
        CheckSyncAddresses();
    }

private:
    void Require(bool holds, const char* fault) { faults_.Require(holds, vobu_.sector, fault); }
    void Equal(std::int64_t found, std::int64_t expected, const char* what) {
        faults_.RequireEqual(found, expected, vobu_.sector, what);
    }

    // Null, which the lookups below give for a VOBU that does not exist, counts as outside the
    // cell.
    bool IsInSameCell(const VOBU* other) const {
        return other && other->dsi.dsi_gi.vobu_c_idn == dsi_.dsi_gi.vobu_c_idn;
    }
    // For the first VOBU, `index_ - 1` wraps to the largest size_t, which is out of range too and
    // gives null.
    const VOBU* VOBUNumbered(std::size_t index) const {
        return index < vob_.vobus.size() ? &vob_.vobus[index] : nullptr;
    }
    // Only a sector at which a VOBU starts is found; one inside a VOBU gives null.
    const VOBU* VOBUAt(std::size_t sector) const {
        const auto found = std::ranges::lower_bound(vob_.vobus, sector, {}, &VOBU::sector);
        return found != vob_.vobus.end() && found->sector == sector ? &*found : nullptr;
    }

    void CheckPlace() {
        Equal(pci_.nv_pck_lbn, vobu_.sector, "the PCI's LBN");
        Equal(dsi_.dsi_gi.nv_pck_lbn, vobu_.sector, "the DSI's LBN");
        // The address is that of the last sector, counted from the NAV pack, while `end_sector` is
        // exclusive: a VOBU in sectors 100 to 149 has 49 here and an `end_sector` of 150.
        Equal(vobu_.sector + dsi_.dsi_gi.vobu_ea + 1, vobu_.end_sector, "the sector after VOBU_EA");
    }

    void CheckTimes() {
        // The pack's clock runs 300 times as fast as the time stamps, so the division drops the
        // extension.
        Equal(dsi_.dsi_gi.nv_pck_scr, vobu_.scr / kSCRPerStamp, "NV_PCK_SCR");
        Require(dsi_.dsi_gi.nv_pck_scr < pci_.vobu_s_ptm && pci_.vobu_s_ptm < pci_.vobu_e_ptm,
                "its times are out of order");
        // The last VOBU has no successor to meet; its end is what VOB_V_E_PTM is compared with
        // below.
        if (const VOBU* next = VOBUNumbered(index_ + 1))
            Equal(pci_.vobu_e_ptm, next->pci.pci_gi.vobu_s_ptm, "VOBU_E_PTM");
        Equal(dsi_.sml_pbi.vob_v_s_s_ptm, vob_.vobus.front().pci.pci_gi.vobu_s_ptm, "VOB_V_S_PTM");
        Equal(dsi_.sml_pbi.vob_v_e_e_ptm, vob_.vobus.back().pci.pci_gi.vobu_e_ptm, "VOB_V_E_PTM");
        Require(std::memcmp(&pci_.e_eltm, &dsi_.dsi_gi.c_eltm, sizeof(dvd_time_t)) == 0,
                "PCI and DSI differ on the elapsed time");
    }

    void CheckSearches() {
        const vobu_sri_t& search = dsi_.vobu_sri;
        // Sectors are unsigned, so the smaller is taken from the larger whichever way the
        // neighbour lies.
        const auto distance_to = [&](const VOBU* other) -> std::int64_t {
            return IsInSameCell(other)
                       ? std::max(other->sector, vobu_.sector) - std::min(other->sector, vobu_.sector)
                       : kDistanceBits;
        };
        Equal(search.next_vobu & kDistanceBits, distance_to(VOBUNumbered(index_ + 1)),
              "the distance to the next VOBU");
        Equal(search.prev_vobu & kDistanceBits, distance_to(VOBUNumbered(index_ - 1)),
              "the distance to the VOBU before");
        // Here the whole word counts, including the bits that the comparison above masks off.
        if (!IsInSameCell(VOBUNumbered(index_ + 1)))
            Equal(search.next_vobu, SRI_END_OF_CELL, "the end of the cell");

        // From sector 100, a distance of 40 backwards has to lead to a VOBU of the same cell that
        // starts at sector 60. A distance that reaches back past sector 0 wraps to a huge number,
        // at which no VOBU is found.
        const auto check = [&](std::uint32_t word, int direction) {
            const std::int64_t distance = word & kDistanceBits;
            Require(distance == kDistanceBits || IsInSameCell(VOBUAt(vobu_.sector + direction * distance)),
                    "a search does not lead to a VOBU of the cell");
        };
        check(search.next_video, +1);
        check(search.prev_video, -1);
        for (std::size_t slot = 0; slot < sizeof search.fwda / sizeof(std::uint32_t); ++slot) {
            check(search.fwda[slot], +1);
            check(search.bwda[slot], -1);
        }
    }

    void CheckInterleaving() {
        if (!(dsi_.sml_pbi.category & kInterleaved)) return;
        // The interleaved unit runs up to the VOBU marked as its end, or to the last of the VOB if
        // none is marked.
        std::size_t last = index_;
        while (!(vob_.vobus[last].dsi.sml_pbi.category & kUnitEnd) && VOBUNumbered(last + 1)) ++last;
        const VOBU* next_unit = VOBUNumbered(last + 1);
        // Both addresses count from this VOBU, not from the start of the unit. For a VOBU at
        // sector 300, in a unit that ends before sector 420 and is followed by one at 480, they
        // are 119 and 180.
        Equal(vobu_.sector + dsi_.sml_pbi.ilvu_ea + 1, vob_.vobus[last].end_sector,
              "the sector after ILVU_EA");
        Equal(dsi_.sml_pbi.ilvu_sa, next_unit ? next_unit->sector - vobu_.sector : 0xFFFF'FFFF,
              "NXT_ILVU_SA");
    }

    // The distances to the packs in which the VOBU's I and P pictures end.
    std::vector<std::size_t> FindReferenceEnds() {
        const auto found = vob_.streams.find(kVideo);
        if (found == vob_.streams.end()) return {};
        const Stream& video = found->second;
        const auto packet = std::ranges::lower_bound(video.packets, vobu_.sector, {}, &Packet::sector);
        // A VOBU without video packets has no reference pictures, which is no fault.
        if (packet == video.packets.end() || packet->sector >= vobu_.end_sector) return {};

        auto picture = std::ranges::lower_bound(video.units, packet->begin, {}, &Unit::begin);
        Require(picture != video.units.end() && picture->begin == packet->begin && packet->pts,
                "its video does not start with a stamped picture");
        std::vector<std::size_t> ends;
        for (; picture != video.units.end(); ++picture) {
            // `end` is exclusive, so the last byte of the picture is the one before it. The first
            // picture that ends outside the VOBU ends the search.
            const std::size_t sector = video.PacketHolding(picture->end - 1).sector;
            if (sector >= vobu_.end_sector) break;
            if (picture->completes_reference) ends.push_back(sector - vobu_.sector);
        }
        return ends;
    }

    void CheckReferences() {
        std::vector<std::size_t> ends = FindReferenceEnds();
        // Missing pictures become 0 and those after the third are dropped: ends of 12 and 20 are
        // compared as 12, 20 and 0.
        ends.resize(3);
        Equal(dsi_.dsi_gi.vobu_1stref_ea, ends[0], "VOBU_1STREF_EA");
        Equal(dsi_.dsi_gi.vobu_2ndref_ea, ends[1], "VOBU_2NDREF_EA");
        Equal(dsi_.dsi_gi.vobu_3rdref_ea, ends[2], "VOBU_3RDREF_EA");
    }

    /// The top bit of an address means backwards.
    std::size_t Follow(std::uint32_t address, std::uint32_t top_bit) const {
        // With a top bit of 0x8000, 0x8005 leads 5 sectors back and 0x0005 leads 5 sectors on.
        return address & top_bit ? vobu_.sector - (address - top_bit) : vobu_.sector + address;
    }

    void CheckSyncAddresses() {
        // A subpicture address has to lead to the start of a VOBU, an audio address to a pack of
        // that very stream. The values that lead nowhere differ as well: 0x7FFF'FFFF for
        // subpictures, 0 for audio.
        for (const auto& [id, stream] : vob_.streams) {
            if (IsOfKind(id, kSubpicture)) {
                const std::uint32_t address = dsi_.synci.sp_synca[id - kSubpicture];
                Require(address == 0x7FFF'FFFF || VOBUAt(Follow(address, 0x8000'0000)),
                        "SP_SYNCA does not lead to a VOBU");
            } else if (const std::uint32_t address = dsi_.synci.a_synca[id % 8];
                       id != kVideo && address != 0) {
                Require(
                    std::ranges::binary_search(stream.packets, Follow(address, 0x8000), {}, &Packet::sector),
                    "A_SYNCA does not lead to a pack of its stream");
            }
        }
    }

    // `pci_` and `dsi_` are bound through `vobu_`, and members are initialized in the order of
    // their declaration, so `vobu_` has to stay before them.
    const VOB& vob_;
    const std::size_t index_;
    const VOBU& vobu_;
    const pci_gi_t& pci_;
    const dsi_t& dsi_;
    Faults& faults_;
};

}  // namespace

void CheckNavigation(const VOB& vob, Faults& faults) {
    for (std::size_t index = 0; index < vob.vobus.size(); ++index) NAVChecker(vob, index, faults).Check();
}

}  // namespace test::vob
