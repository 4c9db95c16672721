/*
 * Serves a recorded Video CD to the recording layer as raw tracks. `lay_out` turns the file set
 * into a layout, and one `RecordedSectors` produces the sectors from it on demand. Each track gets
 * a `TrackSectors` that converts the track's block numbers to LBNs, but they all share that one
 * forward-only reader. The tracks must therefore be read in disc order, each from front to back.
 */
#include "vcd/disc/video_cd_producer.h"

#include <algorithm>

#include "core/errors/build_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/video_cd_sectors.h"
#include "devices/recording/cdx_jobs.h"
#include "vcd/disc/data_disc_producer.h"
#include "vcd/disc/recorded_file_set.h"

namespace cd_image {
namespace {

using block_device::recording::CdxCdRomJob;
using block_device::recording::CdxDiscLayout;
using block_device::recording::CdxFileSystemNode;
using block_device::recording::CdxSectorSource;
using block_device::recording::CdxTrack;
using block_device::recording::CdxVolumeDescriptor;
using cd_sectors::kLeadInSectors;

using video_cd::kPregap;

/// Each of the image's sectors once, in order, for the tracks that read them one after another; the first
/// track's pregap, before LBN 0, is empty Form 2 sectors.
class RecordedSectors {
public:
    explicit RecordedSectors(Layout layout) : writer_(std::move(layout)), reader_(writer_) {}

    const Writer& GetWriter() const { return writer_; }

    bool Read(std::int64_t lbn, std::span<std::uint8_t> out) {
        for (std::size_t at = 0; at + cd_sectors::kRawSize <= out.size(); at += cd_sectors::kRawSize, ++lbn) {
            const cd_sectors::SectorBytes sector = out.subspan(at).first<cd_sectors::kRawSize>();
            if (lbn < 0) {
                // The address is the absolute sector, LBN + 150, which the unsigned sum gives.
                cd_sectors::MakeForm2Sector(static_cast<std::uint32_t>(lbn), cd_sectors::kEmptyForm2Subheader,
                                            {}, sector);
            } else {
                // A sector the reader has passed cannot be had again, so going back fails. Sectors
                // skipped on the way forward are produced into the caller's buffer and overwritten
                // by the wanted one.
                if (lbn < reader_.Position()) return false;
                while (reader_.Position() < lbn) reader_.Next(sector);
                reader_.Next(sector);
            }
        }
        return true;
    }

private:
    // `reader_` is constructed from `writer_`, so `writer_` must stay declared first.
    Writer writer_;
    SectorReader reader_;
};

class TrackSectors : public CdxSectorSource {
public:
    TrackSectors(std::shared_ptr<RecordedSectors> disc, std::int64_t first_lbn)
        : disc_(std::move(disc)), first_lbn_(first_lbn) {}

    // Block 0 is the first sector of the pregap: with `first_lbn_` at -150, block 150 is LBN 0.
    bool read(std::uint32_t first, std::span<std::uint8_t> out) override {
        return disc_->Read(first_lbn_ + first, out);
    }

private:
    std::shared_ptr<RecordedSectors> disc_;
    std::int64_t first_lbn_;
};

/// The recording layer knows the producers of this folder only through its slots, which are filled as the
/// library loads.
const bool kInstalled = [] {
    block_device::recording::InstallVideoCdProducer([] { return std::make_unique<VideoCDProducer>(); });
    block_device::recording::InstallDataProducer([] { return std::make_unique<DataDiscProducer>(); });
    return true;
}();

}  // namespace
std::int16_t VideoCDProducer::lay_out(CdxFileSystemNode& tree, CdxVolumeDescriptor& volume,
                                      CdxCdRomJob& disc) {
    auto recorded = std::make_shared<RecordedSectors>(LayOutRecordedFileSet(tree, volume));
    const Layout& layout = recorded->GetWriter().GetLayout();
    // A capacity of 0 sets no limit. The sum is made in 64 bits so that adding the lead-in cannot
    // wrap.
    if (volume.capacity != 0 && std::uint64_t{layout.total_sectors} + kLeadInSectors > volume.capacity)
        QK_X::Throw(msg::kInsufficientSpace);

    auto laid_out = std::make_shared<CdxDiscLayout>();
    for (std::size_t i = 0; i < layout.tracks.size(); ++i) {
        const Track& track = layout.tracks[i];
        // A track ends where the next one's pregap begins, and the last at the end of the image.
        const std::uint32_t end =
            i + 1 < layout.tracks.size() ? layout.tracks[i + 1].pregap_lbn : layout.total_sectors;
        auto cd_track = std::make_shared<CdxTrack>();
        cd_track->data = true;
        cd_track->number = static_cast<std::int32_t>(i + 1);
        cd_track->mode = block_device::recording::kTrackModeRaw;
        cd_track->pregap = static_cast<std::int32_t>(kPregap);
        cd_track->extents = {kPregap, end - track.start_lbn};
        // With a pregap of 150 at LBN 1000, a start at 1150 and an end at 5000, the extent is 3850
        // sectors and the count 4000, read from LBN 1000 on.
        cd_track->sector_count = kPregap + end - track.start_lbn;
        const std::int64_t first = i == 0 ? -std::int64_t{kPregap} : std::int64_t{track.pregap_lbn};
        cd_track->source = std::make_shared<TrackSectors>(recorded, first);
        laid_out->session_at(0)->append_track(std::move(cd_track));
    }
    disc.set_laid_out(std::move(laid_out));
    return block_device::recording::kRecordingYes;
}

}  // namespace cd_image
