/*
 * Routes the calls that arrive at the input pin to the virtual methods of the derived class, and
 * its results to the output pin. Samples, segments and ends of stream take the streaming lock, as
 * Stop does before it resets, so the derived class needs no lock of its own among these calls. The
 * input must connect first, since the output's types are worked out from the input's.
 */
#include "decoders/filters/converting_filter.h"

namespace DirectShow {

class ConvertingFilter::InputPin : public Pin {
public:
    explicit InputPin(ConvertingFilter& owner) : Pin(owner, u"Input", PinDirection::Input), filter_(owner) {}

    Status CheckMediaType(const MediaType& type) const override { return filter_.CheckInputType(type); }

    Status Receive(MediaSample& sample) override {
        const std::lock_guard lock(filter_.streaming_);
        // Checked under the lock, so that a sample which waited while Stop reset the filter is
        // refused rather than leaving new data behind.
        if (filter_.GetState() == FilterState::Stopped) return kWrongState;
        return filter_.Take(sample, *ConnectedTo());
    }

    Status EndOfStream() override {
        const std::lock_guard lock(filter_.streaming_);
        if (filter_.GetState() == FilterState::Stopped) return kWrongState;
        // Finish runs first so that what is still held goes out ahead of the end. The end is
        // passed on even if Finish fails, and its failure then outranks the result of the
        // delivery.
        const Status finished = filter_.Finish();
        const Status passed = filter_.Output().DeliverEndOfStream();
        return Failed(finished) ? finished : passed;
    }

    Status NewSegment(ReferenceTime start, ReferenceTime stop, double rate) override {
        const std::lock_guard lock(filter_.streaming_);
        filter_.StartSegment(start, stop);
        return filter_.Output().DeliverNewSegment(start, stop, rate);
    }

protected:
    Status CompleteConnect(Pin& peer, const MediaType& type) override {
        if (const Status base = Pin::CompleteConnect(peer, type); Failed(base)) return base;
        return filter_.InputConnected(type);
    }

    // The output's type was derived from the input's, so its connection does not outlast the
    // input's.
    void BreakConnect() override { filter_.Output().Disconnect(); }

private:
    ConvertingFilter& filter_;
};

class ConvertingFilter::OutputPin : public Pin {
public:
    explicit OutputPin(ConvertingFilter& owner)
        : Pin(owner, u"Output", PinDirection::Output), filter_(owner) {}

    std::vector<MediaType> MediaTypes() const override {
        const MediaType* input = filter_.Input().CurrentMediaType();
        // Without a connected input the list is empty, which makes CheckMediaType below refuse
        // whatever is proposed.
        return input ? filter_.OutputTypes(*input) : std::vector<MediaType>{};
    }

    Status CheckMediaType(const MediaType& type) const override {
        for (const MediaType& offered : MediaTypes()) {
            if (offered.MatchesPartial(type)) return kOk;
        }
        return kTypeNotAccepted;
    }

protected:
    Status CompleteConnect(Pin& peer, const MediaType& type) override {
        if (const Status base = Pin::CompleteConnect(peer, type); Failed(base)) return base;
        filter_.OutputConnected(type);
        return kOk;
    }

private:
    ConvertingFilter& filter_;
};

ConvertingFilter::ConvertingFilter(const Guid& class_id) : Filter(class_id) {
    input_ = &AddPin(std::make_unique<InputPin>(*this));
    output_ = &AddPin(std::make_unique<OutputPin>(*this));
}

// The pins reach the lock and each other through this object, so they are removed while its
// members still exist.
ConvertingFilter::~ConvertingFilter() { RemoveAllPins(); }

Status ConvertingFilter::Stop() {
    // The base stops before the lock is taken: a delivery in progress can finish, and Reset then
    // clears what it left.
    const Status stopped = Filter::Stop();
    const std::lock_guard lock(streaming_);
    Reset();
    return stopped;
}

}  // namespace DirectShow
