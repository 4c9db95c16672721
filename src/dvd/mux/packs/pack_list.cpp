/*
 * Records a stream's packs as two run-length lists that grow and shrink in step, one of payload
 * sizes and one of VOBUs, beside a table of SCRs that is sized and filled apart from them.
 */
#include "dvd/mux/packs/pack_list.h"

#include <algorithm>

#include "core/errors/mux_messages.h"
#include "core/errors/qk_x.h"
#include "dvd/mux/packs/pack_list_iterator.h"

namespace {

const StreamFormat& FormatOf(const AUList& units) {
    const StreamFormat* format = FindStreamFormat(units.GetType());
    if (!format) QK_X::Throw(msg::kIllegalStreamTypeInVOB);
    return *format;
}

}  // namespace

PackList::PackList(const AUList& units, CVNode& vob, std::uint32_t stream_number)
    : units_(units), format_(FormatOf(units)), vob_(vob), stream_number_(stream_number) {}

PackList::PackList(const PackList& other) : PackList(other.units_, other.vob_, other.stream_number_) {
    if (other.pack_count_ != 0) QK_X::Throw(msg::kPackListCopied);
}

PackList& PackList::Register(PackListMap& map, const PackList& list) {
    // try_emplace copies the list only if the key is new, so an earlier list stays as it is.
    return map.try_emplace(list.GetKey(), list).first->second;
}

void PackList::Append(const Pack& pack) {
    ++pack_count_;
    payloads_.Push(pack.payload);
    vobus_.Push(pack.vobu);
}

PackList::Pack PackList::PopBack() {
    --pack_count_;
    return {payloads_.PopBack(), vobus_.PopBack()};
}

PackListIterator PackList::Begin() const { return PackListIterator(*this, false); }

PackListIterator PackList::End() const { return PackListIterator(*this, true); }

void PackList::ResizeSCRs(std::uint32_t count) {
    if (count > scrs_.size()) scrs_.resize(count);
}

// With an origin of 900 each entry becomes -900, and GetSCR adds the origin back to give 0.
void PackList::ResetSCRs() { std::ranges::fill(scrs_, -units_.GetTimeOrigin()); }
