#include "output/targets/file_set/file_set_factory.h"

#include <stdexcept>

#include "devices/mmc/device.h"
#include "devices/transport/transport.h"
#include "output/targets/file_set/ostrem_targets.h"
#include "output/targets/file_set/padus_cd_rom_target.h"
#include "output/targets/file_set/padus_cd_target.h"

namespace {

constexpr std::int32_t kCdRomFlavor = 1;
constexpr std::int32_t kVideoCdFlavor = 2;
constexpr std::int32_t kSuperVideoCdFlavor = 3;

}  // namespace

std::unique_ptr<FileSetTarget> MakeVCDTarget(std::int32_t flavor, const Image::ImageSink& sink,
                                             const block_device::device& drive, DidedStatus* status,
                                             const FileSpec& working_folder, const Image::DirEntry& root,
                                             std::size_t ring_size) {
    switch (block_device::transport_kind(drive)) {
        case block_device::kPadusTransport:
            if (flavor == kVideoCdFlavor)
                return std::make_unique<PadusVCDTarget>(sink, working_folder, root, drive, status, ring_size);
            if (flavor == kSuperVideoCdFlavor)
                return std::make_unique<PadusSVCDTarget>(sink, working_folder, root, drive, status,
                                                         ring_size);
            throw std::runtime_error("Unknown FileSet flavor!");
        case block_device::kOstremTransport:
            return std::make_unique<OstremVCDTarget>(flavor, sink, working_folder, root, drive, status,
                                                     ring_size);
        default: throw std::runtime_error("Unknown VCD Xpt!");
    }
}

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
