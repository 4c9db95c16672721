/*
 * Turns the project's disc description into the single INFO record and streams it out. Build
 * checks the track limits before it clears the record, so a description that fails the check
 * leaves the earlier record as it was. The helpers then fill identity, tracks and flags, and Write
 * sends whatever Build left.
 */
#include "vcd/info/info_writer.h"

#include <algorithm>

#include "core/media/video_cd_sectors.h"
#include "model/project/svcd/svcd_editor.h"
#include "schema/deduva/vst.h"
#include "vcd/info/info_file_limits.h"

namespace {

constexpr std::uint16_t kVideoCDVersion = 0x0200;

void FillIdentity(SVD_INFO& info, const SVCDEditor& disc, bool super_video_cd) {
    info.system_identifier = super_video_cd ? "SUPERVCD" : "VIDEO_CD";
    // A Super Video CD keeps the version that Clear left in the record.
    if (!super_video_cd) info.version = kVideoCDVersion;
    const std::string album = disc.GetAlbumID();
    info.album_identifier =
        album.empty() ? std::string_view(SVCDInfoWriter::kMakerName) : std::string_view(album);

    // Must come before the volume number is read back below, which is how that field comes out as
    // 0.
    disc.SetAlbumSetSeqNumber(0);
    info.volume_count = disc.GetNumberOfVolumes();
    info.volume_number = disc.GetAlbumSetSeqNumber();
}

void FillFlags(SVD_INFO_Flags& flags, const SVCDEditor& disc) {
    flags.MultiSession = disc.GetMultiSession();
    flags.StartAtSequence2 = disc.GetStartAtSequence2();
    flags.StartAtListID2 = disc.GetStartAtListID2();
    flags.CCMPEGUserDataPresent = disc.GetCCMPEGUserDataPresent();
    flags.SpecialInfoEncMPEGPic = disc.GetSpecialInfoEncMPEGPic();
    flags.DiscUseRestrictionCat = disc.GetDiscUseRestrictionCat();
    flags.KaraokeBihPresent = disc.GetKaraokeBihPresent();
}

/// The PAL flag of each MPEG track, and the contents of each segment of every segment play item.
void FillTracks(SVD_INFO& info, const SVCDEditor& disc) {
    // The two counters run independently, since MPEG tracks and segment play items may alternate
    // in the track array. If an item of two segments is followed by one of three, the second fills
    // segment_contents 2 to 4, with continuation false, true, true.
    std::uint32_t pal_flag = 0;
    std::uint32_t segment = 0;
    for (const SVCDTrackEditor& track : disc.FindTrackArray()) {
        if (!track.GetIsSPItem()) {
            info.pal_flags.at(pal_flag++) = track.GetIsPal();
            continue;
        }
        const std::uint32_t segments = VCDSegmentsFor(track.GetNoOfSectors());
        for (std::uint32_t j = 0; j < segments; ++j) {
            SPI_Contents& contents = info.segment_contents.at(segment++);
            contents.AudioDescription = track.GetAudioDescription();
            contents.VideoDescription = track.GetVideoDescription();
            contents.continuation = j != 0;
            contents.OGTDescription = track.GetOGTDescription();
        }
    }
}

}  // namespace

void SVCDInfoWriter::Build() {
    const SVCDEditor disc = Description();
    SVCDLimits::CheckTracks(disc);
    record_.Clear();
    FillIdentity(record_, disc, IsSuperVideoCD());
    FillTracks(record_, disc);
    FillFlags(record_.flags, disc);
    record_.psd_size = disc.GetPSDSize();
    record_.first_segment = MSF_BCD::FromSectorsToTheSecond(disc.GetFirstSegmentAddress());
    record_.max_list_id = disc.GetMaxListID();
    record_.segment_count = disc.GetMaxSegmentNumber();

    const auto start_times = disc.FindVSTArray();
    // Start times beyond the table's room are dropped, and slots without a start time keep their
    // cleared value.
    const std::uint32_t count = std::min(SVD_INFO::kVolumeStartTimes, start_times.Size());
    for (std::uint32_t i = 0; i < count; ++i) {
        record_.volume_start_times[i] = start_times.Get(i).GetVolumeStartTime();
    }
    SetBuilt();
}

void SVCDInfoWriter::Write(std::ostream& out) { record_.Write(out); }
