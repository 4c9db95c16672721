/*
 * Maps the progress of nested steps onto one range of the whole operation. `Divide` cuts a range
 * into parts that share the implementation, and each part scales its own 0 to 1 before passing it
 * on.
 */
#include "core/util/tickler.h"

#include <algorithm>
#include <numeric>

#include "core/util/unicode.h"

void Tickler::Tickle() const {
    if (impl_) impl_->Tickle();
}

void Tickler::Tickle(double fraction) const {
    if (impl_) impl_->Tickle(offset_ + fraction * scale_);
}

void Tickler::Message(std::string_view text) const {
    if (impl_) impl_->Message(unicode::ConvertByteToWide(text));
}

void Tickler::Message(const std::u16string& text) const {
    if (impl_) impl_->Message(text);
}

std::vector<Tickler> Divide(const Tickler& whole, unsigned count) {
    return Divide(whole, std::vector<double>(count, 1.0));
}

std::vector<Tickler> Divide(const Tickler& whole, const std::vector<double>& weights) {
    const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
    std::vector<Tickler> parts;
    double offset = whole.GetOffset();
    for (const double weight : weights) {
        const double share = sum != 0.0 ? weight / sum : 1.0 / static_cast<double>(weights.size());
        // Each part starts where the one before ended: weights 1 and 3 over 0 to 1 give 0 to 0.25
        // and 0.25 to 1.
        offset += parts.emplace_back(whole.GetImpl(), offset, share * whole.GetScale()).GetScale();
    }
    return parts;
}

TickleCounter::TickleCounter(const Tickler& tickler, std::int32_t total, std::int32_t every)
    : Tickler(tickler), total_(total), every_(std::max(every, 1)) {}

void TickleCounter::Tickle() {
    // Items beyond the total are ignored, which also keeps a total of 0 from reaching the
    // division.
    if (count_ >= total_) return;
    if (++count_ % every_ == 0) Tickler::Tickle(static_cast<double>(count_) / total_);
}
