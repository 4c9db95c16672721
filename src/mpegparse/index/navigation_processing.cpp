/*
 * Builds the tables of sequence headers, GOP headers and pictures from headers that arrive in
 * stream order, with state_ refusing the wrong orders. Pictures wait in pending_ until the next
 * header or the end code closes their GOP, and then enter the table in display order. Each unit
 * carries a byte offset and the number of fields shown before it, so pending pictures have to be
 * flushed before a header is added.
 */
#include "mpegparse/index/navigation_processing.h"

#include "core/errors/header_index_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/trace.h"
#include "core/media/start_code.h"
#include "mpegparse/index/encoder_video_params_editor.h"

namespace {

// Stops at the first unit in front of `offset`, so it relies on units whose offsets ascend.
template <typename Container>
void RemoveFrom(std::uint64_t offset, Container& table) {
    while (!table.Units().empty() && table.Units().back().offset >= offset) table.RemoveLast();
}

}  // namespace

CAVTreeNavigationProcessing::CAVTreeNavigationProcessing(EncoderVideoParamsEditor& index,
                                                         bool include_end_code)
    : sequences_(index.GetSeqHeaders(true)),
      gops_(index.GetGOPHeaders(true)),
      pictures_(index.GetPicHeaders(true)),
      include_end_code_(include_end_code) {}

void CAVTreeNavigationProcessing::OnSequenceHeader(const SequenceHeaderInfo& header) {
    FlushPictures();
    access_point_ = header.position;
    sequences_.Add({}, {access_point_, fields_});
    state_ = State::AfterSequenceHeader;
}

void CAVTreeNavigationProcessing::OnGOPHeader(const GOPHeaderInfo& header) {
    if (state_ == State::Start) QK_X::Throw(msg::kSequenceHeaderNotFirst);
    FlushPictures();
    const std::uint64_t offset = header.position;
    gops_.Add(header.closed_gop, {offset, fields_});
    // A GOP header behind a sequence header keeps that header's position, so the access point
    // takes in both.
    if (state_ == State::AfterPicture) access_point_ = offset;
    state_ = State::AfterGOPHeader;
}

void CAVTreeNavigationProcessing::OnPicture(const PictureInfo& picture) {
    if (state_ == State::Start || state_ == State::AfterSequenceHeader)
        QK_X::Throw(msg::kPictureBeforeGOPHeader);

    const std::uint64_t position = picture.header.position;
    // The first picture of a GOP is entered from its access point: with a sequence header at 1000
    // and the picture at 1158, the offset is 1000 and picPosition 158. A later picture has its own
    // position and picPosition 0.
    const std::uint64_t offset = state_ == State::AfterGOPHeader ? access_point_ : position;
    const PictureHeader header{
        .picPosition = static_cast<std::uint16_t>(position - offset),
        .temporalRef = static_cast<std::uint16_t>(picture.header.temporal_reference),
        .fieldCount = picture.header.field_count,
        .codingType = picture.header.picture_coding_type,
        .structure = picture.coding_extension.picture_structure,
        .topFieldFirst = picture.coding_extension.top_field_first,
        .repeatFirstField = picture.coding_extension.repeat_first_field,
        .progressiveFrame = picture.coding_extension.progressive_frame,
    };
    pending_.push_back({offset, header});
    state_ = State::AfterPicture;
}

void CAVTreeNavigationProcessing::OnSequenceEnd(std::uint64_t offset) {
    if (state_ != State::AfterPicture) QK_X::Throw(msg::kSequenceEndWithoutPicture);
    FlushPictures();
    Complete(include_end_code_ ? offset + start_code::kSize : offset);
}

void CAVTreeNavigationProcessing::Finish(std::uint64_t) {
    if (state_ == State::Start || state_ == State::Finished) return;
    DebugPrintf("Warning no seq end code found before end of stream.  Trimming back to last complete GOP.\n");
    // Pictures need no trimming: those of the last GOP are still in pending_ and not yet counted
    // in fields_. A stream of one GOP therefore has 0 fields here, and Complete throws.
    RemoveFrom(access_point_, sequences_);
    RemoveFrom(access_point_, gops_);
    Complete(access_point_);
}

/// The two fields of a frame share a temporal reference, and keep their coded order.
void CAVTreeNavigationProcessing::FlushPictures() {
    // Coded order 2, 0, 1 becomes 0, 1, 2, so that at two fields each the pictures start at fields
    // 0, 2 and 4. Temporal references start again with each GOP, which is why one GOP is sorted at
    // a time.
    std::ranges::stable_sort(pending_, {},
                             [](const PendingPicture& picture) { return picture.header.temporalRef; });
    for (const auto& [offset, header] : pending_) {
        pictures_.Add(header, {offset, fields_});
        fields_ += header.fieldCount;
    }
    pending_.clear();
}

void CAVTreeNavigationProcessing::Complete(std::uint64_t end) {
    if (fields_ == 0) QK_X::Throw(msg::kNoValidPictures);
    sequences_.CompleteEdits({end, fields_});
    gops_.CompleteEdits({end, fields_});
    pictures_.CompleteEdits({end, fields_});
    state_ = State::Finished;
}
