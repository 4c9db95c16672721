#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

class PIEventRegistry;

/// Something that wants to hear of the decoders' events, such as the preview's player.
class PIEventHandler {
public:
    PIEventHandler() = default;
    PIEventHandler(const PIEventHandler&) = delete;
    PIEventHandler& operator=(const PIEventHandler&) = delete;
    /// Unregisters.
    virtual ~PIEventHandler();

    virtual void HandleEvent(std::uint32_t event, std::uint32_t value) = 0;

    /// With `registry`, or else with the process-wide one, which it makes when there is none yet.
    void Register(PIEventRegistry* registry = nullptr);
    void Unregister();

    PIEventRegistry* GetRegistry() const { return registry_; }
    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

private:
    friend class PIEventRegistry;

    PIEventRegistry* registry_ = nullptr;
    std::string name_;
};

/// The handlers that are registered, with their names; the process keeps one, made on first use and kept
/// until the library unloads. Any thread may add and remove.
class PIEventRegistry {
public:
    PIEventRegistry() = default;
    PIEventRegistry(const PIEventRegistry&) = delete;
    PIEventRegistry& operator=(const PIEventRegistry&) = delete;
    /// Unregisters every handler that is left.
    ~PIEventRegistry();

    /// The process-wide registry, made when there is none.
    static PIEventRegistry& Instance();
    /// Null until `Instance` has made it.
    static PIEventRegistry* Existing();

    void Add(PIEventHandler& handler);
    /// Answers how many entries of the handler there were.
    std::size_t Remove(PIEventHandler& handler);

private:
    std::map<PIEventHandler*, const std::string*> handlers_;
    std::int32_t lock_word_ = 0;
    std::atomic<bool> closing_ = false;
};
