#pragma once

#include <cstdint>
#include <vector>

#include "dvd/mux/access_units/au_list.h"
#include "dvd/mux/time/time_grid.h"

/// One coded picture, with its times already on the field grid.
struct VideoAURecord {
    std::uint32_t size = 0;
    Ticks pts = 0;
    Ticks duration = 0;
    AUPicture picture;
};

/// The pictures of a VOB. Add them in decoding order, then call `ComputeDTS` once.
class VideoAUList final : public AUList {
public:
    explicit VideoAUList(Ticks field_period) : AUList(TrackType::Video), grid_(field_period) {}

    std::unique_ptr<AUList> Clone() const override { return std::make_unique<VideoAUList>(*this); }
    void Reserve(std::uint32_t count) override { pictures_.reserve(count); }
    State StateAt(std::uint32_t index) const override;

    void AddAU(const VideoAURecord& record);

    /// Derives the decoding times, which read as 0 until then. A GOP that ends before the next one begins, or
    /// before `vob_end`, becomes a still with a sequence end code, and the decoding clock restarts after it.
    void ComputeDTS(Ticks vob_end);

    /// The picture presented at `time`, which is relative to the time origin.
    AUIterator FindPresentedAt(Ticks time) const;

    Ticks GetFieldPeriod() const { return grid_.GetStep(); }
    std::uint32_t GetGOPCount() const { return gop_count_; }

    bool IsFirstFieldTop() const { return first_field_top_; }
    void SetFirstFieldTop(bool top) { first_field_top_ = top; }

    bool IsProgressiveSequence() const { return progressive_sequence_; }
    void SetProgressiveSequence(bool progressive) { progressive_sequence_ = progressive; }

private:
    struct Picture {
        std::uint32_t size = 0;
        TimeGrid::Index pts = 0;
        TimeGrid::Index end = 0;
        AUPicture properties;
    };

    int DecodeFields(std::uint32_t index, PictureFieldCounter& counter) const;
    Ticks FirstDTS(const AUIterator& gop_start) const;
    Ticks DecodeGOP(std::uint32_t begin, std::uint32_t end, Ticks dts, PictureFieldCounter& counter);
    void MarkStill(std::uint32_t begin, std::uint32_t end, bool still);

    TimeGrid grid_;
    std::vector<Picture> pictures_;
    std::vector<TimeGrid::Index> decoding_times_;
    std::uint32_t gop_count_ = 0;
    bool first_field_top_ = true;
    bool progressive_sequence_ = false;
};

/// From the earliest presentation time of a GOP's pictures to the end of the latest.
struct GOPSpan {
    Ticks start = 0;
    Ticks length = 0;

    Ticks End() const { return start + length; }
};

/// Moves to the start of the following GOP, or to the end.
void NextGOP(AUIterator& picture);
void RewindToGOPStart(AUIterator& picture);
/// Measures from `picture` to the end of its GOP, and leaves it on the following one.
GOPSpan ScanGOPSpan(AUIterator& picture);
/// Measures the whole GOP that holds `picture`.
GOPSpan GetGOPSpan(AUIterator picture);
