#pragma once

#include <cstdint>

#include "vcd/disc/cd_image.h"

namespace block_device::recording {
class CdxFileSystemNode;
struct CdxVolumeDescriptor;
}  // namespace block_device::recording

/// A Video CD or Super Video CD's standard folder set as a build wrote it: where every file lies, read back
/// from the information files that the build wrote with them.
namespace cd_image {

/// Where every file of the set lies. Information files follow one another from LBN 150; the segment play
/// items lie on their segments from the first segment address of INFO; each MPEG track follows the one
/// before behind its pregap. A file set that does not match its INFO and ENTRIES fails with -19024 naming
/// the file; anything but the disc's own folders and files fails with -43050 naming it.
Layout LayOutRecordedFileSet(const block_device::recording::CdxFileSystemNode& tree,
                             const block_device::recording::CdxVolumeDescriptor& volume);

/// The length that the disc gives a file of the tree's information folder or of its EXT folder, whose host
/// holds it in whole sectors: a play sequence file ends where its lists do, and the search file after its
/// points. `size` for any other file, and for a tree that holds no Video CD or Super Video CD.
std::uint64_t InformationFileLength(const block_device::recording::CdxFileSystemNode& tree,
                                    const block_device::recording::CdxFileSystemNode& file,
                                    std::uint64_t size);

}  // namespace cd_image
