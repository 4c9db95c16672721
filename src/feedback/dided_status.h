#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "core/errors/dided_message.h"
#include "storage/files/transfer_status.h"

/// The progress, status text and cancellation state of a long operation. Times are those of
/// `GetMilliSeconds`; given to a setter, 0 means now.
///
/// A host derives from it: `UpdateDidedStatus` redraws, and `ThrowIfCancelling` ends the operation when the
/// user has asked for that. A target's status thread calls the first as well, so all getters are safe there.
/// A nested operation keeps its own positions in a child, which leaves display and cancelling to its parent.
class DidedStatus : public TransferStatus {
public:
    /// `linked` is reset whenever this one is. Both must outlive it.
    explicit DidedStatus(DidedStatus* parent = nullptr, DidedStatus* linked = nullptr)
        : parent_(parent), linked_(linked) {}

    DidedStatus* GetParent() const { return parent_; }

    virtual void UpdateDidedStatus();
    virtual void StartingTransfer() {}
    virtual void ResetStatus();

    void ThrowIfCancelling() override;
    virtual bool IsCancelling() const;
    virtual void IsCancelling(bool cancelling);

    /// While cancelling is disabled, a new position or text goes through even if the display update throws.
    virtual bool IsCancelDisabled() const { return cancel_disabled_; }
    virtual void IsCancelDisabled(bool disabled) { cancel_disabled_ = disabled; }

    /// A text that differs from the present one updates the display.
    std::u16string GetStatusMessage() const override;
    void SetStatusMessage(const std::u16string& text) override;
    virtual void SetStatusMessage(const std::string& text);
    virtual void SetStatusMessage(const DidedMessage& message);

    virtual bool GetDisplayCounter() const { return display_counter_; }
    virtual void SetDisplayCounter(bool display) { display_counter_ = display; }

    /// Setting the total starts the count and the clock afresh.
    std::int64_t GetTotalSize() const override { return total_size_; }
    void SetTotalSize(std::int64_t size) override;

    /// Setting the position updates the display.
    std::int64_t GetCurrentPosition() const override { return current_position_; }
    void SetCurrentPosition(std::int64_t position) override;

    virtual std::int64_t GetStartTime() const { return start_time_; }
    virtual void SetStartTime(std::int64_t time);

    /// The time of the current position.
    virtual std::int64_t GetTickCount() const { return current_time_; }
    virtual void SetCurrentTime(std::int64_t time);

    // The previous sample, for working out a speed. The time is a moment, not a duration.
    virtual void UpdatePreviousStatusInfo();
    virtual std::int64_t GetPreviousPosition() const { return previous_position_; }
    virtual void SetPreviousPosition(std::int64_t position) { previous_position_ = position; }
    virtual std::int64_t GetTimeSinceLastUpdate() const { return last_update_time_; }
    virtual void SetTimeSinceLastUpdate(std::int64_t time);

    /// How long the whole operation should take; 0 for no estimate.
    virtual std::int64_t GetTotalEstimatedTime() const { return total_estimated_time_; }
    virtual void SetTotalEstimatedTime(std::int64_t duration) { total_estimated_time_ = duration; }

    /// The percentage that is done: by elapsed time when there is an estimate, else by position.
    virtual std::int32_t GetPortionRemaining() const;

    /// Runs the bar of an operation that finished early to its end, and leaves it there for a moment.
    /// It blocks for between 1 and 3.5 seconds; a host without a bar overrides it to do nothing.
    virtual void RunDownStatusBar();

private:
    void UpdateDisplay();
    std::int64_t ElapsedTime() const;

    DidedStatus* const parent_;
    DidedStatus* const linked_;

    mutable std::mutex message_mutex_;
    std::u16string message_;

    std::atomic<std::int64_t> total_size_ = 0;
    std::atomic<std::int64_t> current_position_ = 0;
    std::atomic<std::int64_t> previous_position_ = 0;
    std::atomic<std::int64_t> start_time_ = 0;
    std::atomic<std::int64_t> current_time_ = 0;
    std::atomic<std::int64_t> last_update_time_ = 0;
    std::atomic<std::int64_t> total_estimated_time_ = 0;
    std::atomic<bool> display_counter_ = true;
    std::atomic<bool> cancelling_ = false;
    std::atomic<bool> cancel_disabled_ = false;
};
