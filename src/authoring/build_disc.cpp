#include "authoring/build_disc.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <vector>

#include "authoring/failure.h"
#include "authoring/input_files.h"
#include "authoring/project.h"
#include "authoring/temporary_working_folder.h"
#include "core/errors/build_messages.h"
#include "core/errors/file_error.h"
#include "core/errors/recording_messages.h"
#include "core/media/dvd_file_names.h"
#include "core/os/cancel_request.h"
#include "core/tree/av_tree.h"
#include "core/util/ascii.h"
#include "core/util/sector.h"
#include "core/util/string_printf.h"
#include "core/util/string_utils.h"
#include "core/util/unicode.h"
#include "dvd/driver/image.h"
#include "dvd/plan/layout/disc_budget.h"
#include "dvd/plan/volume_plan.h"
#include "feedback/dided_status.h"
#include "macros/project/project_folders.h"
#include "model/image/device_info.h"
#include "model/image/image_info.h"
#include "model/image/image_options.h"
#include "model/image/image_sink.h"
#include "model/image/image_source.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/root/zr_editor.h"
#include "model/project/settings/vol_info_editor.h"
#include "platform/clock.h"
#include "platform/diagnostics.h"
#include "platform/file_system.h"
#include "platform/scsi/scsi_device.h"
#include "schema/deduva/to_do.h"
#include "storage/files/file_utilities.h"
#include "storage/files/flush_to_medium.h"
#include "storage/files/folder_update.h"
#include "storage/files/held_draft.h"
#include "storage/files/provisional_files.h"
#include "storage/fs/base/base_common.h"
#include "storage/fs/value_or_throw.h"
#include "storage/iso9660/volume_descriptor.h"
#include "vcd/model/csvcd_formatter.h"

namespace authoring {
namespace {

/// A drive settles within half a minute, polled a second apart.
constexpr std::int32_t kSettlingPasses = 30;
constexpr std::uint32_t kSettlingPauseMs = 1000;

/// Whether the drive's panel has stopped moving: it knows its disc, has none, or cannot use it.
bool Settled(Image::device_state state) {
    using enum Image::device_state;
    return state == Error || state == NoMedia || state == MediaUnusable || state == Identified;
}

bool NamesImageFile(const FileSpec& output) { return StringUtils::EqualNoCase(output.Extension(), "iso"); }

bool NamesCDImage(const FileSpec& output) {
    return StringUtils::EqualNoCase(output.Extension(), "cue") ||
           StringUtils::EqualNoCase(output.Extension(), "bin");
}

FileSpec WithExtension(const FileSpec& file, const std::string& extension) {
    return file.Parent().Lookup(file.BaseName() + "." + extension);
}

/// The file of the BIN/CUE pair of `output` that has the extension `kind`, "bin" or "cue", written in the
/// case of the one given: "X.BIN" pairs with "X.CUE".
FileSpec PairFile(const FileSpec& output, const std::string& kind) {
    const std::string given = output.Extension();
    if (StringUtils::EqualNoCase(given, kind)) return output;
    const bool upper =
        std::ranges::any_of(given, ascii::IsUpper) && !std::ranges::any_of(given, ascii::IsLower);
    std::string extension = kind;
    if (upper) std::ranges::transform(extension, extension.begin(), ascii::ToUpper);
    return WithExtension(output, extension);
}

/// A cue sheet names its BIN between double quotes, and has no way to write one within them, nor a line
/// break.
void RequireNameForCueSheet(const FileSpec& output) {
    const std::string name = PairFile(output, "bin").LeafName();
    if (std::ranges::none_of(name, [](char c) { return c == '"' || c == '\n' || c == '\r'; })) return;
    throw Failure(output,
                  "A cue sheet cannot name a BIN file whose name holds a double quote or a line break");
}

void WriteText(const FileSpec& file, const std::string& text) {
    std::ofstream out(file.FullPath(), std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw Failure(file, "Cannot be written");
}

/// The sector sizes of a finished image: DVD sectors, or those with the 6-byte header of their copyright
/// information.
constexpr std::uint32_t kSectorBytes = kSectorSize;
constexpr std::uint32_t kSectorWithHeaderBytes = 2054;

std::uint32_t SectorSizeOf(std::uint64_t bytes) {
    return bytes % kSectorWithHeaderBytes == 0 && bytes % kSectorBytes != 0 ? kSectorWithHeaderBytes
                                                                            : kSectorBytes;
}

/// The sectors that the image's primary volume descriptor says the volume has, when there is one: an image
/// cut short still has it, and a write-once disc recorded from it could not be used again.
std::optional<std::uint32_t> DeclaredVolumeSectors(const FileSpec& file, std::uint32_t sector_bytes) {
    // The copyright header of a sector comes before its data.
    const std::uint64_t at =
        std::uint64_t{iso9660::kSystemAreaSectors} * sector_bytes + sector_bytes - kSectorSize;
    std::array<std::uint8_t, kSectorSize> bytes{};
    std::ifstream in(file.FullPath(), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(at));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) return std::nullopt;
    const iso9660::VolumeDescriptor descriptor = iso9660::VolumeDescriptor::FromBytes(bytes);
    if (!descriptor.HasStandardIdentifier() ||
        iso9660::DescriptorType(descriptor.fields.header.type) != iso9660::DescriptorType::Primary ||
        descriptor.BlockSize() != kSectorSize)
        return std::nullopt;
    return descriptor.VolumeBlocks();
}

void RequireWholeVolume(const FileSpec& file, std::uint64_t bytes) {
    const std::uint32_t sector_bytes = SectorSizeOf(bytes);
    const std::uint64_t sectors = bytes / sector_bytes;
    const std::optional<std::uint32_t> declared = DeclaredVolumeSectors(file, sector_bytes);
    if (declared && *declared > sectors) {
        throw Failure(file,
                      StringPrintf("The image is cut short: its volume has %u sectors, and the file only "
                                   "%llu",
                                   *declared, static_cast<unsigned long long>(sectors)));
    }
}

/// What a blank disc holds, in sectors of the image.
struct Medium {
    const char* name;
    std::uint64_t sectors;
    std::uint32_t sector_bytes;
};

/// A CD image is of raw sectors, from the end of the first pregap to the lead-out.
constexpr Medium kCD{"an 80-minute CD-R", cd::kEightyMinuteLeadOut - cd::kPregapSectors, cd::kRawSectorSize};

Medium MediumOf(const ZREditor& project) {
    if (IsCDProject(project)) return kCD;
    const VolInfoEditor volume = project.GetVolInfo();
    const bool small = volume.GetDiscDiameter() == DDPMasterDefs::eDiscDiameter::EightCm;
    const bool dual = volume.GetDiscLayerCount() == DDPMasterDefs::eDiscLayerCount::Dual;
    const char* const names[2][2] = {{"a single-layer DVD", "a dual-layer DVD"},
                                     {"a single-layer 8 cm DVD", "a dual-layer 8 cm DVD"}};
    return {names[small][dual], GetPlacementLimits(project).end_sector, kSectorBytes};
}

/// Sends the script's build to the drive at `path`, which the search for drives is limited to, so that no
/// other drive spins up.
void ChooseDrive(Image::image& image, const Image::ImageScript& script, const std::string& path, bool erase) {
    const FileSpec named(path);
    platform::SetScsiSearch(std::vector<std::string>{path});
    image.find_targets(kSettlingPasses);
    const Image::ImageTargetArray targets = script.GetImageTargets();
    const auto found = std::ranges::find_if(targets, [&](const Image::ImageTargets& entry) {
        return entry.GetDriveName() == path && entry.GetTargetType() != Image::target_types::Unsupported;
    });
    if (found == targets.end()) {
        const auto node = platform::DescribeScsiNode(path);
        throw Failure(named, node.error ? TextOfSystemError(node.error) : "Not a drive that can record");
    }
    const Image::ImageSink sink = script.GetImageSink();
    sink.SetDevice(*found);
    const Image::DeviceInfo device = sink.GetDeviceInfo();
    device.SetDriveName(path);
    device.SetInTest(Image::testOptions::NoTest);
    if (erase) device.SetEraseDisk(true);
    image.set_target();
    // A host watches the drive's panel until the drive knows its disc; the build asks what the disc is.
    for (std::int32_t pass = 1; pass < kSettlingPasses && !Settled(device.GetDeviceState()); ++pass) {
        cancel_request::Poll();
        const Image::device_state before = device.GetDeviceState();
        image.update_target_info();
        if (device.GetDeviceState() == before) platform::SleepMilliseconds(kSettlingPauseMs);
    }
}

/// What becomes of a recorded disc in the drive.
enum class RecordedDisc { Ask, Erase, EditInPlace };

/// The disc keeps the VOB files that the project still plays. Only a DVD+RW is rewritten in place, and
/// nothing of it is erased: the edit itself is the consent to overwrite the rest of it.
void EditInPlace(const Image::ImageScript& script, const std::string& drive) {
    const Image::ImageSink sink = script.GetImageSink();
    if (!sink.CanEditOnDisk()) throw Failure(FileSpec(drive), "Only a DVD+RW can be edited in place");
    script.GetImageOptions().SetEditOnDisk(Image::edit_on_disk::InPlace);
    sink.GetDeviceInfo().SetEraseDisk(true);
}

/// Plans, makes the disc ready and records it, and answers the bytes recorded; on a failure the drive stops
/// and gives the disc back.
std::int64_t Record(Image::image& image) {
    try {
        image.make_media_ready();
        image.build();
    } catch (...) {
        image.abort();
        throw;
    }
    return static_cast<std::int64_t>(image.recorded_size());
}

class DiscBuild {
public:
    DiscBuild(const ZREditor& project, const FileSpec& output, IfOutputExists if_exists, DidedStatus& status)
        : project_(project), output_(output), if_exists_(if_exists), status_(status) {}

    std::int64_t ToImageFile() const {
        RequireReplaceable(output_);
        FileUtilities::FileReplacement replacement(output_);
        const std::int64_t size = Write(replacement.Draft());
        RequireReplaceable(output_);
        Committing({output_}, [&] {
            replacement.Commit(size, if_exists_ == IfOutputExists::Replace
                                         ? FileUtilities::FileReplacement::IfExists::Replace
                                         : FileUtilities::FileReplacement::IfExists::Fail);
        });
        return size;
    }

    /// The BIN and its CUE sheet, which replace the earlier pair together: a run killed between the two
    /// leaves its draft, which the next run to write either puts back.
    std::int64_t ToCDImage() const {
        const FileSpec bin = ImageFileOf(output_);
        const FileSpec cue = PairFile(output_, "cue");
        FileUtilities::FolderUpdate update(cue.Parent(), cue);
        RequireReplaceable(cue);
        RequireReplaceable(bin);
        const FileSpec bin_draft = update.Draft().Lookup(bin.LeafName());
        const FileSpec cue_draft = update.Draft().Lookup(cue.LeafName());
        ThrowIfFailed(StatusOfSystemError(platform::CreateEmptyFile(bin_draft.FullPath())), bin);
        std::string sheet;
        const std::int64_t size =
            Write(bin_draft, [&](const Image::image& image) { sheet = image.GetCueSheet(bin.LeafName()); });
        WriteText(cue_draft, sheet);
        FileUtilities::FlushToMedium(cue_draft, status_);
        if (bin_draft.FileSize() != size) FileError::ThrowFileError(StorageErr::kDiskWriteError, bin);
        RequireReplaceable(cue);
        RequireReplaceable(bin);
        Committing({cue, bin}, [&] { update.Commit({bin_draft, cue_draft}, FolderIfExists()); });
        return size;
    }

    std::int64_t ToDrive(const std::string& drive, RecordedDisc recorded) const {
        const Image::ImageScript script = ScriptFor(FileSpec());
        Image::image image(script, &status_);
        ChooseDrive(image, script, drive, recorded == RecordedDisc::Erase);
        if (recorded == RecordedDisc::EditInPlace) EditInPlace(script, drive);
        WorkingOn(project_.GetAuthoringScriptSpec(), [&] { image.plan(); });
        return Record(image);
    }

    std::int64_t ToFolder() const {
        if (output_.Exists() && !output_.IsDirectory()) {
            throw Failure(output_, "Not a folder; the name of an image file ends in \".iso\"");
        }
        // Into a folder that appears meanwhile, the entries of the disc are what another may have put there.
        const bool new_folder = !output_.Exists();
        FileUtilities::FolderUpdate update(output_);
        for (const char* zone : {kVideoZoneFolder, kAudioZoneFolder})
            RequireReplaceable(output_.Lookup(zone));
        Write(update.Draft());

        const FileSpec volume = VolumeIn(update.Draft());
        const std::int64_t size = volume.GetDirectorySize(/*recursive=*/true);
        const std::vector<FileSpec> entries = volume.GetChildren();
        std::vector<FileSpec> places;
        if (new_folder) {
            places.push_back(output_);
            RequireReplaceable(output_);
        }
        for (const FileSpec& entry : entries) {
            places.push_back(output_.Lookup(entry.LeafName()));
            RequireReplaceable(places.back());
        }
        Committing(places, [&] { update.Commit(entries, FolderIfExists()); });
        return size;
    }

private:
    FileUtilities::FolderUpdate::IfExists FolderIfExists() const {
        return if_exists_ == IfOutputExists::Replace ? FileUtilities::FolderUpdate::IfExists::Replace
                                                     : FileUtilities::FolderUpdate::IfExists::Fail;
    }

    /// Another build may have put its output in place since the last look: that one stays, and this one
    /// fails as it would have, had that output been there first. `places` are where the output's files go,
    /// the one that names it first.
    void Committing(const std::vector<FileSpec>& places, const std::function<void()>& commit) const {
        try {
            commit();
        } catch (const QK_X&) {
            if (if_exists_ == IfOutputExists::Fail) {
                for (const FileSpec& place : places) RequireReplaceable(place);
            }
            throw;
        }
    }

    static bool IsThere(const FileSpec& file) {
        return file.Exists() || platform::IsSymbolicLink(file.FullPath());
    }

    void RequireReplaceable(const FileSpec& file) const {
        if (!IsThere(file)) return;
        if (ProjectNeeds(project_, file))
            throw Failure(file, "The project is made from this, so the disc cannot replace it");
        if (if_exists_ == IfOutputExists::Fail) throw Failure(file, "It exists already; --force replaces it");
    }

    /// The engine puts a disc into a subfolder that has the disc's name; a Video CD's default name is its
    /// own.
    FileSpec VolumeIn(const FileSpec& folder) const {
        const std::string name =
            MakeVolumeFolderName(project_.GetProjectType() == eProjectType::DVD
                                     ? unicode::ConvertWideToByte(project_.GetVolInfo().GetDiscName_W())
                                     : CSVCDFormatter::VolumeNameOf(project_));
        return name.empty() ? folder : folder.Lookup(name);
    }

    Image::ImageScript ScriptFor(const FileSpec& draft) const {
        const Image::ImageScript script = project_.GetImageScript();
        const Image::FileDescriptor slot = script.GetImageSource().GetImageFolders().GetProjectSlot();
        slot.SetIsAuthoringScript(true);
        slot.GetFile().Clear();
        if (draft.Valid()) {
            script.GetImageSink().SetFile(draft);
            script.GetImageSink().SetIsFolder(draft.IsDirectory());
        }
        // The command has no verifier to send the user to.
        project_.GetToDo().SetHasBeenChecked(true);
        return script;
    }

    /// Answers the size of the image.
    std::int64_t Write(const FileSpec& draft,
                       const std::function<void(const Image::image&)>& when_written = nullptr) const {
        Image::image image(ScriptFor(draft), &status_);
        WorkingOn(project_.GetAuthoringScriptSpec(), [&] { image.plan(); });
        const std::int64_t size = Record(image);

        if (when_written) when_written(image);
        status_.SetStatusMessage(msg::kFlushingBuffers);
        FileUtilities::FlushToMedium(draft, status_);
        status_.ThrowIfCancelling();
        return size;
    }

    const ZREditor& project_;
    const FileSpec& output_;
    const IfOutputExists if_exists_;
    DidedStatus& status_;
};

std::int64_t RecordOnDrive(const ZREditor& project, const std::string& drive, RecordedDisc recorded,
                           DidedStatus& status) {
    return WorkingOn(FileSpec(drive), [&] {
        RequireSources(project);
        const TemporaryWorkingFolder working_folder(project);
        const DiscBuild build(project, FileSpec(drive), IfOutputExists::Replace, status);
        return build.ToDrive(drive, recorded);
    });
}

}  // namespace

std::int64_t RecordDisc(const ZREditor& project, const std::string& drive, bool erase, DidedStatus& status) {
    return RecordOnDrive(project, drive, erase ? RecordedDisc::Erase : RecordedDisc::Ask, status);
}

std::int64_t EditDiscInPlace(const ZREditor& project, const std::string& drive, DidedStatus& status) {
    return RecordOnDrive(project, drive, RecordedDisc::EditInPlace, status);
}

std::int64_t RecordImage(const FileSpec& file, const std::string& drive, bool erase, DidedStatus& status) {
    const std::int64_t size = WorkingOn(file, [&] {
        if (!file.Exists() || file.IsDirectory()) throw Failure(file, "No such image file");
        const std::int64_t bytes = file.FileSize();
        if (bytes % SectorSizeOf(static_cast<std::uint64_t>(bytes)) != 0)
            throw Failure(file, msg::kImageNotWholeSectors.text);
        RequireWholeVolume(file, static_cast<std::uint64_t>(bytes));
        return bytes;
    });
    return WorkingOn(FileSpec(drive), [&] {
        AVTree tree;
        const Image::ImageScript script(EditorEmbryo::ForRoot(&tree));
        script.GetImageSource().SetFile(file, FileSpec());
        script.GetImageInfo().SetTransferByteCount(static_cast<std::uint64_t>(size));
        script.GetImageInfo().SetSectorSize(SectorSizeOf(static_cast<std::uint64_t>(size)));
        Image::image image(script, &status);
        ChooseDrive(image, script, drive, erase);
        image.plan();
        return Record(image);
    });
}

std::int64_t BuildDisc(const ZREditor& project, const FileSpec& output, IfOutputExists if_exists,
                       DidedStatus& status) {
    return WorkingOn(output, [&] {
        if (!output.Parent().IsDirectory()) throw Failure(output, "Its folder does not exist");
        RequireSources(project);
        const TemporaryWorkingFolder working_folder(project);
        const DiscBuild build(project, output, if_exists, status);
        if (IsCDProject(project)) {
            if (NamesImageFile(output))
                throw Failure(output, "A Video CD is no ISO image; name its image \".cue\" or \".bin\"");
            if (NamesCDImage(output)) {
                RequireNameForCueSheet(output);
                return build.ToCDImage();
            }
        } else if (NamesCDImage(output)) {
            throw Failure(output, "Only a Video CD makes a BIN/CUE pair; name a DVD's image \".iso\"");
        }
        return NamesImageFile(output) ? build.ToImageFile() : build.ToFolder();
    });
}

std::string OverCapacityWarning(const ZREditor& project, std::uint64_t image_bytes) {
    const Medium medium = MediumOf(project);
    const std::uint64_t sectors = (image_bytes + medium.sector_bytes - 1) / medium.sector_bytes;
    if (sectors <= medium.sectors) return {};
    return StringPrintf("The image has %llu sectors, more than the %llu of %s",
                        static_cast<unsigned long long>(sectors),
                        static_cast<unsigned long long>(medium.sectors), medium.name);
}

FileSpec ImageFileOf(const FileSpec& output) {
    return NamesCDImage(output) ? PairFile(output, "bin") : output;
}

}  // namespace authoring
