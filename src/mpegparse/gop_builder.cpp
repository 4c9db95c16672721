/*
 * Collects a record for each picture header, then works out display order and times once the GOP
 * is complete. The header callbacks fill the records in decode order, with flags carrying what
 * came before a picture over to its record. ComputePTSs runs the Reorderer over them, which also
 * rewrites temporal references, and then assigns times. Look-ups by display slot depend on the
 * order that ComputePTSs leaves behind.
 */
#include "mpegparse/gop_builder.h"

#include <cinttypes>
#include <utility>

#include "core/errors/trace.h"
#include "core/util/clock_ticks.h"

using namespace MPEGSystemStreamParser;

namespace {

/// How the diagnostics name the two pictures of a reference.
struct ReferenceLabels {
    const char* first;
    const char* second;
};
constexpr ReferenceLabels kInnerReference = {"I or P Fld1Frame ", "I or P Fld2"};
constexpr ReferenceLabels kFinalReference = {"Final Ref Frame or field 1 ", "Final Ref field 2"};
constexpr const char* kBPicture = "B ";

/// Reorders as a decoder does: a reference is held until the next one arrives, a B picture is shown at once.
class Reorderer {
public:
    Reorderer(std::span<PictureRecord> pictures, std::uint64_t pts) : pictures_(pictures), pts_(pts) {}

    /// The decode indexes in presentation order.
    std::vector<std::size_t> Run() && {
        // Decoding I P B B gives the display order 0, 2, 3, 1. The P stays held while both B
        // pictures are shown, and the temporal references in decode order become 0, 3, 1, 2.
        for (std::size_t index = 0; index < pictures_.size(); ++index) {
            if (!pictures_[index].IsReference()) {
                ShowB(index);
                continue;
            }
            // The earlier reference must be shown before the new one takes its place, as only one
            // is held.
            ShowHeldReference(kInnerReference);
            held_ = index;
            if (pictures_[index].IsFrame()) continue;
            // A reference field must be followed directly by another field. The index moves onto
            // that field, so the loop does not treat it as a picture of its own; it is shown later
            // as the one after the held index.
            if (++index == pictures_.size() || pictures_[index].IsFrame())
                throw GOPBuilder::IncompleteGOPErr();
        }
        ShowHeldReference(kFinalReference);
        return std::move(order_);
    }

private:
    void ShowB(std::size_t index) {
        Show(index, kBPicture);
        // The two fields of a B picture share one temporal reference: the first sets the flag and
        // leaves the number alone, the second clears it and advances the number. A B frame
        // advances it at once.
        awaiting_second_field_ = !pictures_[index].IsFrame() && !awaiting_second_field_;
        if (!awaiting_second_field_) ++next_reference_;
    }

    void ShowHeldReference(const ReferenceLabels& labels) {
        if (!held_) return;
        Show(*held_, labels.first);
        if (!pictures_[*held_].IsFrame()) Show(*held_ + 1, labels.second);
        awaiting_second_field_ = false;
        ++next_reference_;
    }

    void Show(std::size_t index, const char* label) {
        order_.push_back(index);
        const std::uint32_t was = std::exchange(pictures_[index].temporal_reference, next_reference_);
        if (was == next_reference_) return;
        DebugPrintf("ComputePTSs %s- Fixing temp ref - was %u, changed to %u Time27M pts = %" PRIu64
                    " seconds %" PRIu64 "\n",
                    label, was, next_reference_, pts_, pts_ / kTicksPerSecond);
    }

    std::span<PictureRecord> pictures_;
    std::uint64_t pts_;
    std::vector<std::size_t> order_;
    std::optional<std::size_t> held_;
    std::uint32_t next_reference_ = 0;
    bool awaiting_second_field_ = false;
};

}  // namespace

std::uint64_t GOPBuilder::ComputePTSs(std::uint64_t pts, std::int32_t picture_index) {
    if (pictures_.empty() || picture_index < kFirstShown || picture_index >= std::ssize(pictures_)) {
        throw IncompleteGOPErr();
    }
    // Nothing is timed until the order is known. If the reordering throws, the previous
    // presentation order stays, though some temporal references may already have been rewritten.
    presentation_order_ = Reorderer(pictures_, pts).Run();

    std::uint64_t duration = 0;
    for (std::size_t index : presentation_order_) {
        pictures_[index].pts = duration;
        duration += pictures_[index].duration;
    }
    // Times so far count from zero, so the chosen picture's own time is taken off. With three
    // frames of 900900 ticks, if the chosen one is shown last and gets 2702700, the start is
    // 2702700 - 1801800 = 900900 and the returned end is 3603600.
    const std::uint64_t start = picture_index == kFirstShown ? pts : pts - pictures_[picture_index].pts;
    for (PictureRecord& picture : pictures_) picture.pts += start;
    return start + duration;
}

std::size_t GOPBuilder::DecodeIndexOf(std::size_t slot) const {
    // Before ComputePTSs has succeeded the order is empty, so slot 0 throws as well.
    if (slot >= presentation_order_.size())
        throw std::out_of_range("GOPBuilder::GetInPresentionOrder -- no such picture.");
    return presentation_order_[slot];
}

void GOPBuilder::OnSequenceHeader(const SequenceHeader&) { sequence_header_seen_ = true; }

void GOPBuilder::OnGOPHeader(const GOPHeader&) { gop_header_seen_ = true; }

void GOPBuilder::OnPictureHeader(const VideoPictureHeader& header) {
    // Two fields is the duration of a plain frame and stands unless a coding extension changes it.
    // The exchanges clear the flags, so a header is credited only to the first picture after it.
    pictures_.push_back({
        .duration = 2 * field_duration_,
        .temporal_reference = header.temporal_reference,
        .picture_coding_type = header.picture_coding_type,
        .after_gop_header = std::exchange(gop_header_seen_, false),
        .after_sequence_header = std::exchange(sequence_header_seen_, false),
    });
}

void GOPBuilder::OnPictureCodingExtension(const PictureCodingExtension& extension) {
    if (pictures_.empty()) return;
    PictureRecord& picture = pictures_.back();
    picture.top_field_first = extension.top_field_first;
    picture.repeat_first_field = extension.repeat_first_field;
    // A reserved structure leaves the record as a frame with its default duration.
    if (extension.picture_structure != PictureStructure::Reserved) {
        picture.structure = extension.picture_structure;
        picture.duration = DisplayedFields(extension, progressive_sequence_) * field_duration_;
    }
}

void GOPBuilder::OnSequenceEnd() {
    if (!pictures_.empty()) pictures_.back().followed_by_sequence_end = true;
}
