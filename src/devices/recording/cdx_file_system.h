#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"

// What a producer lays out: a tree of folders and files with their host sources, and the primary volume
// descriptor of the disc. Texts are UTF-16, as the image tree keeps them.
namespace block_device::recording {

/// A folder or file of the disc. A producer that lays the tree out gives each node its address and size.
class CdxFileSystemNode : public std::enable_shared_from_this<CdxFileSystemNode> {
public:
    /// The name on the disc, and a second that the layer keeps beside it.
    void set_name(std::u16string name) { name_ = std::move(name); }
    void set_second_name(std::u16string name) { second_name_ = std::move(name); }
    /// The host file whose bytes the node holds; a node without one is a folder.
    void set_source_path(std::u16string path) { source_path_ = std::move(path); }
    /// Places the node as the last child of `parent`.
    void attach(CdxFileSystemNode& parent, std::int32_t flags);

    const std::u16string& name() const { return name_; }
    const std::u16string& second_name() const { return second_name_; }
    const std::u16string& source_path() const { return source_path_; }
    bool is_folder() const { return source_path_.empty(); }
    const std::vector<std::shared_ptr<CdxFileSystemNode>>& children() const { return children_; }
    /// The child of that name, or null.
    std::shared_ptr<CdxFileSystemNode> child(std::u16string_view name) const;

    /// In blocks from the first block of the first track's contents; none before the layout.
    std::optional<std::int32_t> address;
    /// In bytes; none for a size that the layout does not know.
    std::optional<std::uint32_t> size;

private:
    std::u16string name_;
    std::u16string second_name_;
    std::u16string source_path_;
    std::vector<std::shared_ptr<CdxFileSystemNode>> children_;
};

/// The primary volume descriptor of the disc that a producer lays out.
struct CdxVolumeDescriptor {
    /// The layer's own settings: its flags, and the blocks that the disc can hold.
    std::int32_t flags = 0;
    std::uint32_t capacity = 0;
    std::u16string volume_id;
    std::u16string publisher_id;
    std::u16string data_preparer_id;
    std::u16string application_id;
    std::u16string copyright_file_id;
    std::u16string abstract_file_id;
    std::u16string bibliographic_file_id;
    std::int32_t first_switch = 0;
    std::int32_t second_switch = 0;
    /// UTC.
    platform::UnixTime creation_date = 0;
};

class CdxCdRomJob;

/// Lays a tree out as a disc that the CD-ROM job of the virtual device then serves: it gives the nodes
/// their addresses and leaves the layout, whose tracks read their sectors from the tree's files, in the job.
class CdxProducer {
public:
    virtual ~CdxProducer() = default;
    /// The layer's yes, -1, when the disc is laid out.
    virtual std::int16_t lay_out(CdxFileSystemNode& tree, CdxVolumeDescriptor& volume, CdxCdRomJob& disc) = 0;
};

using CdxProducerFactory = std::function<std::unique_ptr<CdxProducer>()>;

/// A data disc of ISO 9660, one Mode 1 track, and a Video CD or Super Video CD in raw Mode 2 sectors. The
/// folders that can lay them out install theirs when the library is loaded: both come from the Video CD
/// folder. Without one, making the producer throws -19010 "Unimplemented".
std::unique_ptr<CdxProducer> MakeDataProducer();
std::unique_ptr<CdxProducer> MakeVideoCdProducer();
CdxProducerFactory InstallDataProducer(CdxProducerFactory factory);
CdxProducerFactory InstallVideoCdProducer(CdxProducerFactory factory);

}  // namespace block_device::recording
