#pragma once

#include <cstdint>
#include <string>

#include "vcd/disc/cd_image.h"
#include "vcd/disc/pack_subheaders.h"

namespace block_device::recording {
class CdxFileSystemNode;
}

/// The host files of a recorded Video CD or Super Video CD, as the image takes them: each opens as a stream
/// of whole sectors' payloads, a Form 1 file padded to its last sector and an MPEG file with each pack's
/// subheaders.
namespace cd_image {

/// A file of the set on the host, with its node.
struct HostFile {
    std::string folder;
    std::string name;
    std::string path;
    std::uint64_t size = 0;
    block_device::recording::CdxFileSystemNode* node = nullptr;
};

/// The Form 1 file of `host` at `lbn`, `length` bytes long on the disc and one sector at least.
File Form1File(const HostFile& host, std::uint32_t lbn, std::uint64_t length);

/// The Form 2 file of `host` at `lbn`, whose packs are of `kind`; a host file of no whole number of packs
/// fails with -19000.
File Form2File(const HostFile& host, std::uint32_t lbn, PackFileKind kind);

}  // namespace cd_image
