#pragma once

namespace DidedPipes {

class Filter;

/// A pin of a filter that is joined to another filter's by a container of items, such as the pictures of
/// a video pipe: the producer appends, the consumer takes. The container is shared and borrowed, null until
/// the pin is connected.
template <class Container>
class MetaDataPin {
public:
    explicit MetaDataPin(Filter* owner = nullptr) : owner_(owner) {}
    virtual ~MetaDataPin() = default;

    Container* GetConnection() const { return connection_; }
    void SetConnection(Container* connection) { connection_ = connection; }
    bool IsConnected() const { return connection_ != nullptr; }

    Filter* GetOwner() const { return owner_; }
    void SetOwner(Filter* owner) { owner_ = owner; }

private:
    Container* connection_ = nullptr;
    Filter* owner_ = nullptr;
};

/// A pin that a filter takes items from.
template <class Container>
class IMetaDataPin : public MetaDataPin<Container> {
public:
    using MetaDataPin<Container>::MetaDataPin;
};

/// A pin that a filter appends items to.
template <class Container>
class OMetaDataPin : public MetaDataPin<Container> {
public:
    using MetaDataPin<Container>::MetaDataPin;
};

}  // namespace DidedPipes
