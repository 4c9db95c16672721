#pragma once

class rt_stream;

namespace DidedPipes {

class Filter;

/// A pin of a filter that is joined to another filter's by a byte stream. The filter holds its pins as
/// members and sets itself as their owner; the stream is borrowed, null until the pin is connected.
class DataPin {
public:
    explicit DataPin(Filter* owner = nullptr) : owner_(owner) {}
    virtual ~DataPin() = default;

    rt_stream* GetConnection() const { return connection_; }
    void SetConnection(rt_stream* connection) { connection_ = connection; }
    bool IsConnected() const { return connection_ != nullptr; }

    Filter* GetOwner() const { return owner_; }
    void SetOwner(Filter* owner) { owner_ = owner; }

private:
    rt_stream* connection_ = nullptr;
    Filter* owner_ = nullptr;
};

/// A pin that a filter reads.
class IDataPin : public DataPin {
public:
    using DataPin::DataPin;
};

/// A pin that a filter writes.
class ODataPin : public DataPin {
public:
    using DataPin::DataPin;
};

}  // namespace DidedPipes
