#pragma once

#include "devices/recording/cdx_file_system.h"

/// How a Video CD's file set goes onto a medium that takes no raw CD sectors, a DVD: as a data disc of
/// ISO 9660 in one track of 2,048-byte blocks, every file as the image of the disc would hold it.
namespace cd_image {

/// Lays the tree out, gives each node its address (in blocks from the first of the track) and size, and
/// leaves the disc in the CD-ROM job. Names become ISO 9660's characters, cut to 30; two that become one,
/// or a file missing from the host, are refused before anything is recorded.
class DataDiscProducer : public block_device::recording::CdxProducer {
public:
    std::int16_t lay_out(block_device::recording::CdxFileSystemNode& tree,
                         block_device::recording::CdxVolumeDescriptor& volume,
                         block_device::recording::CdxCdRomJob& disc) override;
};

}  // namespace cd_image
