/*
 * Holds the one factory list that registering, walking and clearing all share.
 */
#include "decoders/factory/decoder_factory.h"

#include "decoders/factory/av_decoder_api.h"

namespace {

DecoderFactoryList::Factories& TheFactories() {
    // Built on the first call, so registering works even during static initialisation.
    static DecoderFactoryList::Factories factories;
    return factories;
}

}  // namespace

void DecoderFactoryList::Register(std::unique_ptr<DecoderFactory> factory) {
    if (factory && factory->IsAvailable()) TheFactories().push_back(std::move(factory));
}

void DecoderFactoryList::Clear() {
    // Every factory is shut down before the first is deleted.
    for (const auto& factory : TheFactories()) factory->Shutdown();
    TheFactories().clear();
}

const DecoderFactoryList::Factories& DecoderFactoryList::All() { return TheFactories(); }
