/*
 * Turns a tree of host files into the blocks of an ISO 9660 data track, reading the files'
 * contents only when those blocks are asked for. `TreeReader` converts the tree to `DataNode`s,
 * from which `DataImage` builds the file system and settles every extent. The same reader then
 * writes addresses and sizes back into the caller's tree and lists the host files for
 * `DataSectors`. So `Read` has to come before the image and `Place` after it. Problems are
 * reported by throwing.
 */
#include "vcd/disc/data_disc_producer.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "core/errors/build_messages.h"
#include "core/errors/file_error.h"
#include "core/errors/file_system_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/sector.h"
#include "core/util/unicode.h"
#include "devices/recording/cdx_jobs.h"
#include "dvd/udf/legal_names.h"
#include "storage/files/file_spec.h"
#include "storage/iso9660/data_image.h"
#include "storage/rtstream/universal_file_rt_stream.h"
#include "vcd/disc/recorded_file_set.h"
#include "vcd/volume/folder_names.h"

namespace cd_image {
namespace {

using namespace block_device::recording;
using iso9660::DataNode;

/// ECMA-119 7.5.1 lets a file's name and extension together have 30 characters; a folder's 31.
constexpr std::size_t kLongestIdentifier = 30;
constexpr std::size_t kLongestVolumeIdentifier = 32;

// The punctuation that each kind of text may have.
constexpr std::string_view kFileSeparators = ".";
constexpr std::string_view kACharacters = " !\"%&'()*+,-./:;<=>?";

std::string Utf8(const std::u16string& text) { return unicode::ConvertWideToByte(text); }

/// A file of the image and the host file that it holds.
struct HostFile {
    // In blocks from the start of the track.
    std::uint32_t extent = 0;
    // In bytes, as the directory gives it. `ReadHost` asks the host for all of them, so a host
    // file that is shorter makes the read fail.
    std::uint64_t size = 0;
    std::string path;
};

/// The folders whose files a host may hold in whole sectors.
bool HoldsInformationFiles(const std::string& folder) {
    // `folder` is a path as `Read` builds it: the root is empty, so a folder directly below it is
    // "/" and its unconverted name.
    return folder == "/" + vcd_folder::kVideoCDInfo || folder == "/" + vcd_folder::kSuperVideoCDInfo ||
           folder == "/" + vcd_folder::kExtension;
}

/// Turns the tree into the image's, numbering each node by its place in `nodes`.
class TreeReader {
public:
    explicit TreeReader(const CdxFileSystemNode& tree) : tree_(tree) {}

    // Recursive. The returned node has no identifier yet: the caller sets it for a subfolder, and
    // the root keeps none.
    DataNode Read(CdxFileSystemNode& folder, const std::string& path) {
        DataNode node{.directory = true, .source = Remember(folder)};
        std::map<std::string, std::string> names;  // Identifier, then the name that took it.
        for (const auto& child : folder.children()) {
            const std::string name = Utf8(child->name());
            const std::string child_path = path + "/" + name;
            // The cut comes after the conversion and counts the extension, so two long names that
            // differ only after their 30th character collide below.
            std::string identifier =
                ToIsoCharacters(name, child->is_folder() ? std::string_view() : kFileSeparators)
                    .substr(0, kLongestIdentifier);
            // `emplace` leaves an existing entry alone, so `taken->second` is the earlier name.
            // Files and folders share the map, so a file can collide with a folder too.
            if (const auto [taken, added] = names.emplace(identifier, name); !added)
                QK_X::Throw(msg::kNoLegalIsoName,
                            taken->second + " and " + child_path + " are both " + identifier);
            if (child->is_folder()) {
                DataNode& sub = node.children.emplace_back(Read(*child, child_path));
                sub.identifier = std::move(identifier);
                continue;
            }
            const FileSpec spec(Utf8(child->source_path()));
            if (!spec.Exists()) throw FileError(StorageErr::kFileNotFound, spec);
            auto size = static_cast<std::uint64_t>(spec.FileSize());
            if (HoldsInformationFiles(path)) size = InformationFileLength(tree_, *child, size);
            node.children.push_back(
                {.identifier = std::move(identifier), .size = size, .source = Remember(*child)});
        }
        return node;
    }

    /// Gives each node its place, and lists the files.
    std::vector<HostFile> Place(const DataNode& node) const {
        std::vector<HostFile> files;
        Place(node, files);
        // `DataSectors` finds a block's file by binary search, which needs this order.
        std::ranges::sort(files, {}, &HostFile::extent);
        return files;
    }

private:
    // The index travels in `DataNode::source`, so the link back to the caller's node holds however
    // the image copies or moves its nodes.
    std::size_t Remember(CdxFileSystemNode& node) {
        nodes_.push_back(&node);
        return nodes_.size() - 1;
    }

    void Place(const DataNode& node, std::vector<HostFile>& files) const {
        CdxFileSystemNode& source = *nodes_[node.source];
        source.address = static_cast<std::int32_t>(node.extent);
        if (node.directory) {
            source.size = node.sectors * std::uint32_t{kSectorSize};
            for (const DataNode& child : node.children) Place(child, files);
        } else {
            source.size = static_cast<std::uint32_t>(node.size);
            // An empty file holds no blocks. Listed, it could share its extent with a real file
            // and be found in its place.
            if (node.size != 0) files.push_back({node.extent, node.size, Utf8(source.source_path())});
        }
    }

    const CdxFileSystemNode& tree_;
    std::vector<CdxFileSystemNode*> nodes_;
};

iso9660::DataVolume VolumeOf(const CdxVolumeDescriptor& volume) {
    const auto text = [](const std::u16string& wide, std::string_view punctuation, std::size_t size) {
        return ToIsoCharacters(Utf8(wide), punctuation).substr(0, size);
    };
    constexpr std::size_t kParty = 128, kFile = 37;
    // The semicolon is allowed because it sets off the version number in an ISO 9660 file
    // identifier.
    const std::string_view file_names = ".;";
    return {.volume_identifier = text(volume.volume_id, {}, kLongestVolumeIdentifier),
            .publisher_identifier = text(volume.publisher_id, kACharacters, kParty),
            .data_preparer_identifier = text(volume.data_preparer_id, kACharacters, kParty),
            .application_identifier = text(volume.application_id, kACharacters, kParty),
            .copyright_file_identifier = text(volume.copyright_file_id, file_names, kFile),
            .abstract_file_identifier = text(volume.abstract_file_id, file_names, kFile),
            .bibliographic_file_identifier = text(volume.bibliographic_file_id, file_names, kFile),
            .date = volume.creation_date};
}

/// The image's blocks: the file system from memory, each file from its host, and zeros after a file's end.
class DataSectors : public CdxSectorSource {
public:
    DataSectors(std::vector<std::uint8_t> file_system, std::vector<HostFile> files)
        : file_system_(std::move(file_system)), files_(std::move(files)) {}

    // Clearing `out` first lets `Fill` skip over gaps and the ends of files. A host file that
    // fails throws, so the result is true whenever there is one.
    bool read(std::uint32_t first, std::span<std::uint8_t> out) override {
        std::fill(out.begin(), out.end(), 0);
        std::uint64_t at = std::uint64_t{first} * kSectorSize;
        for (std::size_t done = 0; done < out.size();) {
            const std::size_t count = Fill(at, out.subspan(done));
            done += count;
            at += count;
        }
        return true;
    }

private:
    /// Fills the start of `out` with the bytes from `at` on, up to the end of what holds them; answers how
    /// many it gave, at least one block.
    std::size_t Fill(std::uint64_t at, std::span<std::uint8_t> out) {
        if (at < file_system_.size()) {
            const std::size_t count = std::min<std::size_t>(out.size(), file_system_.size() - at);
            std::copy_n(file_system_.begin() + static_cast<std::ptrdiff_t>(at), count, out.begin());
            return count;
        }
        // The only file that can hold the block is the last one starting at or before it. With
        // extents 100 and 105, block 103 finds 105 here and steps back to 100.
        const auto after = std::ranges::upper_bound(files_, at / kSectorSize, {}, &HostFile::extent);
        if (after == files_.begin()) return std::min<std::size_t>(out.size(), kSectorSize);
        const HostFile& file = *std::prev(after);
        const std::uint64_t start = std::uint64_t{file.extent} * kSectorSize;
        const std::uint64_t end = start + RoundUpToMultiple(file.size, std::uint64_t{kSectorSize});
        if (at >= end) return std::min<std::size_t>(out.size(), kSectorSize);

        const std::size_t count = std::min<std::size_t>(out.size(), end - at);
        const std::uint64_t offset = at - start;
        // A file of 5,000 bytes takes three blocks, 6,144 bytes. Reading the third, at offset
        // 4,096, takes 904 bytes from the host and leaves 1,144 zeros.
        if (offset < file.size)
            ReadHost(file, offset, out.first(std::min<std::size_t>(count, file.size - offset)));
        return count;
    }

    void ReadHost(const HostFile& file, std::uint64_t offset, std::span<std::uint8_t> out) {
        // One file stays open between calls, so consecutive reads of it don't reopen it. The path
        // is stored after the open succeeds, so the two members agree even if opening throws.
        if (!open_ || open_path_ != file.path) {
            open_ = std::make_unique<universal_file_rt_stream>(file.path, universal_file_rt_stream::kRead);
            open_path_ = file.path;
        }
        const rt_stream::transfer moved = open_->read_at(static_cast<std::int64_t>(offset), out);
        // A short read without an error status means that the file ended early, and is reported as
        // the end of data.
        if (!moved.moved_all(out.size()))
            FileError::ThrowFileError(moved.ok() ? StorageErr::kEndOfData : moved.status, file.path);
    }

    std::vector<std::uint8_t> file_system_;
    std::vector<HostFile> files_;  ///< By extent.
    std::unique_ptr<universal_file_rt_stream> open_;
    std::string open_path_;
};

}  // namespace

std::int16_t DataDiscProducer::lay_out(CdxFileSystemNode& tree, CdxVolumeDescriptor& volume,
                                       CdxCdRomJob& disc) {
    TreeReader reader(tree);
    const iso9660::DataImage image(reader.Read(tree, ""), VolumeOf(volume));
    // A capacity of 0 skips the check. Throwing here leaves both the tree's addresses and the job
    // untouched.
    if (volume.capacity != 0 && image.TotalSectors() > volume.capacity) QK_X::Throw(msg::kInsufficientSpace);
    const auto file_system = image.FileSystem();

    auto track = std::make_shared<CdxTrack>();
    track->data = true;
    track->number = 1;
    track->mode = kTrackModeData;
    track->pregap = 0;  // A DVD has none.
    track->extents = {image.TotalSectors()};
    track->sector_count = image.TotalSectors();
    // The source outlives `image`, so it gets its own copy of the file system. `Place` also writes
    // the addresses and sizes into the caller's tree here.
    track->source = std::make_shared<DataSectors>(std::vector(file_system.begin(), file_system.end()),
                                                  reader.Place(image.Root()));
    auto laid_out = std::make_shared<CdxDiscLayout>();
    laid_out->session_at(0)->append_track(std::move(track));
    // Set last, so the job receives a layout only when every step before has succeeded.
    disc.set_laid_out(std::move(laid_out));
    return kRecordingYes;
}

}  // namespace cd_image
