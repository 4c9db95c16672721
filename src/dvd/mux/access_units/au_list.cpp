/*
 * Guards the copying of access-unit lists and makes the cursors that read them, End being a cursor
 * whose index equals the count.
 */
#include "dvd/mux/access_units/au_list.h"

#include "core/errors/mux_messages.h"
#include "core/errors/qk_x.h"
#include "dvd/mux/access_units/au_iterator.h"

AUList::AUList(const AUList& other)
    : type_(other.type_),
      pcm_coding_mode_(other.pcm_coding_mode_),
      count_(other.count_),
      fixed_size_(other.fixed_size_),
      total_size_(other.total_size_),
      time_origin_(other.time_origin_),
      es_track_(other.es_track_) {
    // The base is constructed first, so the throw comes before a derived class copies its own
    // units.
    if (count_ > 1) QK_X::Throw(msg::kAUListCopied);
}

AUIterator AUList::Begin() const { return At(0); }

AUIterator AUList::End() const { return At(count_); }

AUIterator AUList::At(std::uint32_t index) const { return AUIterator(*this, index); }
