/*
 * Carries a project's volume information into the options, master settings and image information
 * of a build. SetupFromProject drives the helpers in a fixed order: file systems and master first,
 * then the DVD-ROM folder, then the volume name, which looks through the source list, and last the
 * sizes, which are repaired before they are read. The helpers write into the editors they are
 * given as they go, so a QK_X can be thrown after earlier settings have been written.
 */
#include "model/image/image_script.h"

#include "core/editors/editor_algorithms.h"
#include "core/editors/editor_prototype.h"
#include "core/errors/image_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/sector.h"
#include "core/util/unicode.h"
#include "model/image/image_info.h"
#include "model/image/image_options.h"
#include "model/project/dvdstructures/audio_zone.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/vol_info_editor.h"

namespace Image {
namespace {

const EditorPrototypes<ImageScript> kPrototypes;

void SetUpFileSystems(const ImageOptions& options, const VolInfoEditor& volume) {
    options.SetPublisherId(
        unicode::ConvertByteToWide(volume.GetPrimaryVolumeDescriptor().GetPublisherIdentifier()));
    options.SetProjectType(volume.GetProjectType());
    // Only a DVD takes its UDF choice from the volume; its Joliet and long-name settings stay as
    // stored. Other project types get fixed values for all three.
    if (volume.GetProjectType() == eProjectType::DVD) {
        options.SetBuildUDF(volume.GetBuildUDF());
    } else {
        options.SetBuildJoliet(false);
        options.SetBuildUDF(false);
        options.SetUseLongFileNames(true);
    }
}

// DVD-Audio has no regions.
std::uint32_t BarredRegions(const ZREditor& project) {
    const AOSEditor audio_zone = project.GetAudioZone();
    if (audio_zone.IsValid() && audio_zone.GetATSCount() != 0) return 0;

    const VMGEditor manager = project.GetVMG();
    if (!manager.HasPlayableRegion()) QK_X::Throw(msg::kInvalidRegionCodes);
    return manager.GetPlayableRegions();
}

void SetUpLayerBreak(const LayerOptions& layers, const VolInfoEditor& volume) {
    layers.SetIsOppositeTrackPath(volume.GetDiscLayer1Direction() ==
                                  DDPMasterDefs::eDiscLayerDirection::Opposite);
    layers.SetLayerBreakFileName(volume.GetLayerBreak().GetFileName());
    layers.SetLayerBreakLogicalBlock(volume.GetLayerBreak().GetLBN());
}

void SetUpMaster(const MasterOptions& master, const ZREditor& project) {
    const VolInfoEditor volume = project.GetVolInfo();
    master.SetSideCount(volume.GetDiscSideCount());
    master.SetDiscDiameter(volume.GetDiscDiameter());
    master.SetDiscSide(volume.GetDiscSide());
    master.SetPlayableRegions(BarredRegions(project));
    master.SetProtocolVersion(volume.GetTapeDDVVersion());
    master.SetMasterId(volume.GetDiscMasterIDLayer1());
    master.SetLayerCount(static_cast<std::uint32_t>(volume.GetDiscLayerCount()));
    if (master.GetLayerCount() > 1) SetUpLayerBreak(master.GetLayerOptions(), volume);
    master.SetHasT5Text(false);
}

std::unique_ptr<TemporaryImageFolder> AddROMFolder(const ImageFolders& folders, const std::string& path) {
    // A project without a DVD-ROM path gets null and adds no source, while a path that leads
    // nowhere stops the setup.
    if (path.empty()) return nullptr;

    const FileSpec folder(path);
    if (!folder.Exists()) QK_X::Throw(msg::kRomDataFolderMissing);
    return std::make_unique<TemporaryImageFolder>(folders, folder);
}

// A disc that the user has not named is called after its first source.
std::u16string VolumeName(const ZREditor& project, const ImageFolders& folders) {
    const std::u16string name = project.GetVolInfo().GetDiscName_W();
    if (name != VolInfoEditor::kDefaultDiscName) return name;

    const FileDescriptor first = FirstIf(
        folders, [](const FileDescriptor& entry) { return !entry.IsEmpty() && !entry.GetIgnoreThisEntry(); });
    if (!first.IsValid()) return name;
    if (first.IsFileReference() && !first.GetFile().Empty()) return first.GetFile(FileSpec()).LeafNamew();
    // The project's own entry may name no file, so its name comes from the project. An entry that
    // is not the authoring script, such as one that describes its own entries, keeps the default
    // name.
    const std::u16string own = first.GetIsAuthoringScript() ? ProjectVolumeName(project) : u"";
    return own.empty() ? name : own;
}

void RepairImageSize(const VolInfoEditor& volume, std::uint64_t planned_size) {
    // Reading the size is itself the test: a size that can be read is left alone. After a repair
    // the layer 1 start is 0, so the first layer's sector count becomes 0 too.
    try {
        volume.GetImageSize();
    } catch (const std::exception&) {
        volume.SetImageSize(planned_size);
        volume.SetLayer1StartByte(0);
        // A size that is a whole number of sectors with headers is taken to have them, even if it
        // would also divide by the plain sector size.
        volume.SetSectorSize(planned_size % kSectorSizeWithHeader == 0 ? kSectorSizeWithHeader : kSectorSize);
    }
}

void SetUpSizes(const ImageInfo& info, const VolInfoEditor& volume) {
    const std::uint32_t sector_size = volume.GetSectorSize() != 0 ? volume.GetSectorSize() : kSectorSize;
    info.SetTransferByteCount(volume.GetImageSize());
    info.SetSectorSize(sector_size);
    // Whole sectors only: 4,096,000 bytes at 2048 a sector give 2000, and a remainder is dropped.
    info.SetFirstLayerSectorCount(static_cast<std::uint32_t>(volume.GetLayer1StartByte() / sector_size));
}

}  // namespace

eProjectType ImageScript::GetProjectType() const { return GetImageOptions().GetProjectType(); }

void ImageScript::SetProjectType(eProjectType type) const { GetImageOptions().SetProjectType(type); }

std::unique_ptr<TemporaryImageFolder> ImageScript::SetupFromProject(const ZREditor& project,
                                                                    std::uint64_t planned_size) const {
    if (!project.IsValid()) return nullptr;

    const VolInfoEditor volume = project.GetVolInfo();
    const ImageOptions options = GetImageOptions();
    SetUpFileSystems(options, volume);
    SetUpMaster(options.GetMasterOptions(), project);

    const ImageFolders folders = GetImageSource().GetImageFolders();
    // Held in a local until the return, so an exception from a later step takes the folder out of
    // the list again.
    std::unique_ptr<TemporaryImageFolder> rom_folder = AddROMFolder(folders, volume.GetDVDROMPath());

    options.SetApplicationName(volume.GetApplicationName());
    const std::u16string name = VolumeName(project, folders);
    options.SetVolumeId(name);
    options.SetVolumeSetId(name);

    // SetUpSizes reads the image size without catching a failure, so the repair has to come first.
    RepairImageSize(volume, planned_size);
    SetUpSizes(GetImageInfo(), volume);
    return rom_folder;
}

std::u16string ProjectVolumeName(const ZREditor& project) {
    const std::u16string name = project.GetVolInfo().GetDiscName_W();
    if (name != VolInfoEditor::kDefaultDiscName) return name;
    const FileSpec file = project.GetAuthoringScriptSpec();
    return file.Valid() ? file.BaseNamew() : u"";
}

bool IsEggEnabled(const ZREditor& project) {
    // GetProjectSlot pads the list up to five entries, so this question can change the project's
    // source list.
    const ImageFolders folders = project.GetImageScript().GetImageSource().GetImageFolders();
    return folders.GetProjectSlot().GetIncludeZR() == zr_inclusions::Project;
}

}  // namespace Image
