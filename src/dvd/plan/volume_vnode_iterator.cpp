/*
 * Keeps a place in the plan as a domain, title set, block and VOB index. `Next` moves the
 * innermost index and carries over into the outer ones, and `NextDomain` goes round from the last
 * titles to the manager's menus, counting each wrap. The walk is done at the first wrap.
 */
#include "dvd/plan/volume_vnode_iterator.h"

#include "dvd/plan/vobu/stream_checks.h"
#include "dvd/plan/volume_plan.h"

VolumeVNodeIterator::VolumeVNodeIterator(CVolumePlan& plan) : plan_(&plan) {
    // The first place may be empty, for instance when the manager has no menus.
    if (!IsValid()) ++*this;
}

CVNode* VolumeVNodeIterator::IsValid() const {
    return vob_ < CountVNodesInBlock() ? &GetBlock().GetVNodes()[vob_] : nullptr;
}

VolumeVNodeIterator& VolumeVNodeIterator::operator++() {
    while (!Next() && !IsDone()) continue;
    return *this;
}

CVNode* VolumeVNodeIterator::Next() {
    if (++vob_ < CountVNodesInBlock()) return IsValid();

    vob_ = 0;
    if (++block_ >= GetVOBS().GetBlockCount()) {
        block_ = 0;
        NextDomain();
    }
    return IsValid();
}

void VolumeVNodeIterator::NextDomain() {
    // Wrapping twice means that a whole round found no block.
    const std::uint32_t give_up_at = wrap_count_ + 2;
    do {
        if (domain_ == Domain::VTSMenu) {
            domain_ = Domain::Title;
        } else if (title_set_ < plan_->GetVTSCount()) {
            domain_ = Domain::VTSMenu;
            // Title sets count from 1, so before this step `title_set_` is also the index of the
            // set to enter.
            ++title_set_;
        } else {
            domain_ = Domain::VMGMenu;
            title_set_ = 0;
            ++wrap_count_;
        }
    } while (GetVOBS().GetBlockCount() == 0 && wrap_count_ < give_up_at);
}

void VolumeVNodeIterator::ApplyStreamAttributes(bool lenient) const {
    VolumeVNodeIterator walker = *this;
    // The copy leaves this iterator where it is, and clearing its count lets the round run even
    // from a finished walk. Domains with no VOB at these indexes are passed over.
    for (walker.wrap_count_ = 0; !walker.IsDone(); walker.NextDomain()) {
        if (CVNode* vob = walker.IsValid()) RecordStreamAttributes(*vob, lenient);
    }
}

CBlockNode& VolumeVNodeIterator::GetBlock() const { return GetVOBS().GetBlockNodes().at(block_); }

CVOBSNode& VolumeVNodeIterator::GetVOBS(CVolumePlan& plan, Domain domain, std::uint32_t title_set) {
    switch (domain) {
        case Domain::VTSMenu: return plan.GetVTSNodes().at(title_set - 1).GetMenu().GetVOBS();
        case Domain::Title: return plan.GetVTSNodes().at(title_set - 1).GetTitle().GetVOBS();
        default: return plan.GetVMGNode().GetMenu().GetVOBS();
    }
}

std::size_t VolumeVNodeIterator::CountVNodesInBlock() const {
    // `NextDomain` keeps the block index, which may be too high for the new domain and would make
    // `GetBlock` throw.
    return block_ < GetVOBS().GetBlockCount() ? GetBlock().GetVNodeCount() : 0;
}
