#pragma once

#include <vector>

#include "core/errors/qk_x.h"
#include "mpegparse/push/video_parser.h"

/// One coded picture, a frame or a field. Times are in 27 MHz ticks.
struct PictureRecord {
    using Type = MPEGSystemStreamParser::PictureCodingType;
    using Structure = MPEGSystemStreamParser::PictureStructure;

    std::uint64_t pts = 0;
    std::uint64_t duration = 0;
    std::uint32_t temporal_reference = 0;
    Type picture_coding_type = Type::I;
    Structure structure = Structure::Frame;
    bool repeat_first_field = false;
    bool top_field_first = true;
    bool followed_by_sequence_end = false;
    bool after_gop_header = false;
    bool after_sequence_header = false;

    bool IsFrame() const { return structure == Structure::Frame; }
    bool IsReference() const { return picture_coding_type == Type::I || picture_coding_type == Type::P; }
};

/// Works out, from the headers of one GOP, in what order and when its pictures are shown. Feed it the
/// headers, finish it, then call `ComputePTSs`. Times are in 27 MHz ticks.
///
/// Many streams have wrong temporal references, so the order comes from the picture types alone, and
/// references that disagree are repaired.
class GOPBuilder : public MPEGSystemStreamParser::VideoElementaryParser {
public:
    class IncompleteGOPErr : public QK_X {
    public:
        IncompleteGOPErr() : QK_X(ErrorFamily::DVD, mpeg_status::kIncompleteGOP) {}
    };

    /// As a picture index: whichever picture is shown first.
    static constexpr std::int32_t kFirstShown = -1;

    GOPBuilder(std::uint64_t field_duration, bool progressive_sequence)
        : field_duration_(field_duration), progressive_sequence_(progressive_sequence) {}

    std::unique_ptr<Base> Clone() override { return std::make_unique<GOPBuilder>(*this); }

    /// Times all pictures so that the one at `picture_index` in decode order gets `pts`, and returns the end
    /// of the last one shown. Throws `IncompleteGOPErr` when that picture or the second field of a pair is
    /// missing.
    std::uint64_t ComputePTSs(std::uint64_t pts, std::int32_t picture_index);

    /// In decode order.
    const std::vector<PictureRecord>& Pictures() const { return pictures_; }

    // After `ComputePTSs`. Slot 0 is the first picture shown; an absent slot throws `std::out_of_range`.
    std::size_t DecodeIndexOf(std::size_t slot) const;
    const PictureRecord& GetInPresentionOrder(std::size_t slot) const {
        return pictures_[DecodeIndexOf(slot)];
    }

private:
    void OnSequenceHeader(const MPEGSystemStreamParser::SequenceHeader&) override;
    void OnGOPHeader(const MPEGSystemStreamParser::GOPHeader&) override;
    void OnPictureHeader(const MPEGSystemStreamParser::VideoPictureHeader& header) override;
    void OnPictureCodingExtension(const MPEGSystemStreamParser::PictureCodingExtension& extension) override;
    void OnSequenceEnd() override;

    std::uint64_t field_duration_;
    bool progressive_sequence_;
    bool gop_header_seen_ = false;
    bool sequence_header_seen_ = false;
    std::vector<PictureRecord> pictures_;
    std::vector<std::size_t> presentation_order_;
};
