#pragma once

#include <limits>
#include <optional>

#include "core/errors/mpeg_status.h"
#include "mpegparse/push/parser_base.h"

namespace MPEGSystemStreamParser {

/// A parser that moves from one structural event to the next. At each, `Step` says where the following bytes
/// go and what the next event is, by calling one of the `Skip`, `Pass` or `Capture` operations, or `Stop`.
///
/// `Step` sees only captured bytes, never the input, which is why the cuts between pieces cannot matter.
/// A start code that was just found is pending: it is the first thing that the next operation passes on, and
/// a count includes its four bytes.
class StateMachineBase : public Base {
public:
    static constexpr std::size_t kCaptureLimit = 2048;

    /// The bytes passed on or skipped so far. With a start code pending, the offset of its first byte.
    std::uint64_t Position() const { return position_; }
    /// For a parser that is not fed the input from its start, but is to count from there.
    void SetPosition(std::uint64_t position) { position_ = position; }

protected:
    virtual void Step() = 0;
    /// Malformed input. Parsing goes on at the next start code unless this throws.
    virtual void OnError(std::int32_t /*code*/) {}

    std::size_t Consume(ByteSpan bytes) override;
    /// Passes on the bytes that were held back because a start code could have followed.
    void Finish() override;

    std::optional<std::uint8_t> PendingStartCode() const { return pending_code_; }

    // A child is not owned, and a null child skips. One that consumes less than it is fed brings on the next
    // step early.
    void PassAll(Base* child) { PassBytes(child, std::numeric_limits<std::uint64_t>::max()); }
    void PassBytes(Base* child, std::uint64_t count);
    void PassUntilStartCode(Base* child) { Route(child, Mode::UntilStartCode); }
    void SkipAll() { PassAll(nullptr); }
    void SkipBytes(std::uint64_t count) { PassBytes(nullptr, count); }
    void SkipToStartCode() { PassUntilStartCode(nullptr); }
    /// The byte itself is not consumed.
    void SkipToByte(std::uint8_t byte);
    /// Leaves the following bytes to the parent. When fed again, the parser begins with a step.
    void Stop() { mode_ = Mode::Stop; }

    /// Appends to `Captured`, which keeps the first `kCaptureLimit` bytes.
    void Capture(std::size_t count) { PassBytes(&capture_, count); }
    Base* CaptureSink() { return &capture_; }
    ByteSpan Captured() const { return capture_.Captured(); }
    void ClearCapture() { capture_.Captured().clear(); }
    void DropCaptured(std::size_t leading_count);

    /// Runs `parse`, and reports a header that ends too soon for it as malformed.
    template <typename Parse>
    void ParseOrReport(Parse parse) {
        try {
            parse();
        } catch (const no_more_bits_error&) {
            OnError(mpeg_status::kMalformed);
        }
    }

private:
    enum class Mode { Count, UntilStartCode, UntilByte, Stop };

    void Route(Base* child, Mode mode);
    std::size_t Forward(ByteSpan bytes);
    void ReleaseHeldBack();

    // Each takes what it can from the front of `rest` and tells whether it is time for a step.
    bool Advance(ByteSpan& rest);
    bool AdvanceByCount(ByteSpan& rest);
    bool AdvanceToByte(ByteSpan& rest);
    bool AdvanceToStartCode(ByteSpan& rest);
    bool ContinueHeldPrefix(ByteSpan& rest);

    std::uint64_t position_ = 0;
    Mode mode_ = Mode::Count;
    std::uint64_t count_ = 0;
    std::uint8_t wanted_byte_ = 0;
    std::size_t held_back_ = 0;  ///< How much of the start-code prefix the input so far ends in.
    std::optional<std::uint8_t> pending_code_;

    CaptureParser capture_{kCaptureLimit};
    bool capturing_ = false;  ///< In place of a pointer to `capture_`, which would not survive a copy.
    Base* child_ = nullptr;
};

}  // namespace MPEGSystemStreamParser
