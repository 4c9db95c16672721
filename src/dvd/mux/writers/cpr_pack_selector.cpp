/*
 * Sets a quota at the NAV pack of each VOBU and spends it on the packs that follow, so state
 * carries over from call to call and the packs must come in order.
 */
#include "dvd/mux/writers/cpr_pack_selector.h"

#include <algorithm>

#include "dvd/mux/packs/pack_list_iterator.h"
#include "dvd/plan/volume_plan.h"

namespace {

constexpr std::uint32_t kPacksPerSecond = 150;
constexpr std::uint32_t kMostPacksPerVOBU = 150;

bool WillBeScrambled(const CVNode& vob) {
    const CDomainNode& domain = vob.GetVOBS().GetDomain();
    return domain.IsCSSEnabled() && domain.GetVolumePlan().IsEncrypted();
}

}  // namespace

bool CPRPackSelector::Next(const PackListIterator& pack) {
    if (pack.GetKey().type == TrackType::NAV) {
        const CVobuNode& vobu = pack.GetVOBU();
        const auto due = static_cast<std::uint32_t>(vobu.GetPlayTime() * kPacksPerSecond / kTicksPerSecond);
        remaining_ = vobu.GetPackCount() - 1;
        quota_ =
            WillBeScrambled(pack.GetList().GetVOB()) ? std::min({due, remaining_ / 2, kMostPacksPerVOBU}) : 0;
        ratio_ = quota_ != 0 ? static_cast<double>(quota_) / remaining_ : 0;
        return false;
    }

    // With 10 packs left and a quota of 3, the ratio is 0.3 and the first, fourth and seventh are
    // chosen. `needs_all` takes each remaining pack once the quota equals their number, whatever
    // the rounding.
    const bool needs_all = quota_ == remaining_--;
    const bool chosen = quota_ != 0 && (needs_all || remaining_ * ratio_ < quota_);
    if (chosen) --quota_;
    return chosen;
}
