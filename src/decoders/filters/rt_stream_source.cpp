/*
 * Feeds a caller's byte stream to whatever connects downstream, through one output pin that
 * doubles as the reader. SetSource stores the stream and its type while the filter is stopped, and
 * until then the pin offers no type, accepts none and refuses reads. Pin and filter share the
 * stream pointer and type under the filter's mutex.
 */
#include "decoders/filters/rt_stream_source.h"

#include "decoders/graph/guids.h"
#include "decoders/graph/pin.h"
#include "storage/rtstream/rt_stream.h"

namespace DirectShow {
namespace {

MediaType PlainStreamType() {
    MediaType type;
    type.majorType = MediaTypes::kStream;
    type.formatType = FormatTypes::kNone;
    return type;
}

}  // namespace

class RTStreamSource::OutputPin : public Pin, public IAsyncReader {
public:
    explicit OutputPin(RTStreamSource& owner) : Pin(owner, u"Output", PinDirection::Output), source_(owner) {}

    std::vector<MediaType> MediaTypes() const override {
        std::lock_guard lock(source_.mutex_);
        if (!source_.source_) return {};
        return {source_.type_};
    }

    Status CheckMediaType(const MediaType& type) const override {
        std::lock_guard lock(source_.mutex_);
        return source_.source_ && type == source_.type_ ? kOk : kTypeNotAccepted;
    }

    Status SyncRead(std::int64_t position, std::span<std::uint8_t> buffer, std::size_t& count) override {
        count = 0;
        // The lock is held through the read itself, so SetSource cannot swap the stream midway and
        // reads run one at a time.
        std::lock_guard lock(source_.mutex_);
        if (!source_.source_) return kWrongState;
        if (position < 0) return kInvalidArgument;
        const auto transfer = source_.source_->read_at(position, buffer);
        count = transfer.count;
        if (!transfer.ok() && transfer.status != rt_stream::kEndOfData) return kFail;
        // Reaching the end is no failure: asking for 100 bytes where 40 remain gives count 40 and
        // kFalse.
        return count == buffer.size() ? kOk : kFalse;
    }

    Status Length(std::int64_t& total, std::int64_t& available) override {
        std::lock_guard lock(source_.mutex_);
        if (!source_.source_) return kWrongState;
        total = source_.source_->get_read_pos() + source_.source_->read_space();
        available = total;
        return kOk;
    }

private:
    RTStreamSource& source_;
};

RTStreamSource::RTStreamSource() : Filter(Classes::kRTStreamSource) {
    AddPin(std::make_unique<OutputPin>(*this));
}

// The pin refers to this filter's mutex and members, so it must go before they are destroyed.
RTStreamSource::~RTStreamSource() { RemoveAllPins(); }

Status RTStreamSource::SetSource(rt_stream* source, const MediaType* type) {
    if (!source) return kPointer;
    if (GetState() != FilterState::Stopped) return kNotStopped;
    std::lock_guard lock(mutex_);
    source_ = source;
    type_ = type ? *type : PlainStreamType();
    return kOk;
}

}  // namespace DirectShow
