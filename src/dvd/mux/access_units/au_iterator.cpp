/*
 * Converts byte distances into a unit index and an offset inside that unit, jumping several units
 * at once when the list has a fixed size and going one by one otherwise.
 */
#include "dvd/mux/access_units/au_iterator.h"

#include <algorithm>

#include "core/util/arithmetic.h"

// Both moves jump over units of a fixed size: a pack of linear PCM holds up to thirteen.

void AUPosition::Advance(std::uint32_t bytes) {
    const AUList& list = au_.GetList();
    offset_ += bytes;
    while (!au_.AtEnd() && offset_ >= au_.GetSize()) {
        const std::uint32_t units = list.GetFixedSize() != 0 ? offset_ / list.GetFixedSize() : 1;
        // The size is read before MoveTo loads another unit. With units of 100 bytes, index 2 and
        // offset 50, advancing by 270 gives offset 320, then index 5 and offset 20.
        offset_ -= units * au_.GetSize();
        au_.MoveTo(std::min(au_.GetIndex() + units, list.GetCount()));
    }
    if (au_.AtEnd()) offset_ = 0;
}

void AUPosition::Retreat(std::uint32_t bytes) {
    const std::uint32_t fixed_size = au_.GetList().GetFixedSize();
    while (bytes > offset_ && au_.GetIndex() > 0) {
        const std::uint32_t wanted = fixed_size != 0 ? DivideRoundingUp(bytes - offset_, fixed_size) : 1;
        const std::uint32_t units = std::min(wanted, au_.GetIndex());
        // MoveTo comes first, because the size to add is that of the unit being entered.
        au_.MoveTo(au_.GetIndex() - units);
        offset_ += units * au_.GetSize();
    }
    offset_ -= std::min(bytes, offset_);
}
