/*
 * Passes progress, messages and cancel checks on to the status, doing nothing when there is none,
 * and keeps that status fresh from a second thread during long waits. A nonzero time estimate
 * starts the thread and 0 ends it. The thread only displays a cancel; the build's thread acts on
 * it.
 */
#include "output/targets/image_target.h"

#include "core/errors/build_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/os/dided_thread.h"
#include "feedback/dided_status.h"

class ImageTarget::StatusThread final : public DidedThread {
public:
    explicit StatusThread(DidedStatus& status) : status_(status) {}
    // Joins here, while `status_` and the override of `Run` still exist for the thread to use.
    ~StatusThread() override { StopAndJoin(); }

private:
    static constexpr std::uint32_t kIntervalMs = 1000;

    void Run() override {
        // The wait doubles as the refresh interval and ends early when a stop is requested.
        while (!WaitForStop(kIntervalMs)) {
            try {
                status_.UpdateDidedStatus();
            } catch (const QK_X& error) {
                // After a cancel the loop goes on refreshing; another error ends it quietly, as no
                // exception may leave the thread.
                if (error.GetValue() != msg::kUserCancel.code) return;
                AcknowledgeCancel();
            } catch (...) {
                return;
            }
        }
    }

    void AcknowledgeCancel() {
        try {
            const bool critical = status_.GetTotalEstimatedTime() != 0;
            status_.SetStatusMessage(critical ? msg::kWaitingForCriticalOperation : msg::kWaitingForCancel);
        } catch (...) {
            // Showing the text reports the cancel once more. Acting on it is for the build's thread.
        }
    }

    DidedStatus& status_;
};

ImageTarget::ImageTarget(const Image::ImageSink& sink, DidedStatus* status) : status_(status), sink_(sink) {}

ImageTarget::~ImageTarget() = default;

void ImageTarget::SetCurrentPosition(std::int64_t position) {
    if (status_) status_->SetCurrentPosition(position);
}

void ImageTarget::SetStatusMessage(const DidedMessage& message) {
    if (status_) status_->SetStatusMessage(message);
}

void ImageTarget::SetStatusMessage(const std::string& text) {
    if (status_) status_->SetStatusMessage(text);
}

void ImageTarget::ThrowIfCancelling() {
    if (status_) status_->ThrowIfCancelling();
}

void ImageTarget::SetTotalEstimatedTime(std::int64_t milliseconds) {
    if (!status_) return;
    status_->SetTotalEstimatedTime(milliseconds);
    milliseconds != 0 ? StartStatusThread() : StopStatusThread();
}

void ImageTarget::StartStatusThread() {
    // A second start keeps the running thread.
    if (!status_ || status_thread_) return;
    status_thread_ = std::make_unique<StatusThread>(*status_);
    status_thread_->Resume();
}

void ImageTarget::StopStatusThread() { status_thread_.reset(); }
