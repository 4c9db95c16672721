/*
 * Builds a disc image in two passes, with an ImageLayout as the state that joins them. layoutImage
 * names and sorts the tree, sizes the metadata, gives it sectors, then places the files behind it
 * and records the totals. Each step needs the results of the one before, since names decide how
 * large the directories are, and the directories decide where file data can begin. writeImage then
 * emits the same structures in ascending sector order, so the writing helpers must keep to the
 * order in which the placing helpers handed out sectors.
 */
#include "dvd/udf/udf_builder.h"

#include <algorithm>

#include "core/errors/file_system_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/trace.h"
#include "core/util/date_text.h"
#include "dvd/udf/copy_protection.h"
#include "dvd/udf/extent_layout.h"
#include "dvd/udf/file_data_writer.h"
#include "dvd/udf/forks.h"
#include "dvd/udf/image_layout.h"
#include "dvd/udf/image_output.h"
#include "dvd/udf/legal_names.h"
#include "dvd/udf/udf_volume.h"
#include "dvd/udf/volume_recognition.h"
#include "feedback/confirm.h"
#include "model/image/image_additions.h"
#include "model/image/image_info.h"
#include "model/image/image_options.h"
#include "storage/disc/disc_file_systems.h"

namespace {

using Image::DirEntry;

// Runs before anything is measured, because UdfFileSet sizes its lists of names from the legal
// names given here.
void PrepareTree(const ImageLayout& layout, const Image::ImageScript& script, ImageProgress& progress) {
    const bool long_names = script.GetImageOptions().GetUseLongFileNames();
    progress.SetStatusMessage("Generating Legal File Names");
    AssignLegalNames(layout.root, long_names ? IsoNames::Long : IsoNames::EightDotThree);
    progress.SetStatusMessage("Sorting Directories");
    SortDirectories(layout.root);
    progress.SetStatusMessage("Adding Security Information");
    AddSecurityInformation(layout.root, script.GetImageAdditions());
}

void FillVolumeParams(const Image::VolumeParams& volume, const Image::ImageOptions& options) {
    volume.SetVolumeId(options.GetVolumeId());
    volume.SetVolumeSetId(options.GetVolumeSetId());
    volume.SetPublisherId(options.GetPublisherId());
    volume.SetDataPreparerId(options.GetDataPreparerId());
    volume.SetCopyrightFileId(options.GetCopyrightFileId());
    volume.SetAbstractFileId(options.GetAbstractFileId());
    volume.SetBibliographicFileId(options.GetBibliographicFileId());
    volume.SetApplicationId(u"Velmosys ImageScript (NoRev)");

    // The clock is read once, so the creation and modification dates are equal.
    const std::string now = DateText::FromAFPTime(GetAFP_time()).ToString();
    volume.SetVolumeCreationDate(now);
    volume.SetVolumeModificationDate(now);
    volume.SetVolumeExpirationDate("");
    volume.SetVolumeEffectiveDate("");
}

// Hands out sectors in the order in which WriteStructures writes: all path tables, all
// directories, then the UDF file set. With UDF the first of them is sector 257, behind the anchor
// at 256; without it they follow the ISO descriptors directly. A Joliet hierarchy is added last,
// so looking at the back one tells whether its descriptor needs a sector.
void PlaceStructures(ImageLayout& layout) {
    std::uint32_t sector =
        layout.udf ? kUdfAnchorSector + 1 : EndOfIsoDescriptors(layout.hierarchies.back().IsJoliet());
    for (IsoHierarchy& hierarchy : layout.hierarchies) sector = hierarchy.PlacePathTables(sector);
    for (IsoHierarchy& hierarchy : layout.hierarchies) sector = hierarchy.PlaceDirectories(sector);
    layout.first_data_sector = layout.udf ? layout.udf->Place(sector) : sector;
}

// Needs the final first_data_sector, so it must follow PlaceStructures.
void PlaceFiles(ImageLayout& layout, const Image::ImageScript& script, ImageProgress& progress) {
    ExtentLayout extents(script, layout.first_data_sector);
    extents.PlaceStandardFiles(layout.root);
    layout.total_sectors = ImageSectorsFor(extents.GetCursor());
    script.GetImageInfo().SetFirstLayerSectorCount(extents.GetLayerBreak());

    progress.SetStatusMessage("Sorting Entries");
    layout.write_list = ExtentLayout::CollectSortedFiles(layout.root);
    // Both the next line and RecordTotals take the front of the list, so an empty one has to stop
    // here.
    if (layout.write_list.empty()) QK_X::Throw(msg::kEmptyProject);
    const std::uint32_t first_file = layout.write_list.front().GetExtent();
    // A file that keeps a preset extent may lie where the metadata now reaches: with data allowed
    // from sector 300, a file at 288 is refused. The check also keeps the subtraction below from
    // wrapping around.
    if (first_file < layout.first_data_sector) QK_X::Throw(msg::kFileSystemTooLarge);
    // The padding never reaches into the first file. With a shift of 16, data allowed from 300 and
    // the first file at 310, it is 10 sectors.
    layout.padding_sectors = std::min(extents.GetShift(), first_file - layout.first_data_sector);
}

void RecordTotals(const ImageLayout& layout, const Image::ImageScript& script) {
    const Image::ImageInfo info = script.GetImageInfo();
    info.SetSectorSize(layout.sector_headers ? kSectorSizeWithHeader : kSectorSize);
    // The product is formed in 64 bits because 2,097,152 sectors of 2048 bytes already make 2^32.
    // It reads back the sector size, which therefore has to be set first.
    info.SetTransferByteCount(std::uint64_t{layout.total_sectors} * info.GetSectorSize());
    info.SetMetaDataStartSector(layout.write_list.front().GetExtent());
    info.SetSectorCountForADP(layout.udf ? CountAudioVideoSectors(layout.root) : 0);
    if (layout.udf && script.GetImageAdditions().HasCssFiles()) RebuildVobTable(layout.root, info);
}

// Follows the sector order of PlaceStructures; a structure written out of turn would not be where
// the descriptors and path tables say it is.
void WriteStructures(const ImageLayout& layout, ImageOutput& output, ImageProgress& progress) {
    WriteVolumeRecognitionArea(layout, output);
    if (layout.udf) WriteUdfVolumeStructures(layout, output);

    progress.SetStatusMessage(msg::kWritingDirectories);
    for (const IsoHierarchy& hierarchy : layout.hierarchies) hierarchy.WritePathTables(output);
    for (const IsoHierarchy& hierarchy : layout.hierarchies) hierarchy.WriteDirectories(output);
    progress.SetCurrentPosition(output.Raw().get_write_pos());

    if (!layout.udf) return;
    layout.udf->Write(output);
    if (layout.padding_sectors > 0) progress.SetStatusMessage(msg::kWritingExtentPadding);
    // Fills the gap that PlaceFiles measured between the end of the UDF metadata and the first
    // file.
    output.PadUpTo(layout.first_data_sector + layout.padding_sectors);
}

// With UDF the last sector of the image holds a second anchor, so the fill stops one sector short
// of the total. DescribeVolume ends the partition just before that same sector.
void WriteTail(const ImageLayout& layout, ImageOutput& output, ImageProgress& progress) {
    progress.SetStatusMessage(msg::kWritingTrailingData);
    if (layout.udf) {
        output.PadUpTo(layout.total_sectors - 1);
        WriteUdfAnchor(output);
    }
    output.PadUpTo(layout.total_sectors);
}

}  // namespace

UDFBuilder::UDFBuilder(DidedStatus* status, Image::StreamLocator* locator)
    : ImageProgress(status), locator_(locator) {
    RegisterDiscFileSystems();
}

// Defined here because the header only declares ImageLayout, and unique_ptr needs the complete
// type to delete it.
UDFBuilder::~UDFBuilder() = default;

void UDFBuilder::layoutImage(const DirEntry& root, const Image::ImageScript& script) {
    // The old layout goes first and the new one is stored only at the very end, so a step that
    // throws leaves none, and writeImage then refuses to run.
    layout_.reset();
    auto layout = std::make_unique<ImageLayout>();
    layout->root = Image::DirEntryInfo(root);
    layout->root.SetIsDirectory(true);
    layout->sector_headers = script.GetImageAdditions().HasSectorHeaders();

    PrepareTree(*layout, script, *this);
    FillVolumeParams(layout->root.GetVolumeParams(), script.GetImageOptions());
    SizeStructures(*layout, script.GetImageOptions());
    PlaceStructures(*layout);
    PlaceFiles(*layout, script, *this);
    RecordTotals(*layout, script);
    layout_ = std::move(layout);
}

// The ISO 9660 hierarchy is always built and comes first, and Joliet follows if asked for.
// PlaceStructures and the descriptor writer rely on that order.
void UDFBuilder::SizeStructures(ImageLayout& layout, const Image::ImageOptions& options) {
    SetStatusMessage("Building ISO9660 Metadata");
    MeasureFiles(layout.root, layout.sector_headers);
    const IsoHierarchy& iso = layout.hierarchies.emplace_back(layout.root, IsoHierarchy::Kind::Iso9660);
    for (const DirEntry& directory : iso.OmittedDirectories()) ReportDeepDirectory(directory);

    if (options.GetBuildJoliet()) {
        SetStatusMessage("Building Joliet Metadata");
        layout.hierarchies.emplace_back(layout.root, IsoHierarchy::Kind::Joliet);
    }
    if (options.GetBuildUDF()) {
        SetStatusMessage("Building UDF Metadata");
        layout.udf.emplace(layout.root);
    }
}

// Asks only for the first deep directory. The flag is set once ConfirmOrCancel has returned and is
// not cleared by a new layout, so one acceptance lasts as long as the builder; every such
// directory is still logged.
void UDFBuilder::ReportDeepDirectory(const DirEntry& directory) {
    if (!deep_directories_accepted_) ConfirmOrCancel(msg::kDirectoriesTooDeep);
    deep_directories_accepted_ = true;
    const std::string path = directory.GetFullPathName();
    DebugPrintf("Found Directory beyond 8 levels for ISO9660: %s\n",
                (path.empty() ? directory.GetNameISO9660() : path).c_str());
}

void UDFBuilder::writeImage(const DirEntry& root, rt_stream* output) {
    // The tests run from left to right, so the layout is looked into only if there is one. A
    // layout made for a different root is refused as well.
    if (!layout_ || layout_->root != root || !output) QK_X::Throw(msg::kNotInitialized);
    AllowCancelling(false);
    ImageOutput sectors(*output, layout_->sector_headers);

    WriteStructures(*layout_, sectors, *this);
    SetCurrentPosition(output->get_write_pos());
    WriteFileData(*layout_, locator_, sectors, *this);
    WriteTail(*layout_, sectors, *this);
    SetCurrentPosition(output->get_write_pos());
}

// The span looks into the stored layout, so the next call of layoutImage leaves it dangling.
std::span<const DirEntry> UDFBuilder::GetWriteList() const {
    return layout_ ? layout_->write_list : std::span<const DirEntry>();
}
