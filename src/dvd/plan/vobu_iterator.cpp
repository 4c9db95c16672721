/*
 * Walks the VOBU lists of a VOB's cells as if they were one, coming to rest on a VOBU or past the
 * last of them.
 */
#include "dvd/plan/vobu_iterator.h"

#include <algorithm>

#include "core/errors/mux_messages.h"
#include "core/errors/qk_x.h"

VOBUIterator::VOBUIterator(CVNode& vob, Start start) : cells_(&vob.GetCells()) {
    const auto unplanned = [](const CCellNode& cell) { return cell.GetVOBUs().empty(); };
    if (cells_->empty() || std::ranges::any_of(*cells_, unplanned)) QK_X::Throw(msg::kUnplannedVOB);

    cell_ = start == Start::First ? cells_->begin() : std::prev(cells_->end());
    vobu_ = start == Start::First ? cell_->GetVOBUs().begin() : cell_->GetVOBUs().end();
}

VOBUIterator& VOBUIterator::operator++() {
    if (!AtEnd()) ++vobu_;
    // `AtEnd` looks at the current cell alone, so the step past its last VOBU has to go straight
    // on to the next cell.
    if (AtEnd() && std::next(cell_) != cells_->end()) vobu_ = (++cell_)->GetVOBUs().begin();
    return *this;
}

VOBUIterator& VOBUIterator::operator--() {
    if (vobu_ == cell_->GetVOBUs().begin()) vobu_ = (--cell_)->GetVOBUs().end();
    --vobu_;
    return *this;
}
