/*
 * Moves positions from the caller's scale to one that starts at zero. The range setters keep the
 * start and pass on just the length, and later positions have that start taken off, so a range
 * must be set before its positions. Step calls go to the status itself, overall calls to its
 * parent.
 */
#include "dvd/driver/formatter/image_feedback.h"

#include "core/util/unicode.h"
#include "feedback/dided_status.h"

namespace {

void ShowPosition(DidedStatus* status, std::int64_t position) {
    // Without a parent the overall calls end here, and then they give no chance to cancel either.
    if (!status) return;
    status->SetCurrentPosition(position);
    status->ThrowIfCancelling();
}

void ShowMessage(DidedStatus* status, const std::string& text) {
    if (!status) return;
    status->SetStatusMessage(text);
    status->ThrowIfCancelling();
}

}  // namespace

void imageFeedBack::SetOverallRange(std::int32_t start, std::int32_t end) {
    overall_start_ = start;
    if (DidedStatus* const parent = status_.GetParent()) parent->SetTotalSize(end - overall_start_);
}

void imageFeedBack::SetOverallPosition(std::int32_t position) {
    ShowPosition(status_.GetParent(), position - overall_start_);
}

void imageFeedBack::SetOverallMessage(const std::string& text) { ShowMessage(status_.GetParent(), text); }

void imageFeedBack::SetStepRange(std::int32_t start, std::int32_t end) {
    step_start_ = start;
    step_length_ = end - step_start_;
    status_.SetTotalSize(step_length_);
}

void imageFeedBack::RefreshStepRange() {
    status_.SetTotalSize(step_length_);
    status_.ThrowIfCancelling();
}

// In a step range of 10 to 30, position 15 reaches the status as 5 of 20.
void imageFeedBack::SetStepPosition(std::int32_t position) { ShowPosition(&status_, position - step_start_); }

void imageFeedBack::SetStepMessage(const std::string& text) { ShowMessage(&status_, text); }

std::string imageFeedBack::GetStepMessage() const {
    return unicode::ConvertWideToByte(status_.GetStatusMessage());
}
