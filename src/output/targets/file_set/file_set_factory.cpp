#include "output/targets/file_set/file_set_factory.h"

#include <stdexcept>

#include "output/block_device/devices/device.h"
#include "output/block_device/transport/transport.h"
#include "output/targets/file_set/ostrem_targets.h"
#include "output/targets/file_set/padus_cd_rom_target.h"

namespace {

constexpr std::int32_t kCdRomFlavor = 1;

}  // namespace

std::unique_ptr<FileSetTarget> MakeCDRomTarget(std::int32_t flavor, const Image::ImageSink& sink,
                                               const block_device::device& drive, DidedStatus* status) {
    const bool cd_rom = flavor == kCdRomFlavor;
    switch (block_device::transport_kind(drive)) {
        case block_device::kPadusTransport:
            if (cd_rom) return std::make_unique<PadusCDRomTarget>(sink, drive, status);
            return std::make_unique<PadusTarget>(sink, drive, status);
        case block_device::kOstremTransport:
            if (cd_rom) throw std::runtime_error("OstremCDRomTarget Implementation?");
            return std::make_unique<OstremTarget>(sink, drive, status);
        case block_device::kImapiTransport:
            if (cd_rom) throw std::runtime_error("ImapiCDRomTarget Implementation?");
            return std::make_unique<ImapiTarget>(sink, drive, status);
        default: throw std::runtime_error("Unknown FS flavor!");
    }
}
