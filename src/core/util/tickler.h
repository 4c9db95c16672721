#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// What a host implements to hear of an operation's progress and to cancel it.
class TickleImplBase {
public:
    virtual ~TickleImplBase() = default;

    /// The operation is alive.
    virtual void Tickle() = 0;

    /// Progress of the whole operation, normally from 0 to 1.
    virtual void Tickle(double fraction) = 0;

    /// A status text.
    virtual void Message(const std::u16string& text) = 0;

    /// Any thread may cancel. The operation polls, and decides for itself how to stop.
    void SetCancelled(bool cancelled = true) { cancelled_ = cancelled; }
    bool IsCancelled() const { return cancelled_; }

private:
    std::atomic<bool> cancelled_ = false;
};

/// One step's share of an operation's progress. The step reports from 0 to 1, and the implementation, which
/// must outlive the tickler, hears `offset + fraction * scale`. Without an implementation all is dropped.
class Tickler {
public:
    Tickler() = default;
    Tickler(TickleImplBase* impl, double offset = 0.0, double scale = 1.0)
        : impl_(impl), offset_(offset), scale_(scale) {}

    void Tickle() const;
    void Tickle(double fraction) const;
    void Message(std::string_view text) const;
    void Message(const std::u16string& text) const;
    bool IsCancelled() const { return impl_ && impl_->IsCancelled(); }

    TickleImplBase* GetImpl() const { return impl_; }
    double GetOffset() const { return offset_; }
    double GetScale() const { return scale_; }

private:
    TickleImplBase* impl_ = nullptr;
    double offset_ = 1.0;
    double scale_ = 0.0;
};

/// Cuts a tickler's range into `count` equal ones.
std::vector<Tickler> Divide(const Tickler& whole, unsigned count);

/// Cuts a tickler's range in proportion to `weights`; equally when they add up to 0.
std::vector<Tickler> Divide(const Tickler& whole, const std::vector<double>& weights);

/// Counts finished items, and reports the fraction of `total` after each `every` of them.
class TickleCounter : public Tickler {
public:
    TickleCounter(const Tickler& tickler, std::int32_t total, std::int32_t every = 1);

    /// One more item is finished.
    void Tickle();

private:
    std::int32_t total_;
    std::int32_t every_;
    std::int32_t count_ = 0;
};
