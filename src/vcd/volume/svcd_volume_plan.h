#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/util/sector.h"
#include "model/project/root/zr_editor.h"
#include "vcd/info/svcd_base_writer.h"

class FileSpec;
class SVCDEntriesWriter;
class SVCDInfoWriter;
class SVCDLotWriter;
class SVCDLotXWriter;
class SVCDPSDWriter;
class SVCDPSDXWriter;
class SVCDSearchWriter;
class SVCDTracksWriter;

namespace Image {
class DirEntry;
}

/// Where the files of a Video CD or Super Video CD lie on the host while it is built, and what they are
/// called on the disc. It owns the writers of the information files and tells the disc's file systems what
/// the file set holds.
///
/// The volume folder is the root folder and the volume name, one path component; in it lie the folders of
/// the disc: "SVCD" or "VCD", "MPEG2" or "MPEGAV", "SEGMENT" and "EXT". Nothing here creates or deletes them.
class SVCDVolumePlan : public InfoFileVolume {
public:
    /// MPEG packs fill the user data of a Mode 2 Form 2 sector.
    static constexpr std::uint32_t kMPEGSectorSize = cd::kForm2DataSize;
    explicit SVCDVolumePlan(const ZREditor& project);
    virtual ~SVCDVolumePlan();
    SVCDVolumePlan(const SVCDVolumePlan&) = delete;
    SVCDVolumePlan& operator=(const SVCDVolumePlan&) = delete;

    /// A null or invalid `folder` stands for the project's directory reference, or else the temporary builds
    /// folder. `name` becomes the volume name as given; the folder takes it as one component.
    void Init(const FileSpec* folder, const std::string& name);

    const ZREditor& GetProject() const override { return project_; }
    bool IsSuperVideoCD() const { return is_super_video_cd_; }
    std::string GetRootFolder() const { return root_folder_; }
    const std::string& GetVolumeName() const { return volume_name_; }

    /// The host path of a folder or file of the volume.
    std::string GetVolumePath(const std::string& component) const;
    std::string GetInfoFilePath(const std::string& name) const override;
    std::string GetExtFilePath(const std::string& name) const override;

    // The names of the MPEG files, by the index of a sequence track among the tracks, and by the first
    // segment of a segment play item, both from 0.
    std::string GetSegmentItemName(std::uint32_t segment) const;
    std::string GetSequenceTrackName(std::uint32_t track) const;
    std::string GetSegmentItemPath(std::uint32_t segment) const;
    std::string GetSequenceTrackPath(std::uint32_t track) const;

    /// Makes all eight writers afresh, whatever the kind of disc.
    void CreateInfoFileWriters();
    SVCDInfoWriter& GetInfoWriter() const { return *info_; }
    SVCDLotWriter& GetLotWriter() const { return *lot_; }
    SVCDLotXWriter& GetLotXWriter() const { return *lot_x_; }
    SVCDEntriesWriter& GetEntriesWriter() const { return *entries_; }
    SVCDSearchWriter& GetSearchWriter() const { return *search_; }
    SVCDTracksWriter& GetTracksWriter() const { return *tracks_; }
    SVCDPSDWriter& GetPSDWriter() const { return *psd_; }
    SVCDPSDXWriter& GetPSDXWriter() const { return *psd_x_; }

    /// The project's file becomes "build.zr" in the root folder.
    void SetAuthoringScriptLocation() const;
    /// Describes the file set under `root`. A folder that `root` already holds is left as it is.
    void AddFileEntries(const Image::DirEntry& root) const;

private:
    std::string root_folder_;
    std::string volume_name_;
    ZREditor project_;
    bool is_super_video_cd_ = false;
    std::unique_ptr<SVCDInfoWriter> info_;
    std::unique_ptr<SVCDLotWriter> lot_;
    std::unique_ptr<SVCDLotXWriter> lot_x_;
    std::unique_ptr<SVCDEntriesWriter> entries_;
    std::unique_ptr<SVCDSearchWriter> search_;
    std::unique_ptr<SVCDTracksWriter> tracks_;
    std::unique_ptr<SVCDPSDWriter> psd_;
    std::unique_ptr<SVCDPSDXWriter> psd_x_;
};
