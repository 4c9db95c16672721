#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "model/image/dir_entry.h"
#include "output/targets/file_set/padus_target.h"
#include "storage/files/file_spec.h"

class FolderTarget;

namespace block_device::recording {
class CVcdBurner;
class CdxFileSystemNode;
struct CdxVolumeDescriptor;
}  // namespace block_device::recording

/// Records a Video CD or Super Video CD file set through the recording layer. While the build streams the
/// image, a folder target unpacks its files into a working folder; after the last byte the target describes
/// the file set to the layer as a tree and a volume descriptor and lets the burner lay the disc out and
/// record it, reporting its progress. Without a working folder the files are recorded from where the
/// entries name them.
///
/// `abort` may come from another thread while `end_of_image` records.
class PadusCDTarget : public PadusTarget {
public:
    PadusCDTarget(const Image::ImageSink& sink, const FileSpec& working_folder, const Image::DirEntry& root,
                  const block_device::device& drive, DidedStatus* status, std::size_t ring_size);
    ~PadusCDTarget() override;

    /// The files of the working folder, then the disc: it is checked, and erased when it is not blank.
    void prepare(const ImageSizes& sizes) override;
    /// Opens no job: only the folder target starts.
    void preroll(bool test_write, std::uint32_t speed) override;
    rt_stream& get_stream() override;
    /// Records the disc, ejects it and removes the working folder.
    void end_of_image() override;
    void abort() override;
    /// The bytes of the raw CD or the data disc that the burner wrote.
    std::optional<std::uint64_t> recorded_bytes() const override { return recorded_bytes_; }

    virtual bool IsSVCD() const = 0;
    virtual const std::string& GetTrackFolderName() const = 0;
    virtual const std::string& GetInfoFolderName() const = 0;
    virtual const std::string& GetSegmentFolderName() const;
    virtual const std::string& GetExtFolderName() const;
    /// DVD error 6 when the recorder or its disc will not do; -19012 after an `abort`.
    virtual void BurnDisc();

    /// The disc's volume descriptor, from the root's volume parameters.
    std::shared_ptr<block_device::recording::CdxVolumeDescriptor> BuildVolumeDescriptor(
        const Image::VolumeParams& volume);
    /// The file set as the layer's tree: the standard folders first, in their order, then the rest.
    std::shared_ptr<block_device::recording::CdxFileSystemNode> BuildFileSystemTree();
    /// Adds what lies below `directory` to `parent`; at level 0 the standard folders are left out.
    void AddDirectory(block_device::recording::CdxFileSystemNode& parent, const Image::DirEntry& directory,
                      std::int32_t level);

private:
    std::u16string source_of(const Image::DirEntry& file) const;
    void show_total(std::int64_t total);
    void drop_burner();
    /// A burner on the target's recorder that has started to record the file system; throws when it cannot.
    block_device::recording::CVcdBurner& start_burner();
    /// While the recording lays the disc out.
    void wait_for_layout(block_device::recording::CVcdBurner& burner, bool& success);
    /// While it writes; the progress reached.
    std::int32_t wait_for_writing(block_device::recording::CVcdBurner& burner, bool& success);

    std::unique_ptr<FolderTarget> folder_target_;
    std::optional<FileSpec> working_folder_;
    std::mutex burner_mutex_;
    std::unique_ptr<block_device::recording::CVcdBurner> burner_;
    std::atomic<bool> aborted_ = false;
    Image::DirEntryInfo root_;
    bool test_write_ = false;
    std::uint32_t speed_ = 0;
    std::optional<std::uint64_t> recorded_bytes_;
};

/// A Video CD: "VCD", "MPEGAV".
class PadusVCDTarget final : public PadusCDTarget {
public:
    using PadusCDTarget::PadusCDTarget;

    bool IsSVCD() const override { return false; }
    const std::string& GetTrackFolderName() const override;
    const std::string& GetInfoFolderName() const override;
};

/// A Super Video CD: "SVCD", "MPEG2".
class PadusSVCDTarget final : public PadusCDTarget {
public:
    using PadusCDTarget::PadusCDTarget;

    bool IsSVCD() const override { return true; }
    const std::string& GetTrackFolderName() const override;
    const std::string& GetInfoFolderName() const override;
};
