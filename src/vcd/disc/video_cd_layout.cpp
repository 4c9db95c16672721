/*
 * Works out the sector of every file and track of a Video CD or Super Video CD from its project
 * and volume plan. Information files come first, then the segment play items on their segment
 * boundaries, then the MPEG tracks behind their pregaps. The addresses of the segment area and of
 * the tracks come from the model, and the running ends kept here check that nothing overlaps them.
 * No content is produced yet: each file gets an `open` that makes its stream later.
 */
#include "vcd/disc/video_cd_layout.h"

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/video_cd_sectors.h"
#include "core/util/sector.h"
#include "dvd/udf/legal_names.h"
#include "model/project/svcd/svcd_editor.h"
#include "vcd/info/svcd_base_writer.h"
#include "vcd/model/csvcd_formatter.h"
#include "vcd/tracks/nav_writer_rt_stream.h"
#include "vcd/tracks/svcd_writer_rt_stream.h"
#include "vcd/volume/folder_names.h"
#include "vcd/volume/info_file_set.h"
#include "vcd/volume/svcd_track_pack_context.h"
#include "vcd/volume/svcd_volume_plan.h"

namespace {

using cd_sectors::kLeadInSectors;
using video_cd::kInfoFilesLBN;
using video_cd::kPregap;
using video_cd::kVideoCDBackMargin;
using video_cd::kVideoCDFrontMargin;
constexpr std::uint32_t kSegment = kVCDSegmentSectors;

/// ISO 9660's d-characters, in the 32 bytes of the field.
std::string VolumeIdentifier(const std::string& name) { return ToIsoCharacters(name).substr(0, 32); }

}  // namespace

// The `open` functions of the result hold references to `model` and its plan, so both must outlive
// the layout and every use of it.
cd_image::Layout LayOutVideoCD(CSVCDFormatter& model, std::time_t date) {
    const SVCDVolumePlan& plan = model.GetVolumePlan();
    const SVCDEditor disc = model.GetProject().GetSVCD();
    const bool svcd = plan.IsSuperVideoCD();
    const std::string& info_folder = svcd ? vcd_folder::kSuperVideoCDInfo : vcd_folder::kVideoCDInfo;
    const std::string& mpeg_folder = svcd ? vcd_folder::kSuperVideoCDMPEG : vcd_folder::kVideoCDMPEG;

    cd_image::Layout layout;
    layout.volume_id = VolumeIdentifier(plan.GetVolumeName());
    layout.date = date;
    layout.folders = {info_folder, mpeg_folder, vcd_folder::kSegment, vcd_folder::kExtension};

    // The information files, one after another, in the order of the standard.
    const std::uint32_t segment_area = disc.GetFirstSegmentAddress() - kLeadInSectors;
    std::uint32_t lbn = kInfoFilesLBN;
    for (SVCDBaseWriter* writer : GetInfoFileWritersOnDisc(plan)) {
        const std::string name = writer->FileName();
        cd_image::File file{.folder = writer->InExtensionFolder() ? vcd_folder::kExtension : info_folder,
                            .name = name,
                            .lbn = lbn,
                            .sectors = InfoFileSectors(writer->Size()),
                            .size = writer->Size()};
        file.open = [&plan, name] { return std::make_shared<SVCD_nav_writer_rt_stream>(plan, name); };
        lbn += file.sectors;
        // `lbn` is now the sector after this file, so ending exactly at the segment area is
        // allowed.
        if (lbn > segment_area)
            QK_X::Throw(msg::kInternalSoftwareError, name + " reaches the segment area of the disc");
        layout.files.push_back(std::move(file));
    }

    const auto mpeg_file = [&](const std::string& folder, const std::string& name, std::uint32_t at,
                               std::uint32_t sectors, std::uint8_t file_number) {
        cd_image::File file{.folder = folder,
                            .name = name,
                            .lbn = at,
                            .sectors = sectors,
                            .size = std::uint64_t{sectors} * kSectorSize,
                            .form = cd_image::Form::Two,
                            .file_number = file_number};
        file.open = [&model, name]() -> ref_ptr<rt_stream> {
            return std::make_shared<SVCD_writer_rt_stream>(model.OpenTrackStream(name), true);
        };
        layout.files.push_back(std::move(file));
    };

    layout.tracks.push_back({0, 0});
    std::uint32_t segment = 0;
    // The whole segment area is reserved here, however few sectors its items fill; a disc without
    // MPEG tracks ends at this sector.
    std::uint32_t track_end = segment_area + disc.GetMaxSegmentNumber() * kSegment;
    for (std::uint32_t i = 0; i < disc.GetTrackCount(); ++i) {
        const SVCDTrackEditor track = disc.GetTrack(i);
        const std::uint32_t packs = track.GetNoOfSectors();
        if (track.GetIsSPItem()) {
            // The item is named by its first segment, counted from 0, not by its place among the
            // items: after one that fills three segments, the next asks for the name of segment 3.
            mpeg_file(vcd_folder::kSegment, plan.GetSegmentItemName(segment),
                      segment_area + segment * kSegment, packs, 1);
            segment += VCDSegmentsFor(packs);
            continue;
        }
        // Track addresses in the model count the lead-in, which LBNs leave out. A Video CD's track
        // starts at its front margin: a first pack at LBN 1000 gives a start of 970.
        const std::uint32_t first_pack = track.GetStartSector() - kLeadInSectors;
        const std::uint32_t start = svcd ? first_pack : first_pack - kVideoCDFrontMargin;
        // A wider gap than the pregap passes; only a start too close to the previous end fails.
        if (start < track_end + kPregap)
            QK_X::Throw(msg::kInternalSoftwareError,
                        "track " + std::to_string(i) + " overlaps the one before");
        layout.tracks.push_back({start - kPregap, start});
        const auto file_number = static_cast<std::uint8_t>(svcd ? 1 : track.GetAVTrackNo() + 1);
        mpeg_file(mpeg_folder, plan.GetSequenceTrackName(track.GetAVTrackNo()), first_pack, packs,
                  file_number);
        // The back margin belongs to the track: 500 packs from LBN 1000 end a Video CD's track at
        // 1545, and the next must start at least a pregap later.
        track_end = first_pack + packs + (svcd ? 0 : kVideoCDBackMargin);
    }
    layout.total_sectors = track_end;
    return layout;
}
