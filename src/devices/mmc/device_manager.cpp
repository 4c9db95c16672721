/*
 * Walks the default transport's iterator once, in the constructor, and keeps the drives it finds
 * for devices() to hand out.
 */
#include "devices/mmc/device_manager.h"

#include <optional>

namespace block_device {

device_manager::device_manager() {
    // Optionals let the three be made inside the try and still be there for the loop, whose own
    // exceptions reach the caller.
    std::optional<transport> drives;
    std::optional<device_iterator> at;
    std::optional<device_iterator> end;
    try {
        drives.emplace(kDefaultTransport);
        at.emplace(device_iterator::begin(*drives));
        end.emplace(device_iterator::end(*drives));
    } catch (const QK_X&) {
        return;
    }
    for (; !(*at == *end); ++*at) devices_.push_back(*at->current());
}

}  // namespace block_device
