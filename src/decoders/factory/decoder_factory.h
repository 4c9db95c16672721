#pragma once

#include <memory>
#include <vector>

class AVDecoderAPI;

/// Makes decoders of one kind. The front walks the registered factories in order, and takes the first
/// decoder that loads a file.
class DecoderFactory {
public:
    virtual ~DecoderFactory() = default;

    /// False keeps the factory from being registered.
    virtual bool IsAvailable() { return true; }
    /// Called before the factory is deleted.
    virtual void Shutdown() {}
    virtual std::unique_ptr<AVDecoderAPI> CreateDecoder() = 0;
};

/// The process-wide factories, in registration order. Factories are added and removed on the host's thread
/// before and after all decoding, so the list takes no lock.
class DecoderFactoryList {
public:
    using Factories = std::vector<std::unique_ptr<DecoderFactory>>;

    /// Appends the factory when it is available, and otherwise deletes it.
    static void Register(std::unique_ptr<DecoderFactory> factory);
    /// Shuts every factory down, deletes them all and empties the list.
    static void Clear();
    static const Factories& All();
};
