// A disc image, walked by the ISO 9660, Joliet and UDF readers.
//
// An image is mostly zeros, on which mutations would be wasted. So the input lists the rest in pieces: each
// is a little-endian 16-bit index, and the 128 bytes that lie at that multiple of 128.

#include "support/disc.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ranges>
#include <set>

#include "core/util/byte_order.h"
#include "core/util/sector.h"
#include "fuzz/harness.h"
#include "storage/disc/disc_file_systems.h"
#include "storage/fs/base/base_dir_entry.h"
#include "storage/fs/base/base_ext_attr.h"
#include "storage/fs/qdx_dir_entry.h"
#include "storage/fs/qdx_file_channel.h"
#include "storage/rtstream/span_rt_stream.h"
#include "storage/udf/descriptor_tag.h"

namespace {

constexpr std::size_t kIndexSize = 2;
constexpr std::size_t kPieceSize = 128;
constexpr std::size_t kPiecesInImage = 8192;
constexpr std::size_t kTagAlignment = 4;

/// A damaged folder may hold itself, so the walk has to end of its own accord.
constexpr std::int32_t kMostEntries = 40;

/// Gives what looks like a UDF descriptor its checksums, or no mutation of one would get past them.
void Reseal(std::span<std::uint8_t> descriptor) {
    if (!IsKnownTagIdentifier(udf::TagIdentifier{LoadLittleEndian<std::uint16_t>(descriptor.data())})) return;
    auto tag = udf::FromBytes<udf::DescriptorTag>(descriptor);
    if (tag.version != udf::DescriptorTag::kSecondEdition || tag.crc_length > kSectorSize) return;
    tag.Seal(descriptor.subspan(udf::DescriptorTag::kSize, tag.crc_length));
    std::ranges::copy(udf::ToBytes(tag), descriptor.begin());
}

/// Good until the next call: a fresh megabyte would cost the sanitizer more than the walk.
fuzz::Input ImageOf(fuzz::Input input) {
    static std::array<std::uint8_t, kPiecesInImage * kPieceSize + 2 * kSectorSize> image;
    std::memset(image.data(), 0, image.size());
    std::set<std::size_t> starts;
    for (; input.size() >= kIndexSize + kPieceSize; input = input.subspan(kIndexSize + kPieceSize)) {
        const std::size_t start = LoadLittleEndian<std::uint16_t>(input.data()) % kPiecesInImage * kPieceSize;
        std::ranges::copy(input.subspan(kIndexSize, kPieceSize), &image[start]);
        starts.insert(start);
    }
    // Backwards, as a file entry's checksums cover the descriptor of its attributes.
    for (const std::size_t start : starts | std::views::reverse) {
        for (std::size_t at = start + kPieceSize; at > start; at -= kTagAlignment)
            Reseal(std::span(image).subspan(at - kTagAlignment));
    }
    return image;
}

/// A damaged entry may claim gigabytes, so only its two ends are read.
void ReadFile(const QDX_DIR_ENTRY& file) {
    std::array<std::uint8_t, kSectorSize + 100> buffer;
    const QDX_FILE_CHANNEL channel = file.open(OpenMode::kRead).value;
    fuzz::MayRefuse(channel.read(buffer));
    fuzz::MayRefuse(channel.setPos(channel.getEof().value - std::ssize(buffer) / 2));
    fuzz::MayRefuse(channel.read(buffer));
}

void Inspect(const QDX_DIR_ENTRY& entry) {
    fuzz::MayRefuse(entry.getNamew());
    fuzz::MayRefuse(entry.getPathName());
    fuzz::MayRefuse(entry.getModifiedDate());
    fuzz::MayRefuse(entry.getFinderInfo());
    fuzz::MayRefuse(entry.getMediaByteLocation());
    fuzz::MayRefuse(entry.getParent().value.lookup(entry.getName().value));
    for (const auto& attribute : entry.get()->getEAEntries(0, kMostEntries).value) {
        test::Bytes data(attribute->attrDataLength().value);
        fuzz::MayRefuse(attribute->read(data));
    }
}

void Walk(const QDX_DIR_ENTRY& entry, std::int32_t& entries_left) {
    Inspect(entry);
    if (!entry.isDirectory().value) return ReadFile(entry);

    fuzz::MayRefuse(entry.getEntryCount());
    for (const QDX_DIR_ENTRY& child : entry.getEntries(0, kMostEntries).value) {
        if (--entries_left < 0) return;
        Walk(child, entries_left);
    }
}

}  // namespace

void fuzz::Run(Input input) {
    RegisterDiscFileSystems();
    const Input image = ImageOf(input);
    for (const COMMON_ALL::VOLUME_TYPE view : test::kDiscViews) {
        span_rt_stream stream(image);
        const QDX_VOLUME volume(view, &stream);
        if (volume.mount() != StorageErr::kNone) continue;

        fuzz::MayRefuse(volume.getName());
        fuzz::MayRefuse(volume.getCapacity());
        std::int32_t entries_left = kMostEntries;
        if (const auto root = volume.getRootDirEntry(); root.ok()) Walk(root.value, entries_left);
    }
}
