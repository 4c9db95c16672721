#pragma once

#include <cstdint>
#include <memory>

#include "core/media/pcm_coding_mode.h"
#include "core/media/track_type.h"
#include "core/util/clock_ticks.h"
#include "dvd/mux/time/picture_field_counter.h"

class AUIterator;
struct CESTrack;

/// What a NAV pack says of its highlight; the values are those of the HLI_SS field.
enum class HLIKind : std::uint32_t { None, New, Repeat, RepeatButtons };

/// The highlight that a VOBU carries.
struct AUHighlight {
    HLIKind kind = HLIKind::None;
    std::uint32_t data = 0;
    Ticks start = 0;
    Ticks duration = 0;
};

/// The picture properties of an access unit. The defaults are the answers of everything but video.
struct AUPicture : PictureTiming {
    bool gop_start = true;
    bool still = false;                    ///< Its GOP is followed by a gap in the presentation.
    bool sequence_end = false;             ///< A sequence end code follows it.
    std::uint32_t frame_start_offset = 0;  ///< Bytes of headers before the picture start code.
};

/// The access units (pictures, audio frames, subpictures, NAV records) of one stream of one VOB, in decoding
/// order. A planner fills the list once; after that it is only read, through `AUIterator`.
class AUList {
public:
    /// All about one access unit. Its times are relative to the list's time origin.
    struct State {
        Ticks pts = 0;
        Ticks dts = 0;
        Ticks duration = 0;
        std::uint32_t size = 0;
        AUPicture picture;
    };

    virtual ~AUList() = default;

    /// Throws once the list holds more than one unit: lists are large, and copying one is a mistake.
    virtual std::unique_ptr<AUList> Clone() const = 0;
    virtual void Reserve(std::uint32_t /*count*/) {}

    virtual State StateAt(std::uint32_t index) const = 0;
    virtual AUHighlight HighlightAt(std::uint32_t /*index*/) const { return {}; }

    AUIterator Begin() const;
    AUIterator End() const;
    AUIterator At(std::uint32_t index) const;

    TrackType GetType() const { return type_; }
    std::uint32_t GetCount() const { return count_; }
    std::uint64_t GetTotalSize() const { return total_size_; }
    /// The size of every unit, in a list whose kind has only one; otherwise 0.
    std::uint32_t GetFixedSize() const { return fixed_size_; }
    /// Meaningful for linear PCM only.
    const PCMCodingMode& GetPCMCodingMode() const { return pcm_coding_mode_; }

    /// 0 until the multiplexer moves the VOB's first pack to SCR 0.
    Ticks GetTimeOrigin() const { return time_origin_; }
    void SetTimeOrigin(Ticks origin) { time_origin_ = origin; }

    /// The track that the units were read from, if any.
    CESTrack* GetESTrack() const { return es_track_; }
    void SetESTrack(CESTrack* track) { es_track_ = track; }

protected:
    explicit AUList(TrackType type, const PCMCodingMode& mode = PCMCodingMode())
        : type_(type), pcm_coding_mode_(mode) {}
    AUList(const AUList& other);

    void SetFixedSize(std::uint32_t size) { fixed_size_ = size; }

    void CountAU(std::uint32_t size) {
        ++count_;
        total_size_ += size;
    }

private:
    TrackType type_;
    PCMCodingMode pcm_coding_mode_;
    std::uint32_t count_ = 0;
    std::uint32_t fixed_size_ = 0;
    std::uint64_t total_size_ = 0;
    Ticks time_origin_ = 0;
    CESTrack* es_track_ = nullptr;
};
