#include "mpegparse/map/video_record.h"

#include <algorithm>
#include <utility>

#include "core/errors/mpeg_status.h"
#include "mpegparse/map/video_timing.h"

using MPEGSystemStreamParser::Base;
using Stream::eEntryType;

namespace {

/// How much of a header an entry keeps, the start code included.
constexpr std::size_t CapturedSize(std::uint8_t code) {
    switch (code) {
        case start_code::kPicture: return 10;
        case start_code::kUserData: return 128;
        case start_code::kSequenceHeader: return 140;  // With both quantiser matrices.
        case start_code::kExtension: return 16384;
        case start_code::kSequenceEnd: return 4;
        case start_code::kGroup: return 8;
        default: return 0;
    }
}

}  // namespace

Base* VideoRecord::BeginPayload(std::optional<std::uint64_t> pts) {
    if (payloads_.front().offset != BytesOffered()) std::shift_right(payloads_.begin(), payloads_.end(), 1);
    payloads_.front() = {BytesOffered(), multiplex_.PackPosition()};
    if (pts) time_stamp_ = {BytesOffered(), *pts};
    return this;
}

void VideoRecord::OnVOBUWithoutVideo() {
    OpenEntry(multiplex_.StartAccessPoint(eEntryType::NavPack, multiplex_.PackPosition()), Position());
    awaiting_gop_header_ = false;
    awaiting_picture_ = false;
}

Base* VideoRecord::GetHeaderSink(std::uint8_t code) {
    if (code == start_code::kSequenceHeader || code == start_code::kGroup)
        sync_points_.push_back({Position(), StartCodePosition()});

    // Nothing can be decoded between the end of a sequence and the next sequence header.
    if (last_code_ == start_code::kSequenceEnd && code != start_code::kSequenceHeader) {
        if (code == start_code::kPicture) TakeTimeStamp();
        return nullptr;
    }
    if (std::exchange(last_code_, code) == start_code::kSequenceHeader)
        is_mpeg2_ = code == start_code::kExtension;

    if (start_code::IsSlice(code)) {
        CheckSliceOrder(code);
        return nullptr;
    }
    switch (code) {
        case start_code::kSequenceHeader: OnSequenceHeaderCode(); break;
        case start_code::kGroup: OnGroupCode(); break;
        case start_code::kPicture: OnPictureCode(); break;
        case start_code::kSequenceEnd: entry_.SetPictureStart(picture_count_++, OffsetInEntry()); break;
    }
    headers_.SetLimit(headers_.Captured().size() + CapturedSize(code));
    return &headers_;
}

void VideoRecord::OnSequenceHeaderCode() {
    StartGOP(eEntryType::SequenceHeader);
    awaiting_gop_header_ = true;
    ++sequence_header_count_;
}

void VideoRecord::OnGroupCode() {
    if (!std::exchange(awaiting_gop_header_, false)) StartGOP(eEntryType::GOPHeader);
    entry_.SetGOPHeaderOffset(OffsetInEntry());
    ++gop_header_count_;
}

void VideoRecord::OnPictureCode() {
    awaiting_picture_ = false;
    entry_.SetPictureStart(picture_count_, OffsetInEntry());
    if (const auto pts = TakeTimeStamp(); pts && entry_.GetPTS() == Stream::MPEGMapEditor::kUnknown) {
        entry_.SetPTS(multiplex_.Rebased(*pts));
        entry_.SetPTSPictureNumber(picture_count_);
    }
    ++picture_count_;
}

/// In MPEG-2 every row of macroblocks starts a slice, so a missing row shows that data was lost. An MPEG-1
/// slice may span rows.
void VideoRecord::CheckSliceOrder(std::uint8_t code) {
    const std::uint8_t last = std::exchange(last_slice_code_, code);
    if (is_mpeg2_ && code != start_code::kFirstSlice && code != last && code != last + 1)
        QK_X::ThrowDVDErr(mpeg_status::kMalformed);
}

/// From where in the input the current start code can be read whole.
std::uint64_t VideoRecord::StartCodePosition() const {
    if (multiplex_.Mode() == Stream::eMPEGStreamType::Elementary)
        return multiplex_.PackPosition() + Position();
    return std::ranges::find_if(payloads_, [&](const Place& start) { return start.offset <= Position(); })
        ->pack;
}

std::optional<std::uint64_t> VideoRecord::TakeTimeStamp() {
    if (!time_stamp_ || time_stamp_->offset > Position()) return std::nullopt;
    return std::exchange(time_stamp_, std::nullopt)->pts;
}

// Every sequence and every GOP has a picture. Headers without one could only be timed as the last entry, and
// refusing them at once keeps a file of nothing but headers from taking an entry for every few bytes.
void VideoRecord::StartGOP(eEntryType type) {
    if (std::exchange(awaiting_picture_, true)) QK_X::ThrowDVDErr(mpeg_status::kIncompleteGOP);
    const AccessPoint point = multiplex_.StartAccessPoint(type, StartCodePosition());
    OpenEntry(point, Position());

    while (sync_points_.front().pack < point.position) sync_points_.pop_front();
    entry_.SetSequenceHeaderOffset(static_cast<std::uint32_t>(Position() - sync_points_.front().offset));
}

void VideoRecord::OpenEntry(AccessPoint point, std::uint64_t offset) {
    if (HasEntries()) CloseEntry(offset);
    entry_ = multiplex_.AppendEntry(map_, point);
    entry_start_ = offset;
    picture_count_ = 0;
}

void VideoRecord::CloseEntry(std::uint64_t offset) {
    entry_.SetGOPEnd(static_cast<std::uint32_t>(offset - entry_start_));
    entry_.SetHeaderData(headers_.Captured());
    headers_.Captured().clear();
    headers_.SetLimit(0);
}

void VideoRecord::FinishStream(const FinishOptions& options) {
    FinishOnce();
    CloseEntry(BytesOffered());
    FinishVideoStream(stream_file_, options);
    info_.SetMissingSeqHdr(gop_header_count_ != sequence_header_count_);
}
