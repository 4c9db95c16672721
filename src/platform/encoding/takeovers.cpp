#include "platform/encoding/takeovers.h"

#include <algorithm>

namespace platform::encoding {

void Takeovers::Took(bool roomy, bool group_follows) {
    given_up_ = 0;
    roomy_groups_ = roomy ? roomy_groups_ + 1 : 0;
    if (coarseness_ > 0 && group_follows && roomy_groups_ >= roomy_groups_wanted_) {
        given_up_ = coarseness_;
        next_ = 0;
        due_ = true;
    }
}

void Takeovers::Refused() {
    // A codec that has just taken the stream back gives it up at once to the one that coded it.
    if (given_up_ > 0) roomy_groups_wanted_ *= 2;
    next_ = given_up_ > 0 ? given_up_ : std::max(coarseness_ + 1, first_coarser_);
    given_up_ = 0;
    due_ = true;
}

void Takeovers::TakenOver() {
    coarseness_ = next_;
    roomy_groups_ = 0;
    due_ = false;
}

}  // namespace platform::encoding
