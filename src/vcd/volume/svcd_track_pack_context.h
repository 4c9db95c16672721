#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/util/sector.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/svcd/svcd_track_editor.h"
#include "model/project/tracks/track_editor.h"

class SVCDPackInfo;
class SVCDVolumePlan;
class SvcdPack;
class Tickler;
class VcdPack;

/// Writes the packs of one track of a Video CD or Super Video CD, as its planning listed them: one pack
/// builder for each stream, and a cursor over the planned packs. It serves one pass over the track.
class SVCDTrackPackContext {
public:
    /// A pack of MPEG data fills the user data of a Mode 2 Form 2 sector.
    static constexpr std::uint32_t kSectorSize = cd::kForm2DataSize;
    /// The same with the subheader of CD-ROM XA in front, written twice.
    static constexpr std::uint32_t kSubheaderSectorSize = cd::kForm2UnitSize;

    /// The lists belong to the formatter, which outlives the context.
    SVCDTrackPackContext(const SVCDVolumePlan& plan, const PGCEditor& pgc,
                         const std::vector<SVCDPackInfo>& packs,
                         const std::vector<std::uint32_t>& index_list_a,
                         const std::vector<std::uint32_t>& index_list_b, const SVCDTrackEditor& track);
    ~SVCDTrackPackContext();
    SVCDTrackPackContext(const SVCDTrackPackContext&) = delete;
    SVCDTrackPackContext& operator=(const SVCDTrackPackContext&) = delete;

    /// Packs as many whole packs as fit into `buffer` and answers the bytes written, a multiple of the
    /// pack size; 0 at the end of the track. With `with_subheaders` each pack starts with its subheader.
    std::uint32_t FillPacks(std::span<std::uint8_t> buffer, bool with_subheaders = false);
    /// Writes the whole track into its file in the volume folder. `count` runs over all tracks, of `total`
    /// packs, for the progress.
    void WriteTrackFile(Tickler& tickler, std::uint32_t file_number, std::uint32_t total,
                        std::uint32_t& count);

    /// Each pack in its sector's user data of 2,324 bytes; with subheaders, in 2,336 bytes: the subheader
    /// twice, the pack, and 4 bytes for the sector's error detection code, which are left 0.
    std::uint32_t UnitSize(bool with_subheaders) const {
        return with_subheaders ? kSubheaderSectorSize : kSectorSize;
    }

    std::uint32_t GetPackCount() const { return pack_count_; }
    bool IsSuperVideoCD() const { return is_super_video_cd_; }
    const SVCDTrackEditor& GetTrack() const { return track_; }

private:
    void AddStream(const TrackEditor& track, const AVTrackEditor& stream, std::uint8_t id);
    void MakePackers();
    std::uint32_t StreamIndexOf(std::uint32_t stream_id) const;
    void WritePack(const SVCDPackInfo& pack, bool with_subheader, std::span<std::uint8_t> unit);
    /// What the scan information of a Super Video CD's picture points to.
    std::array<std::uint32_t, 4> ScanAddressesOf(const SVCDPackInfo& pack);

    const SVCDVolumePlan& plan_;
    PGCEditor pgc_;
    SVCDTrackEditor track_;
    const std::vector<SVCDPackInfo>& packs_;
    const std::vector<std::uint32_t>& index_list_a_;
    const std::vector<std::uint32_t>& index_list_b_;
    bool is_super_video_cd_ = false;
    std::uint32_t video_stream_count_ = 0;
    std::uint32_t stream_count_ = 0;
    std::uint32_t second_count_ = 1;
    std::vector<TrackEditor> stream_tracks_;
    std::vector<AVTrackEditor> stream_editors_;
    std::vector<std::uint32_t> stream_ids_;
    std::vector<std::unique_ptr<SvcdPack>> svcd_packers_;
    std::vector<std::unique_ptr<VcdPack>> vcd_packers_;
    std::uint32_t pack_count_ = 0;

    // Where the packing run stands.
    std::uint32_t list_a_position_ = 0;
    std::uint32_t list_b_position_ = 0;
    std::uint32_t pack_number_ = 0;
    std::uint32_t picture_number_ = 0;
};
