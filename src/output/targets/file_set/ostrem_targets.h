#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/image/dir_entry.h"
#include "output/targets/file_set/file_set_target.h"
#include "storage/files/file_spec.h"

class FolderTarget;

namespace block_device::ostrem {
struct entry_table;
}

/// A target of the second recording kit. The kit's entry table is needed to make one: without it, as in
/// this system, the construction is QK error 1.
class OstremTarget : public FileSetTarget {
public:
    OstremTarget(const Image::ImageSink& sink, const block_device::device& drive, DidedStatus* status);

    bool eject_disc() override;
    void abort() override { unlock_and_unload(); }
    void set_exclusive_access(bool exclusive) override;
    std::string GetDriveName() override;

protected:
    const block_device::ostrem::entry_table& table() const { return *table_; }
    std::uintptr_t context() const { return context_; }

private:
    const block_device::ostrem::entry_table* table_ = nullptr;
    std::uintptr_t context_ = 0;
    /// Bus × 256 + target, in the upper half.
    std::uint32_t drive_word_ = 0;
    std::uint32_t kind_word_ = 0;
    std::uint32_t address_word_ = 0;
};

/// A Video CD or Super Video CD through the second kit: the image is unpacked into a copy folder, whose
/// files are then handed to the kit. Its recording is not part of this system, so `prepare` refuses.
class OstremVCDTarget : public OstremTarget {
public:
    /// `kind` 3 is a Super Video CD. A copy folder that is not valid gives no folder target.
    OstremVCDTarget(std::int32_t kind, const Image::ImageSink& sink, const FileSpec& copy_folder,
                    const Image::DirEntry& root, const block_device::device& drive, DidedStatus* status,
                    std::size_t ring_size);
    ~OstremVCDTarget() override;

    bool IsSVCD() const { return svcd_; }
    std::string GetTrackFolderName() const { return svcd_ ? "MPEG2" : "MPEGAV"; }
    std::string GetInfoFolderName() const { return svcd_ ? "SVCD" : "VCD"; }
    std::string GetSegmentFolderName() const { return "SEGMENT"; }
    std::string GetExtFolderName() const { return "EXT"; }

    /// -19010 "Unimplemented": the kit's recording of the submitted files is not built.
    void prepare(const ImageSizes& sizes) override;
    void preroll(bool test_write, std::uint32_t speed) override;
    rt_stream& get_stream() override;
    void end_of_image() override;
    void abort() override;

    /// Hands a standard folder and its files to the kit.
    void add_standard_folder(const std::string& name, const Image::DirEntry& folder);
    /// Hands the rest of the tree to the kit; at depth 0 the standard folders are left out.
    void add_tree(const Image::DirEntry& directory, std::int32_t depth, const std::string& disc_path = {});

    std::int32_t last_error() const { return last_error_; }

private:
    std::string source_of(const Image::DirEntry& file) const;
    void report(std::int32_t result);
    void close_recording();

    std::unique_ptr<FolderTarget> folder_target_;
    std::optional<FileSpec> copy_folder_;
    Image::DirEntryInfo root_;
    bool test_write_ = false;
    bool started_ = false;
    bool svcd_ = false;
    std::int32_t last_error_ = 0;
};

/// A drive behind IMAPI, which records nothing here: `prepare` refuses with -19010 "Unimplemented".
class ImapiTarget : public FileSetTarget {
public:
    ImapiTarget(const Image::ImageSink& sink, const block_device::device& drive, DidedStatus* status)
        : FileSetTarget(sink, status, drive) {}

    void prepare(const ImageSizes& sizes) override;
    std::string GetDriveName() override { return "UnknownDriveName"; }
};
