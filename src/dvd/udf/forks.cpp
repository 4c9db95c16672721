/*
 * Works out how much room each file takes on the disc, and supplies the bytes of its two forks
 * from the host. `MeasureFiles` stores its results on the entries themselves, through setters that
 * work on const references, and the layout code reads them from there. The resource fork is not
 * stored as a count: `ResourceForkSectors` derives it anew at each call, so the head, the totals
 * and the layout agree as long as the fork's size does not change.
 */
#include "dvd/udf/forks.h"

#include <algorithm>
#include <limits>

#include "core/errors/file_error.h"
#include "core/errors/file_system_messages.h"
#include "core/errors/trace.h"
#include "core/media/dvd_sectors.h"
#include "dvd/udf/directory_tree.h"
#include "storage/fs/storage_types.h"
#include "storage/rtstream/buffered_rt_stream.h"
#include "storage/rtstream/universal_file_rt_stream.h"
#include "storage/udf/file_descriptors.h"
#include "storage/udf/mac_attributes.h"

namespace {

using Image::DirEntry;
using Image::Fork;

// A directory record has 32 bits for the length.
constexpr std::uint64_t kLargestFile = std::numeric_limits<std::uint32_t>::max();
// Far beyond any disc, and low enough that sums of sector numbers cannot wrap.
constexpr std::uint64_t kMostSectors = std::numeric_limits<std::int32_t>::max();

void MeasureFile(const DirEntry& file, bool sector_headers) {
    const std::uint64_t raw_size = file.GetRawSize();
    const bool whole_sectors = file.GetNeedsSectorHeader();
    const std::uint64_t sector_size = sector_headers && whole_sectors ? kSectorSizeWithHeader : kSectorSize;
    // Zone files must divide evenly, as the division below would otherwise drop the last part of a
    // sector without notice.
    if (whole_sectors && raw_size % sector_size != 0) {
        DebugPrintf("Found file \"%s\" in VIDEO_TS with a length that is not an integer number of sectors!\n",
                    file.GetFileName().c_str());
        FileError::ThrowWithText(msg::kUnexpectedZoneFiles, file.GetFileName());
    }

    // The cooked size leaves out the sector headers: three sectors that arrive with headers count
    // as 3 * 2048 = 6144 bytes.
    const std::uint64_t size = whole_sectors ? raw_size / sector_size * kSectorSize : raw_size;
    // The limit applies to the cooked size, so a file with headers may be larger than this at its
    // source. Checking the resource fork too keeps the cast in `ResourceForkHead` from cutting its
    // length.
    if (std::max(size, file.GetResourceSize()) > kLargestFile) {
        FileError::ThrowWithText(msg::kFileSystemTooLarge, file.GetPathName());
    }
    file.SetCookedSize(size);
    // An empty file still gets one sector, and with it an extent of its own.
    file.SetSectors(static_cast<std::uint32_t>(std::max<std::uint64_t>(SectorsFor(size), 1)));
}

}  // namespace

void MeasureFiles(const DirEntry& root, bool sector_headers) {
    std::uint64_t total = 0;
    for (const DirEntry& file : AllFiles(root)) {
        MeasureFile(file, sector_headers);
        total += file.GetSectors() + ResourceForkSectors(file);
    }
    // The sum is kept in 64 bits and compared before any sector number is given out in 32 bits.
    if (total > kMostSectors) QK_X::Throw(msg::kFileSystemTooLarge);
}

std::uint64_t ForkSize(const DirEntry& file, Fork fork) {
    return fork == Fork::Data ? file.GetRawSize() : file.GetResourceSize();
}

std::vector<std::uint8_t> ResourceForkHead(const DirEntry& file, std::uint32_t block) {
    const std::uint32_t file_size = ResourceForkSectors(file) * kSectorSize;
    udf::ExtendedAttrHeaderDesc header;
    header.implementation_attributes_location = header.kSize;
    header.application_attributes_location = file_size;

    // Free space fills the first block, so that the fork's attribute begins on a block boundary.
    udf::FreeSpaceAttribute free_space(kSectorSize - header.kSize);
    udf::MacResourceForkAttribute fork(static_cast<std::uint32_t>(file.GetResourceSize()));
    // The attribute covers all that follows the first block, including the zeros after the fork.
    fork.SetAttributeLength(file_size - kSectorSize);

    udf::Bytes head;
    udf::FieldCodec::Appending(head)(header.Write(block), free_space.Write(), fork.Write());
    return head;
}

std::uint32_t ResourceForkSectors(const DirEntry& file) {
    const std::uint64_t size = file.GetResourceSize();
    if (size == 0) return 0;
    // One sector goes to the header and free space. If the attribute's head and the fork fit into
    // 2048 bytes together, the answer is therefore 2.
    return static_cast<std::uint32_t>(SectorsFor(kSectorSize + udf::UDFAttribute::kHeadSize + size));
}

ref_ptr<rt_stream> OpenHostFork(const DirEntry& file, Fork fork, ErrorFamily family) {
    using File = universal_file_rt_stream;
    try {
        return std::make_shared<File>(file.GetFullPathName(), File::kRead, File::io_mode::synchronous,
                                      fork == Fork::Resource ? OpenMode::kResourcePart : 0);
    } catch (QK_X& error) {
        error.SetFamily(family);
        error.SetAdditionalEnglishText(file.GetFullPathName());
        // The exception was caught by reference, so the bare `throw` passes on the same object
        // with the family and path just set.
        throw;
    }
}

ref_ptr<rt_stream> ReadHostFork(const DirEntry& file, Fork fork, ErrorFamily family) {
    // The host file is opened here and not at the first read, so a failure to open surfaces in
    // this call.
    return std::make_shared<buffered_rt_stream>(OpenHostFork(file, fork, family), kHostReadBufferSize, 0);
}

std::size_t CopyFileBytes(const DirEntry& file, rt_stream& source, rt_stream& destination, std::size_t count,
                          ErrorFamily family) {
    const rt_stream::transfer copied = destination.copy_from(source, count);
    // The end of the data is no failure in itself: a short last piece is answered by its length.
    // The error comes when nothing at all was copied, so `count` must not be zero.
    if (!copied.ok() && copied.status != rt_stream::kEndOfData) throw QK_X(family, copied.status);
    if (copied.count == 0) FileError::ThrowWithText(msg::kInvalidStream, file.GetPathName());
    return copied.count;
}
