/*
 * Notes sectors while the packs of a VOB are numbered, and later turns them into the distances
 * that its NAV packs state. CalculateReferenceFrames hands the current pack to Update, which sorts
 * it by track type. A NAV pack sets `nav_lbn_`, to which the video and subpicture packs after it
 * are tied. The getters change nothing, but need the whole VOB to have gone by.
 */
#include "dvd/mux/writers/nav_sync_tracker.h"

#include <algorithm>
#include <limits>

#include "core/errors/mux_messages.h"
#include "core/errors/qk_x.h"
#include "dvd/mux/packs/pack_iterators.h"
#include "dvd/plan/vob_node.h"

namespace {

constexpr std::uint32_t kNoSubpictureShown = 0x7FFF'FFFF;

// The top bit marks a target before `from`. With 16 bits, going from sector 1000 to 990 gives
// 0x800A, and to 1005 gives 5. The distance itself must leave that bit free.
template <typename Address>
Address Distance(const CVobuNode& from, std::uint32_t to) {
    constexpr Address kBackwards = Address{1} << (std::numeric_limits<Address>::digits - 1);
    return static_cast<Address>(to < from.GetLBN() ? (from.GetLBN() - to) | kBackwards : to - from.GetLBN());
}

}  // namespace

void NavSyncTracker::Update(const PackListIterator& pack, std::uint32_t lbn) {
    const TrackType type = pack.GetKey().type;
    if (type == TrackType::NAV) {
        nav_lbn_ = lbn;
        // A first field left alone at the end of a VOBU must not pair with a field of the next
        // one.
        inside_field_pair_ = false;
    } else if (type == TrackType::Video) {
        NoteVideo(pack, lbn);
    } else if (type == TrackType::SPU) {
        NoteSubpicture(pack);
    } else if (IsAudioCodingType(type)) {
        NoteAudio(pack, lbn);
    }
}

// A picture ends here when its last byte is in this pack. With a payload of 2000 bytes, 300 left
// in the first picture and 500 in the second, both are noted; a third of 5000 exceeds the
// remaining 1200 and stops the loop.
void NavSyncTracker::NoteVideo(const PackListIterator& pack, std::uint32_t lbn) {
    AUPosition position = pack.GetPosition();
    std::uint32_t payload = pack.GetPayloadBytes();
    while (!position.AtEnd() && position.GetBytesLeftInAU() <= payload) {
        NotePictureEnd(position.GetAU(), pack.GetVOBU(), lbn);
        payload -= position.GetBytesLeftInAU();
        position.Advance(position.GetBytesLeftInAU());
    }
}

void NavSyncTracker::NotePictureEnd(const AUIterator& picture, const CVobuNode& vobu, std::uint32_t lbn) {
    if (picture.GetPictureType() == PictureType::B) return;
    // A frame picture counts at once, but of two fields only the second does: field, field, frame
    // gives two ends.
    inside_field_pair_ = !inside_field_pair_ && picture.GetPictureStructure() != PictureStructure::Frame;
    if (inside_field_pair_) return;

    // `vobu` must already have its sector, and it must be that of the last NAV pack; the unsigned
    // subtraction in GetReferenceEndAddress rests on this.
    if (vobu.GetLBN() != nav_lbn_) QK_X::Throw(msg::kReferenceOutsideVOBU);
    VOBUSectors& sectors = sectors_[&vobu];
    if (sectors.reference_count < kReferencePictures) sectors.reference_ends[sectors.reference_count++] = lbn;
}

// The VOBU's first pack, or a later one whose first frame still begins before the VOBU does.
void NavSyncTracker::NoteAudio(const PackListIterator& pack, std::uint32_t lbn) {
    const Ticks start = pack.GetVOBU().GetStartTime();
    std::optional<std::uint32_t>& sync = sectors_[&pack.GetVOBU()].audio.at(pack.GetKey().number);
    // Packs that still qualify overwrite the sector. For a VOBU that starts at 100, packs that
    // begin at 90, 96 and 102 leave that of 96.
    if (!sync || (pack.GetPosition().GetAU().GetPTS() < start && pack.Plan().GetStartTime() < start))
        sync = lbn;
}

void NavSyncTracker::NoteSubpicture(const PackListIterator& pack) {
    // A pack that continues a unit is passed over, so the unit keeps the NAV sector of the VOBU in
    // which it begins.
    if (pack.GetPosition().GetOffset() != 0) return;
    const AUIterator& unit = pack.GetPosition().GetAU();
    const Ticks start = unit.GetPTS() - unit.GetList().GetTimeOrigin();
    subpictures_.at(pack.GetKey().number).push_back({start, start + unit.GetDuration(), nav_lbn_});
}

const NavSyncTracker::VOBUSectors& NavSyncTracker::SectorsOf(const CVobuNode& vobu) const {
    static const VOBUSectors kNone;
    const auto found = sectors_.find(&vobu);
    return found != sectors_.end() ? found->second : kNone;
}

std::uint32_t NavSyncTracker::GetReferenceEndAddress(const CVobuNode& vobu, std::size_t picture) const {
    const VOBUSectors& sectors = SectorsOf(vobu);
    return picture < sectors.reference_count ? sectors.reference_ends[picture] - vobu.GetLBN() : 0;
}

std::uint16_t NavSyncTracker::GetAudioSyncAddress(const CVobuNode& vobu, std::size_t stream) const {
    const std::optional<std::uint32_t> sync = SectorsOf(vobu).audio.at(stream);
    return sync ? Distance<std::uint16_t>(vobu, *sync) : 0;
}

std::uint32_t NavSyncTracker::GetSubpictureSyncAddress(const CVobuNode& vobu, std::size_t stream) const {
    const std::vector<SubpictureUnit>& units = subpictures_.at(stream);
    if (units.empty()) return 0;

    const Ticks time = vobu.GetStartTime() - vobu.GetParent().GetParent().GetTimeOffset();
    // Finds the first unit that ends after `time`, which needs the units in order of their ends.
    // With units from 0 to 100 and from 150 to 200, time 100 finds the second, and as that starts
    // later, nothing is shown.
    const auto unit = std::ranges::upper_bound(units, time, {}, &SubpictureUnit::end);
    if (unit == units.end() || unit->start > time || SectorsOf(vobu).reference_count == 0)
        return kNoSubpictureShown;
    return Distance<std::uint32_t>(vobu, unit->vobu_lbn);
}

void CalculateReferenceFrames(const TitlePackIterator& packs) {
    NavSyncTracker& tracker = packs.CurrentPack().GetList().GetVOB().GetNavSyncTracker();
    // Without this, a second run over the VOB would enter its subpicture units twice and find the
    // reference counts already full.
    if (packs.CurrentVOBIterator().GetIndex() == 0) tracker.Reset();
    tracker.Update(packs.CurrentPack(), packs.GetIndex());
}
