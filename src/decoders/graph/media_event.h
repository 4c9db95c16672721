#pragma once

#include <cstdint>
#include <functional>

#include "decoders/graph/status.h"

namespace DirectShow {

namespace EventCodes {
/// Every renderer has had the end of its stream.
inline constexpr std::int32_t kComplete = 0x01;
inline constexpr std::int32_t kUserAbort = 0x02;
inline constexpr std::int32_t kErrorAbort = 0x03;
/// A stream stopped on a failure, whose status is the first parameter.
inline constexpr std::int32_t kStreamErrorStopped = 0x06;
/// The stream-buffer source could not read; the first parameter is the status, negative.
inline constexpr std::int32_t kStreamBufferReadFailure = 0x32B;
}  // namespace EventCodes

/// The events of a graph, in the order they came.
class IMediaEvent {
public:
    virtual ~IMediaEvent() = default;

    /// Takes the next event, waiting up to `timeout_milliseconds` (`kInfinite` for ever); `kAbort` when
    /// none came. A stopped graph with none answers at once.
    virtual Status GetEvent(std::int32_t& code, std::intptr_t& param1, std::intptr_t& param2,
                            std::uint32_t timeout_milliseconds) = 0;
    /// Waits until the graph has completed or stopped on a failure, and gives that event's code without
    /// taking it; `kAbort` when the time ran out, `kWrongState` at once when the graph is stopped.
    virtual Status WaitForCompletion(std::uint32_t timeout_milliseconds, std::int32_t& code) = 0;
    virtual Status FreeEventParams(std::int32_t code, std::intptr_t param1, std::intptr_t param2) = 0;

    static constexpr std::uint32_t kInfinite = 0xFFFFFFFF;
};

/// Events announced as they come, to the window that shows the graph.
class IMediaEventEx : public IMediaEvent {
public:
    /// Called on the thread that raised the event, with the value given here; an empty function stops the
    /// announcements.
    using Notify = std::function<void(std::intptr_t instance)>;

    virtual Status SetNotifyWindow(Notify notify, std::intptr_t instance) = 0;
    /// 1 stops the announcements, 0 resumes them.
    virtual Status SetNotifyFlags(std::uint32_t flags) = 0;
    virtual Status GetNotifyFlags(std::uint32_t& flags) = 0;
};

}  // namespace DirectShow
