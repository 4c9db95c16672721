#pragma once

#include <memory>
#include <set>
#include <string>

#include "dvd/driver/formatter/formatter.h"

class CSVCDFormatter;
class SVCDVolumePlan;

namespace Image {

/// The formatter of Video CD and Super Video CD projects. It makes the disc's model, `CSVCDFormatter`, and
/// drives it through planning, the capacity check, the information files and the writing; it enters the
/// file set in the image's tree and serves the bytes of its files. The two kinds of disc differ only in the
/// names of two folders and of the kind.
class CDFormatter : public Formatter {
public:
    explicit CDFormatter(DidedStatus* status);
    ~CDFormatter() override;

    void format(const ZREditor& project, const ImageSink& sink, const FileDescriptor& root) override;
    void report_sizes(const ZREditor& project, const FileDescriptor& root) override;
    /// The project's file goes into the volume plan's root folder.
    void update_layout() override;
    void write_data() override;
    /// The BIN of raw sectors. Any folder or file beside the disc's own fails with -43050 naming it.
    std::unique_ptr<OwnImage> lay_out_own_image(const FileDescriptor& root) override;
    /// Into the volume folder of a folder sink, through the disc's own writers.
    bool writes_own_folder() const override { return true; }
    /// Refused: a Video CD holds only its own folders.
    void add_project_archive(const ZREditor& project, const FileSpec& temp_folder,
                             const FileDescriptor& root) override;

    virtual const std::string& mpeg_folder_name() const = 0;
    virtual const std::string& info_folder_name() const = 0;
    virtual const std::string& segment_folder_name() const;
    virtual const std::string& extension_folder_name() const;

    /// Plans the disc anew and builds its information files. A `capacity` of 0 sectors sets no limit.
    virtual void build_cd_volume(const ZREditor& project, std::uint64_t capacity);

    /// Throws before the volume is built.
    SVCDVolumePlan& GetVolumePlan() const;

protected:
    std::set<std::string> get_own_folder_names() const override;
    ref_ptr<rt_stream> open_own_stream(const DirEntry& entry, bool with_sector_headers) override;

    void create_archive_sessions(const ZREditor& project, const FileDescriptor& root,
                                 ArchiveNameMap& names) override;
    void reference_archive_streams(const ZREditor& project, const FileDescriptor& root,
                                   const ArchiveNameMap& names) override;
    bool pgc_has_video_segments(const PGCEditor& pgc) const override;
    bool pgc_slide_wait(const PGCEditor& pgc) const override;
    /// The name of the next file of a numbered series: "ITEM0001.DAT" gives "ITEM0002.DAT".
    std::string disc_file_name(const std::string& name) const override;

private:
    /// Makes the folder, and deletes the disc's folders of an earlier volume of the same name if the user
    /// agrees.
    void prepare_output_folder(const FileSpec& destination, const ZREditor& project) const;

    std::unique_ptr<CSVCDFormatter> model_;
};

class SVCDFormatter : public CDFormatter {
public:
    using CDFormatter::CDFormatter;

    std::string disc_kind_name() const override { return "SVCD"; }
    const std::string& mpeg_folder_name() const override;
    const std::string& info_folder_name() const override;
};

class VCDFormatter : public CDFormatter {
public:
    using CDFormatter::CDFormatter;

    std::string disc_kind_name() const override { return "VCD"; }
    const std::string& mpeg_folder_name() const override;
    const std::string& info_folder_name() const override;
};

}  // namespace Image
