#pragma once

#include <memory>

#include "devices/recording/cdx_file_system.h"
#include "vcd/disc/cd_image.h"

/// A Video CD or Super Video CD recorded from its standard folder set: the files that a build wrote, with
/// their addresses read back from the information files that the build wrote with them, as the recording
/// layer's producer of raw Mode 2 discs.
namespace cd_image {

/// Lays the tree out with `LayOutRecordedFileSet`, gives each node its address (in blocks from LBN 0) and
/// size, and leaves in the CD-ROM job a disc of raw tracks whose blocks are the image's sectors, the first
/// track's pregap included.
class VideoCDProducer : public block_device::recording::CdxProducer {
public:
    std::int16_t lay_out(block_device::recording::CdxFileSystemNode& tree,
                         block_device::recording::CdxVolumeDescriptor& volume,
                         block_device::recording::CdxCdRomJob& disc) override;
};

}  // namespace cd_image
