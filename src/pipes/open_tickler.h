#pragma once

#include <atomic>
#include <cstdint>

namespace DidedPipes {

/// A progress sink behind an `OpenTickler`. Implementations set the cancel flag from their own progress
/// callback.
class OpenTicklerImplBase {
public:
    virtual ~OpenTicklerImplBase() = default;

    /// Room for a report of three words; the base ignores it.
    virtual void Report(std::uint32_t, std::uint32_t, std::uint32_t) {}
    /// The position reached.
    virtual void Tickle(std::int64_t position) = 0;

    bool IsCancelled() const { return cancelled_; }
    void SetCancelled(bool cancelled = true) { cancelled_ = cancelled; }

private:
    std::atomic<bool> cancelled_ = false;
};

/// A handle on an optional progress sink, which pipe filters take by value. An empty one drops reports
/// and never reports cancellation.
class OpenTickler {
public:
    OpenTickler() = default;
    /// The implementation is borrowed.
    explicit OpenTickler(OpenTicklerImplBase* impl) : impl_(impl) {}

    void Tickle(std::int64_t position) const {
        if (impl_) impl_->Tickle(position);
    }
    bool IsCancelled() const { return impl_ && impl_->IsCancelled(); }

private:
    OpenTicklerImplBase* impl_ = nullptr;
};

}  // namespace DidedPipes
