#include "output/targets/file_set/file_set_target.h"

#include <stdexcept>

#include "core/errors/general_messages.h"
#include "storage/rtstream/rt_stream.h"

namespace {

// What a target hands out while it has no stream: every write fails.
class no_rt_stream : public rt_stream {
public:
    std::int32_t get_status() override { return msg::kInternalSoftwareError.code; }
};

}  // namespace

FileSetTarget::FileSetTarget(const Image::ImageSink& sink, DidedStatus* status,
                             const block_device::device& drive)
    : ImageTarget(sink, status), DeviceTarget(drive) {}

rt_stream& FileSetTarget::get_stream() {
    static no_rt_stream none;
    return none;
}

void FileSetTarget::EnableDCDFilter() { throw std::runtime_error("Wrong Obj"); }
void FileSetTarget::DisableDCDFilter() { throw std::runtime_error("Wrong Obj"); }
