#include "storage/fs/registries.h"

#include <array>
#include <atomic>
#include <initializer_list>
#include <stdexcept>

#include "storage/fs/host/nt_local_server.h"

namespace {

constexpr int kVolumeTypes = 20;
constexpr int kServerTypes = 11;
constexpr int kLegacyLocalServer = 10;

template <typename Pointer, int kSize>
class Registry {
public:
    Registry(const char* range_error, Pointer host, std::initializer_list<int> host_types)
        : range_error_(range_error) {
        for (const int type : host_types) Set(type, host);
    }

    void Set(int type, Pointer pointer) {
        if (!Has(type)) throw std::out_of_range(range_error_);
        slots_[type] = pointer;
    }

    Pointer Get(int type) const { return Has(type) ? slots_[type].load() : nullptr; }

private:
    static bool Has(int type) { return type >= 0 && type < kSize; }

    const char* range_error_;
    std::array<std::atomic<Pointer>, kSize> slots_{};
};

auto& FileSystems() {
    static const NTFileSystem host;
    static Registry<const BaseFileSystem*, kVolumeTypes> registry("indexing FileSystems", &host,
                                                                  {COMMON_ALL::VT_NTFS});
    return registry;
}

ref_ptr<BASE_SERVER> NewLocalServer() { return std::make_shared<NT_LOCAL_SERVER>(); }

auto& Servers() {
    static Registry<ServerFactory, kServerTypes> registry(
        "indexing Servers", NewLocalServer,
        {COMMON_ALL::ST_SERVER_UNKNOWN, COMMON_ALL::ST_NT_LOCAL, kLegacyLocalServer});
    return registry;
}

}  // namespace

void SetFileSystem(int type, const BaseFileSystem* file_system) { FileSystems().Set(type, file_system); }

const BaseFileSystem* GetFileSystem(int type) { return FileSystems().Get(type); }

void SetServerFactory(int type, ServerFactory factory) { Servers().Set(type, factory); }

ref_ptr<BASE_SERVER> CreateServer(int type) {
    const ServerFactory factory = Servers().Get(type);
    return factory ? factory() : nullptr;
}
