/*
 * Drives the parsers built on it by alternating two things: Advance moves bytes as the current
 * mode asks, and Step chooses the next mode and destination. Start codes are recognised even when
 * cut by the end of a piece, by holding back the part seen so far. Bytes held back or pending are
 * consumed from the input but not yet counted in position_, so that still points at the start
 * code's first byte.
 */
#include "mpegparse/push/state_machine.h"

#include <utility>

#include "core/media/start_code.h"

namespace MPEGSystemStreamParser {
namespace {

ByteSpan TakeFront(ByteSpan& bytes, std::size_t count) {
    return std::exchange(bytes, bytes.subspan(count)).first(count);
}

}  // namespace

std::size_t StateMachineBase::Consume(ByteSpan bytes) {
    ByteSpan rest = bytes;
    while (Advance(rest)) {
        // A step that chooses no operation leaves a count of zero and so gets another step at
        // once; it must have changed its own state, or the loop would not end.
        mode_ = Mode::Count;
        count_ = 0;
        Step();
    }
    return bytes.size() - rest.size();
}

void StateMachineBase::Finish() { ReleaseHeldBack(); }

void StateMachineBase::PassBytes(Base* child, std::uint64_t count) {
    // Route passes the four pending bytes itself, so a count of 12 leaves 8 to come. A count below
    // four becomes zero instead of wrapping.
    count_ = pending_code_ ? count - std::min<std::uint64_t>(count, start_code::kSize) : count;
    Route(child, Mode::Count);
}

void StateMachineBase::SkipToByte(std::uint8_t byte) {
    wanted_byte_ = byte;
    Route(nullptr, Mode::UntilByte);
}

void StateMachineBase::DropCaptured(std::size_t leading_count) {
    auto& captured = capture_.Captured();
    captured.erase(captured.begin(), captured.begin() + leading_count);
}

void StateMachineBase::Route(Base* child, Mode mode) {
    capturing_ = child == &capture_;
    child_ = capturing_ ? nullptr : child;
    mode_ = mode;
    // The destination is set by now, so it gets the start code first; the exchange makes sure that
    // it is passed once.
    if (const auto code = std::exchange(pending_code_, std::nullopt)) {
        using start_code::kPrefix;
        Forward(std::array{kPrefix[0], kPrefix[1], kPrefix[2], *code});
    }
}

std::size_t StateMachineBase::Forward(ByteSpan bytes) {
    Base* const target = capturing_ ? &capture_ : child_;
    const std::size_t consumed = target && !bytes.empty() ? target->Feed(bytes) : bytes.size();
    position_ += consumed;
    return consumed;
}

void StateMachineBase::ReleaseHeldBack() {
    // What is held back is by definition the beginning of the prefix, so its length is enough to
    // recreate the bytes.
    Forward(ByteSpan(start_code::kPrefix).first(std::exchange(held_back_, 0)));
}

bool StateMachineBase::Advance(ByteSpan& rest) {
    switch (mode_) {
        case Mode::Count: return AdvanceByCount(rest);
        case Mode::UntilStartCode: return AdvanceToStartCode(rest);
        case Mode::UntilByte: return AdvanceToByte(rest);
        case Mode::Stop: break;
    }
    // The parent learns of a stop only from bytes left over, so at the end of a piece it waits for the next.
    if (!rest.empty()) mode_ = Mode::Count;
    return false;
}

bool StateMachineBase::AdvanceByCount(ByteSpan& rest) {
    const std::size_t offered = std::min<std::uint64_t>(count_, rest.size());
    const std::size_t consumed = Forward(rest.first(offered));
    rest = rest.subspan(consumed);
    count_ -= consumed;
    // A child that took less than it was offered has stopped, which ends the operation whatever
    // the count still says.
    return count_ == 0 || consumed < offered;
}

bool StateMachineBase::AdvanceToByte(ByteSpan& rest) {
    Forward(TakeFront(rest, std::ranges::find(rest, wanted_byte_) - rest.begin()));
    return !rest.empty();
}

bool StateMachineBase::AdvanceToStartCode(ByteSpan& rest) {
    if (ContinueHeldPrefix(rest)) return true;
    // Without this return, a prefix still held back when the piece runs out would have its length
    // overwritten with zero below, and its bytes would be lost.
    if (rest.empty()) return false;

    Forward(TakeFront(rest, start_code::Find(rest)));
    if (rest.size() < start_code::kSize) {
        // If a piece ends in 00 00 01, three bytes are held back and the next piece's first byte
        // is the code.
        held_back_ = std::exchange(rest, {}).size();
        return false;
    }
    pending_code_ = TakeFront(rest, start_code::kSize).back();
    return true;
}

/// Settles, a byte at a time, whether the bytes held back from the last piece began a start code.
bool StateMachineBase::ContinueHeldPrefix(ByteSpan& rest) {
    using start_code::kPrefix;
    while (held_back_ > 0 && !rest.empty()) {
        if (held_back_ == kPrefix.size()) {
            held_back_ = 0;
            pending_code_ = TakeFront(rest, 1).front();
            return true;
        }
        if (rest.front() == kPrefix[held_back_]) {
            TakeFront(rest, 1);
            ++held_back_;
        } else if (rest.front() == 0) {
            Forward(TakeFront(rest, 1));  // Of three zeros, only the last two can begin a prefix.
        } else {
            // The byte that did not match stays in rest for the ordinary search.
            ReleaseHeldBack();
        }
    }
    return false;
}

}  // namespace MPEGSystemStreamParser
