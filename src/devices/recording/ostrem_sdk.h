#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The second recording kit, which a host may have beside the recording layer. It is reached through a
// table of entries obtained at run time; this system has none, so the probe answers absent and every target
// of the kit refuses to be made.
namespace block_device::ostrem {

/// The kit's entries. Each recording entry answers a result code, 0 for success.
struct entry_table {
    std::function<std::int32_t(std::uintptr_t context, const std::string& disc_path)> add_directory;
    std::function<std::int32_t(std::uintptr_t context, const std::string& disc_path,
                               const std::string& source_path)>
        add_file;
    std::function<std::int32_t(std::uintptr_t context)> close_recording;
    // A drive is named by the two words of its `device_id`.
    std::function<std::string(std::uint32_t kind, std::uint32_t address)> drive_name;
    std::function<bool(std::uint32_t kind, std::uint32_t address, bool on)> exclusive_lock;
    std::function<std::int32_t(std::uint32_t kind, std::uint32_t address)> query_device;
};

/// Whether the kit is there: `ostrem_sdk_available` of the transports.
bool available();
/// The table and the kit's context value; null while the kit is absent.
const entry_table* get_entry_table(std::uintptr_t& context);

}  // namespace block_device::ostrem
