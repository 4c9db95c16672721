#pragma once

#include <optional>
#include <vector>

#include "core/media/dvd_sectors.h"
#include "dvd/udf/iso_hierarchy.h"
#include "dvd/udf/udf_file_set.h"

/// Where everything lies in an image. In the order of the disc: the volume descriptors, the path tables, the
/// directories, the UDF file set, padding, the files, and zeros up to the last sector.
struct ImageLayout {
    Image::DirEntry root;
    bool sector_headers = false;

    std::vector<IsoHierarchy> hierarchies;  ///< That of ISO 9660, then Joliet's if the image has one.
    std::optional<UdfFileSet> udf;

    std::uint32_t first_data_sector = 0;  ///< The first after the structures of the file systems.
    std::uint32_t padding_sectors = 0;
    EntryList write_list;
    std::uint32_t total_sectors = 0;
};

/// The image is the first and only volume of its set.
inline constexpr std::uint16_t kOnlyVolume = 1;

/// An image is whole ECC blocks, and has at least one sector after its files: the closing anchor of UDF.
constexpr std::uint32_t ImageSectorsFor(std::uint32_t end_of_files) {
    return RoundUpToMultiple(end_of_files + 1, kSectorsPerEccBlock);
}
