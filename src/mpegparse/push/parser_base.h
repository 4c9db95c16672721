#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/util/ref_ptr.h"
#include "mpegparse/syntax/bit_extractor.h"

class rt_stream;

/// Push parsers. The caller hands over the input in pieces of any size, and what is reported does not depend
/// on where they are cut. Parsers form a tree: each passes parts of the caller's memory on to its children,
/// and tells its subclass what it found through callbacks.
namespace MPEGSystemStreamParser {

/// The root of all push parsers, which by itself only counts what it is fed.
class Base {
public:
    virtual ~Base() = default;

    /// Returns how many bytes were consumed. The rest, if any, belong to the parent.
    std::size_t Feed(ByteSpan bytes) {
        bytes_offered_ += bytes.size();
        return Consume(bytes);
    }

    /// Ends the input. Only the first call has an effect.
    void FinishOnce();

    /// A parser in the same state. It takes over the children, so a parser that has any must not be fed
    /// again.
    virtual std::unique_ptr<Base> Clone() { return std::make_unique<Base>(*this); }

    /// All that `Feed` was given: for an elementary-stream parser, the size of its stream so far.
    std::uint64_t BytesOffered() const { return bytes_offered_; }
    void ResetBytesOffered() { bytes_offered_ = 0; }

protected:
    virtual std::size_t Consume(ByteSpan bytes) { return bytes.size(); }
    virtual void Finish() {}

private:
    std::uint64_t bytes_offered_ = 0;
    bool finished_ = false;
};

/// Keeps what it is fed until it holds `limit` bytes, and drops the rest.
template <typename Container>
class BasicCaptureParser final : public Base {
public:
    explicit BasicCaptureParser(std::size_t limit = 0) : limit_(limit) {}

    std::unique_ptr<Base> Clone() override { return std::make_unique<BasicCaptureParser>(*this); }

    Container& Captured() { return captured_; }
    const Container& Captured() const { return captured_; }
    void SetLimit(std::size_t limit) { limit_ = limit; }

private:
    std::size_t Consume(ByteSpan bytes) override {
        const std::size_t room = limit_ - std::min(limit_, captured_.size());
        captured_.insert(captured_.end(), bytes.data(), bytes.data() + std::min(room, bytes.size()));
        return bytes.size();
    }

    Container captured_;
    std::size_t limit_;
};

using CaptureParser = BasicCaptureParser<std::vector<std::uint8_t>>;
using StringCaptureParser = BasicCaptureParser<std::string>;

/// Writes what it is fed to a stream, if it has one. A failed or short write throws a DVD error.
class RTStreamCaptureParser final : public Base {
public:
    explicit RTStreamCaptureParser(ref_ptr<rt_stream> destination) : destination_(std::move(destination)) {}

    std::unique_ptr<Base> Clone() override { return std::make_unique<RTStreamCaptureParser>(*this); }

private:
    std::size_t Consume(ByteSpan bytes) override;

    ref_ptr<rt_stream> destination_;
};

/// The children of a parser, one for each stream or sub-stream id that is wanted.
class ChildParsers {
public:
    bool Has(std::uint8_t id) const { return children_.contains(id); }

    /// The child for `id`; while there is none, `create` is asked for one and may decline.
    template <typename Create>
    Base* Get(std::uint8_t id, Create create) {
        if (const auto found = children_.find(id); found != children_.end()) return found->second.get();
        std::unique_ptr<Base> child = create();
        return child ? (children_[id] = std::move(child)).get() : nullptr;
    }

    /// In ascending order of id.
    void FinishAll();

private:
    std::map<std::uint8_t, std::unique_ptr<Base>> children_;
};

}  // namespace MPEGSystemStreamParser
