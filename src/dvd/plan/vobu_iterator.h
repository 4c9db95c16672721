#pragma once

#include <deque>
#include <iterator>

#include "dvd/plan/vob_node.h"

/// Walks the VOBUs of a VOB across its cells, in either direction. It is also the range from there on:
///
///     for (CVobuNode& vobu : VOBUIterator(vob)) ...
class VOBUIterator {
public:
    enum class Start { First, PastLast };

    /// Throws unless the VOB has cells and each has VOBUs.
    explicit VOBUIterator(CVNode& vob, Start start = Start::First);

    CVobuNode& operator*() const { return *vobu_; }
    CVobuNode* operator->() const { return &*vobu_; }

    /// Stays at the end.
    VOBUIterator& operator++();
    /// Not to be called at the beginning.
    VOBUIterator& operator--();
    /// Both return where the iterator was.
    VOBUIterator operator++(int) {
        const VOBUIterator old = *this;
        ++*this;
        return old;
    }
    VOBUIterator operator--(int) {
        const VOBUIterator old = *this;
        --*this;
        return old;
    }

    bool AtBegin() const { return cell_ == cells_->begin() && vobu_ == cell_->GetVOBUs().begin(); }
    bool AtEnd() const { return vobu_ == cell_->GetVOBUs().end(); }
    bool AtLast() const { return &*vobu_ == &cells_->back().GetVOBUs().back(); }

    VOBUIterator begin() const { return *this; }
    std::default_sentinel_t end() const { return {}; }
    bool operator==(std::default_sentinel_t) const { return AtEnd(); }

private:
    std::deque<CCellNode>* cells_;
    std::deque<CCellNode>::iterator cell_;
    std::deque<CVobuNode>::iterator vobu_;
};
