/*
 * Forwards progress to a status that may be null, in which case nothing is reported and nothing
 * cancels. The writing of the files takes the parent's bar from 60 to 90, while the status itself
 * counts bytes.
 */
#include "dvd/udf/image_progress.h"

#include "core/errors/file_system_messages.h"
#include "feedback/dided_status.h"

namespace {

// Where the files lie on the parent's bar, in percent.
constexpr std::int64_t kWholeBar = 100;
constexpr std::int64_t kFilesBegin = 60;
constexpr std::int64_t kFilesEnd = 90;

DidedStatus* ParentOf(const DidedStatus* status) { return status ? status->GetParent() : nullptr; }

}  // namespace

void ImageProgress::SetCurrentPosition(std::int64_t bytes) {
    if (status_) status_->SetCurrentPosition(bytes);
}

void ImageProgress::SetStatusMessage(const DidedMessage& message) {
    if (status_) status_->SetStatusMessage(message);
}

void ImageProgress::SetStatusMessage(const std::string& text) {
    if (status_) status_->SetStatusMessage(text);
}

void ImageProgress::ThrowIfCancelling() {
    if (status_) status_->ThrowIfCancelling();
}

void ImageProgress::AllowCancelling(bool allow) {
    if (status_) status_->IsCancelDisabled(!allow);
}

void ImageProgress::BeginFiles() {
    if (DidedStatus* const parent = ParentOf(status_)) {
        // A parent without a total gets a scale of 100, on which the two positions are
        // percentages.
        if (parent->GetTotalSize() < 1) parent->SetTotalSize(kWholeBar);
        parent->SetCurrentPosition(kFilesBegin);
        parent->SetStatusMessage(msg::kWritingFiles);
    }
    // Goes through the virtual methods, so a derived class hears of this even without a status.
    SetStatusMessage(msg::kWritingFiles);
    ThrowIfCancelling();
}

void ImageProgress::EndFiles() {
    SetStatusMessage("");
    if (DidedStatus* const parent = ParentOf(status_)) parent->SetCurrentPosition(kFilesEnd);
    ThrowIfCancelling();
}
