/*
 * Holds the state of a running operation and asks for a redraw when its position or text changes.
 * Setters store first and then call `UpdateDidedStatus`, which a child hands to its parent. The
 * numbers and flags are atomic and the text has a mutex, so another thread can read them during
 * the work. An update that throws ends the operation, unless cancelling is disabled.
 */
#include "feedback/dided_status.h"

#include <algorithm>
#include <limits>

#include "core/errors/cancel_exception.h"
#include "core/errors/qk_x.h"
#include "core/os/time.h"
#include "core/util/arithmetic.h"
#include "core/util/unicode.h"
#include "feedback/debug_log.h"
#include "feedback/error_message_finder.h"
#include "platform/clock.h"

namespace {

constexpr std::int64_t kNow = 0;

constexpr int kRunDownSteps = 10;
constexpr int kRunDownStepMilliseconds = 250;
constexpr int kFullBarMilliseconds = 1000;

std::int64_t Resolve(std::int64_t time) {
    return time == kNow ? static_cast<std::int64_t>(GetMilliSeconds()) : time;
}

std::int32_t Percent(std::int64_t part, std::int64_t whole) {
    constexpr double kLimit = std::numeric_limits<std::int32_t>::max();
    const double percent = static_cast<double>(part) / static_cast<double>(whole) * 100.0;
    // Clamped because converting a double outside the range of the integer type is undefined.
    return static_cast<std::int32_t>(std::clamp(percent, -kLimit, kLimit));
}

}  // namespace

void DidedStatus::UpdateDidedStatus() {
    if (parent_) parent_->UpdateDidedStatus();
}

void DidedStatus::ResetStatus() {
    {
        // The lock ends with this block, before the redraw below: a host that reads the text there
        // would otherwise wait on a mutex its own thread holds.
        const std::scoped_lock lock(message_mutex_);
        message_.clear();
    }
    total_size_ = current_position_ = previous_position_ = 0;
    start_time_ = current_time_ = last_update_time_ = total_estimated_time_ = 0;
    display_counter_ = true;
    cancelling_ = cancel_disabled_ = false;

    UpdateDidedStatus();
    if (linked_) linked_->ResetStatus();
}

void DidedStatus::ThrowIfCancelling() {
    if (parent_) parent_->ThrowIfCancelling();
}

// A child sees its parent's request as well as its own. The setter passes the flag upwards, so a
// request made on a child reaches every ancestor.
bool DidedStatus::IsCancelling() const { return (parent_ && parent_->IsCancelling()) || cancelling_; }

void DidedStatus::IsCancelling(bool cancelling) {
    cancelling_ = cancelling;
    if (parent_) parent_->IsCancelling(cancelling);
}

std::u16string DidedStatus::GetStatusMessage() const {
    const std::scoped_lock lock(message_mutex_);
    return message_;
}

void DidedStatus::SetStatusMessage(const std::u16string& text) {
    {
        const std::scoped_lock lock(message_mutex_);
        // The same text again causes neither a log line nor a redraw.
        if (text == message_) return;
        message_ = text;
    }
    WriteToDebugLogFile(unicode::ConvertWideToByte(text));
    UpdateDisplay();
}

void DidedStatus::SetStatusMessage(const std::string& text) {
    SetStatusMessage(unicode::ConvertByteToWide(text));
}

void DidedStatus::SetStatusMessage(const DidedMessage& message) {
    SetStatusMessage(CErrorMessageFinder().GenerateMsgErrStrLS(message));
}

void DidedStatus::SetTotalSize(std::int64_t size) {
    total_size_ = size;
    current_position_ = previous_position_ = 0;
    SetStartTime(kNow);
}

void DidedStatus::SetCurrentPosition(std::int64_t position) {
    current_position_ = position;
    SetCurrentTime(kNow);
    UpdateDisplay();
}

void DidedStatus::SetStartTime(std::int64_t time) {
    // Resolved once, so that the start, the last update and the current time get the same moment.
    time = Resolve(time);
    start_time_ = time;
    SetTimeSinceLastUpdate(time);
    SetCurrentTime(time);
}

void DidedStatus::SetCurrentTime(std::int64_t time) { current_time_ = Resolve(time); }

void DidedStatus::UpdatePreviousStatusInfo() {
    // Takes the time of the current position, not the present moment, so that the saved time and
    // position belong together.
    SetTimeSinceLastUpdate(GetTickCount());
    SetPreviousPosition(GetCurrentPosition());
}

void DidedStatus::SetTimeSinceLastUpdate(std::int64_t time) { last_update_time_ = Resolve(time); }

std::int32_t DidedStatus::GetPortionRemaining() const {
    if (const std::int64_t estimate = GetTotalEstimatedTime())
        return std::min(Percent(ElapsedTime(), estimate), 100);
    if (const std::int64_t total = GetTotalSize()) return Percent(GetCurrentPosition(), total);
    return 0;
}

void DidedStatus::RunDownStatusBar() {
    std::int64_t estimate = GetTotalEstimatedTime();
    const std::int64_t remaining = std::max<std::int64_t>(estimate - ElapsedTime(), 1);
    const std::int64_t step = DivideRoundingUp(remaining, kRunDownSteps);
    // Shrinks the estimate so that the percentage climbs. With an estimate of 100000 and 60000
    // elapsed, each step takes off 4000. The clock runs on during the sleeps, so the loop may end
    // before ten steps; without an estimate it does not start.
    for (int i = 0; i < kRunDownSteps && estimate > 0 && estimate > ElapsedTime(); ++i) {
        estimate -= step;
        // Never set to 0, which would mean no estimate and switch the percentage to the position.
        SetTotalEstimatedTime(std::max<std::int64_t>(estimate, 1));
        UpdateDidedStatus();
        platform::SleepMilliseconds(kRunDownStepMilliseconds);
    }
    platform::SleepMilliseconds(kFullBarMilliseconds);
}

void DidedStatus::UpdateDisplay() {
    try {
        UpdateDidedStatus();
    } catch (const CancelException&) {
        // The new position or text is already stored by now, so only the exception is dropped.
        // Exceptions of other types pass through even while cancelling is disabled.
        if (!IsCancelDisabled()) throw;
    } catch (const QK_X&) {
        if (!IsCancelDisabled()) throw;
    }
}

std::int64_t DidedStatus::ElapsedTime() const { return Resolve(kNow) - GetStartTime(); }
