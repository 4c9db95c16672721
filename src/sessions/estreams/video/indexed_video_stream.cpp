/*
 * Navigates and reads an elementary MPEG video file through an index of its sequence, GOP and
 * picture headers. Parsing the file builds the index, and opening the navigation exposes it as
 * three spans, each ending in a closing unit that marks the end of the data. Times are converted
 * to field numbers and matched to sequences, which are the entry points; file offsets then link a
 * sequence to its pictures. A successful move also sets the origin from which later reads count.
 * The spans depend on the index object, so both are dropped together.
 */
#include "sessions/estreams/video/indexed_video_stream.h"

#include "codecs/mpeg_video/syntax.h"
#include "core/errors/general_messages.h"
#include "core/errors/stream_messages.h"
#include "core/errors/trace.h"
#include "core/util/truncate.h"
#include "model/streams/session/stream_file_editor.h"
#include "mpegparse/index/navigation_creator.h"
#include "mpegparse/index/navigation_processing.h"
#include "mpegparse/key_info.h"
#include "sessions/dvd_base_session.h"
#include "sessions/estreams/reading/media_file.h"
#include "sessions/estreams/stream_measures.h"
#include "sessions/estreams/video/picture_struct.h"
#include "storage/rtstream/file_rt_stream.h"

namespace {

constexpr double kShortestDuration = 0.01;
/// The unit of a sequence header's bit rate, in bytes per second.
constexpr double kBitRateUnit = MpegVideo::kBitRateUnit / 8;

/// The index of the first unit whose `key` is at least `value`; that of the closing unit when there is none.
template <class Unit, class Key>
std::size_t AtOrAfter(std::span<const Unit> units, Key HeaderSortUnit::*key,
                      std::type_identity_t<Key> value) {
    // The closing unit is left out of the search, so a failed search yields its index. With starts
    // at fields 0, 30 and 60 and a closing unit at 90, the value 31 gives index 2 and 61 gives 3.
    // The span must not be empty, or the subtraction wraps.
    const std::span<const Unit> headers = units.first(units.size() - 1);
    return std::ranges::lower_bound(headers, value, {}, key) - headers.begin();
}

template <class Unit>
bool IsClosing(std::span<const Unit> units, std::size_t index) {
    // Written as an addition so that an empty span also counts as being at its end.
    return index + 1 >= units.size();
}

[[noreturn]] void ThrowNoEntryPoint() {
    QK_X::ThrowDVDErr(msg::kNoEntryPointCode, "Unable to locate a valid potential entry point");
}

tKeyRawMPEGInfo ReadKeyInfo(rt_stream& file) {
    try {
        return GetKeyInfoFromElemMPEG(file);
    } catch (const QK_X& error) {
        // Parser errors are given the code for a wrong file type, with their own text kept.
        QK_X::Throw(msg::kInvalidStreamFileType, error.what());
    }
}

}  // namespace

// Describing.

std::uint64_t MPEGVideoStreamAVTree::Size(bool with_overhead) {
    return HasMedia() ? MPEGMotionVideoStream::Size(with_overhead)
                      : SizeAtBitRate(GetStreamInfo().GetBitRate(), Duration());
}

std::uint64_t MPEGVideoStreamAVTree::Size(double from, double to, bool with_overhead) {
    if (IsWholeDuration(from, to, GetStreamInfo().GetDuration())) return Size(with_overhead);
    if (to < from) return 0;
    if (!HasMedia()) return SizeAtBitRate(GetStreamInfo().GetBitRate(), to - from);

    try {
        OpenNavigation();
        // `FindEntryPoint` does not return the closing unit, so a range that reaches the end needs
        // one step more. With starts at 0, 30 and 60 and an end at 90, field 90 finds index 2, and
        // adding 1 takes in the last sequence.
        const std::size_t end = FindEntryPoint(to) + (ToFields(to) >= ToFields(Duration()) ? 1 : 0);
        if (with_overhead) DebugPrintf("Line 21 not yet implemented for AVTree video\n");
        return sequences_[end].offset - sequences_[FindEntryPoint(from)].offset;
    } catch (const QK_X&) {
        return 0;
    }
}

void MPEGVideoStreamAVTree::UpdateStreamInfo(const FileSpec& media) {
    // An open source would still refer to the earlier media file.
    CloseMedia();
    MPEGMotionVideoStream::UpdateStreamInfo(media);
    const ref_ptr<file_rt_stream> file = OpenRawFile();
    const tKeyRawMPEGInfo facts = ReadKeyInfo(*file);

    const Stream::StreamInfoEditor info = GetStreamInfo();
    Stream::KeyRawMPEGInfoToStreamInfo(facts, info);
    // The header check has to start at the first byte, wherever the previous scan stopped.
    file->set_read_pos(0);
    info.SetMissingSeqHdr(!MPEGDecodeUtils::SeqHdrBeforeGOPHdr_Elem(*file));
    // An estimate from size and bit rate, which `ParseMedia` replaces with the indexed duration.
    // At 50 bytes per second for each unit, a rate of 10000 and 5,000,000 bytes give 10 seconds. A
    // rate of 0 gives 0 instead of a division by zero.
    info.SetDuration(facts.bitRate == 0 ? 0 : info.GetSize() / (facts.bitRate * kBitRateUnit));
}

void MPEGVideoStreamAVTree::ParseMedia(const StreamProgress& progress) {
    CloseNavigation();
    try {
        BuildIndex(progress);
    } catch (...) {
        // Discards a partly built index after an error or a cancel, so that later calls do not
        // navigate by it.
        CloseNavigation();
        throw;
    }
    OpenNavigation();

    // The closing unit carries the field and offset where the video ends, so its distance from the
    // first sequence gives the full duration, and the size below.
    const double duration = ToSeconds(sequences_.back().fieldIndex - sequences_.front().fieldIndex);
    if (duration < kShortestDuration)
        QK_X::Throw(msg::kInvalidStreamDuration, "Duration from parsed raw mpeg file is zero");
    GetStreamInfo().SetDuration(duration);

    const std::uint64_t size = sequences_.back().offset - sequences_.front().offset;
    if (size == 0) QK_X::Throw(msg::kInvalidStreamSize, "Size from parsed raw mpeg is zero");
    GetStreamInfo().SetSize(size);
}

void MPEGVideoStreamAVTree::BuildIndex(const StreamProgress& progress) {
    const ref_ptr<file_rt_stream> file = OpenRawFile();
    CMPEGFileParser parser(*file, [&](std::uint64_t done, std::uint64_t total) {
        // An answer other than 0 is a status for the parser, and a missing callback lets it go on.
        return progress && progress(done, total) ? msg::kUserCancel.code : 0;
    });
    CAVTreeNavigationProcessing writer(GetHeaderIndex(), /*include_end_code=*/false);
    if (const std::int32_t status = CNavigationCreator(parser, writer).Create())
        QK_X::ThrowDVDErr(status, "error parsing mpeg file");
    if (index_->Save()) GetSession().MarkDirty();
}

void MPEGVideoStreamAVTree::SaveSession() const {
    if (IsMissing()) return;
    // The index is saved first, so that the session is already marked as changed when the base
    // class saves it.
    if (index_ && index_->Save()) GetSession().MarkDirty();
    MPEGMotionVideoStream::SaveSession();
}

// Opening.

EncoderVideoParamsEditor& MPEGVideoStreamAVTree::GetHeaderIndex() {
    // Created on first use from the containers in the session, and again after `CloseNavigation`
    // has dropped it.
    if (!index_) {
        EnsureSessionLoaded();
        index_ = std::make_unique<EncoderVideoParamsEditor>(GetStreamFile().GetMPVNavContainers());
        index_->SetBaseSpec(GetSessionFolderSpec());
    }
    return *index_;
}

void MPEGVideoStreamAVTree::LoadNavigationData() {
    EncoderVideoParamsEditor& index = GetHeaderIndex();
    field_ticks_ = FieldTicks();
    sequences_ = index.OpenSeqHeaders(false).Units();
    gops_ = index.OpenGOPHeaders(false).Units();
    PicHeaderContainer& pictures = index.OpenPicHeaders(false);
    // Pictures are searched by offset with a binary search, which needs this order. It must be set
    // before the span is taken. Field numbers do not rise steadily in it, since pictures are coded
    // in another order than they are shown.
    pictures.SortBy(HeaderOffsetComparator());
    pictures_ = pictures.Units();

    if (sequences_.empty() || gops_.empty() || pictures_.empty()) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    // Set only once, so that an origin chosen by an earlier move survives a reload of the
    // navigation.
    if (!read_origin_) read_origin_ = sequences_.front().offset;
}

void MPEGVideoStreamAVTree::CloseNavigation() {
    // The spans do not own their units, so they are cleared before the index behind them goes.
    sequences_ = {};
    gops_ = {};
    pictures_ = {};
    index_.reset();
    MPEGMotionVideoStream::CloseNavigation();
}

ref_ptr<file_rt_stream> MPEGVideoStreamAVTree::OpenRawFile() const {
    const FileSpec media = GetMediaFileSpec();
    if (media.Extension() == "avi") ThrowMediaError(msg::kNoRawFileCode, kVideoFileFailure, media.FullPath());
    return OpenMediaFile(media, kVideoFileFailure);
}

void MPEGVideoStreamAVTree::OpenMedia() {
    if (source_) return;
    ThrowIfMissing();
    source_.emplace(GetMediaFileSpec(), OpenRawFile(), kVideoFileFailure);
}

// Navigating.

template <class Unit>
bool MPEGVideoStreamAVTree::MoveTo(std::span<const Unit> units, std::size_t& cursor, std::size_t index) {
    // A refused move leaves both the cursor and the read origin as they were. Picture and sequence
    // moves share that origin, so the latest one decides where `Read` starts.
    if (IsClosing(units, index)) return false;
    cursor = index;
    read_origin_ = units[index].offset;
    return true;
}

bool MPEGVideoStreamAVTree::LocateAU(double time) {
    OpenNavigation();
    // This goes to the first coded picture of the nearest sequence, not to the picture showing at
    // `time`.
    const std::size_t picture =
        FirstPictureOf(FindEntryPoint(time), "Offset of sequence header and pic header offsets should match");
    return MoveTo(pictures_, picture_, picture);
}

bool MPEGVideoStreamAVTree::IncrementAU() {
    OpenNavigation();
    return MoveTo(pictures_, picture_, picture_ + 1);
}

bool MPEGVideoStreamAVTree::DecrementAU() {
    OpenNavigation();
    // The test for 0 is essential: the index would wrap to its largest value, and the addition in
    // `IsClosing` would wrap it back to 0 and let it pass.
    return picture_ > 0 && MoveTo(pictures_, picture_, picture_ - 1);
}

const AUInfo* MPEGVideoStreamAVTree::GetAU() {
    OpenNavigation();
    if (IsClosing(pictures_, picture_)) ThrowNoEntryPoint();
    unit_ = DescribePicture(picture_);
    return &unit_;
}

bool MPEGVideoStreamAVTree::LocatePE(double time, double* pe_time) {
    OpenNavigation();
    // The result can be ignored, as `FindEntryPoint` does not answer with the closing unit.
    MoveTo(sequences_, sequence_, FindEntryPoint(time));
    if (pe_time) *pe_time = GetPE()->startTime;
    return true;
}

bool MPEGVideoStreamAVTree::IncrementPE() {
    OpenNavigation();
    return MoveTo(sequences_, sequence_, sequence_ + 1);
}

bool MPEGVideoStreamAVTree::DecrementPE() {
    OpenNavigation();
    return sequence_ > 0 && MoveTo(sequences_, sequence_, sequence_ - 1);
}

const AUInfo* MPEGVideoStreamAVTree::GetPE() {
    OpenNavigation();
    if (IsClosing(sequences_, sequence_)) ThrowNoEntryPoint();
    const HeaderSortUnit& start = sequences_[sequence_];
    // This unit exists because `sequence_` is not the closing one. For the last sequence it is the
    // closing unit, which supplies the end.
    const HeaderSortUnit& end = sequences_[sequence_ + 1];

    entry_ =
        DescribePicture(FirstPictureOf(sequence_, "Offset of sequence header and pic header should match"));
    // The picture's details stay, while time, duration and size are widened to the whole sequence.
    entry_.startTime = ToSeconds(start.fieldIndex);
    entry_.duration = ToSeconds(end.fieldIndex - start.fieldIndex);
    entry_.size = static_cast<std::uint32_t>(end.offset - start.offset);
    entry_.filePosition = 0;
    entry_.hasHeaders = true;
    return &entry_;
}

double MPEGVideoStreamAVTree::IndexedDuration() const { return ToSeconds(sequences_.back().fieldIndex); }

std::uint32_t MPEGVideoStreamAVTree::ToFields(double time) const {
    // Rounds to the nearest field, so that a time slightly below a boundary still reaches it. With
    // fields of 0.02 s, 0.995 s is 49.75 fields and becomes 50.
    return TruncateTo<std::uint32_t>(time / TicksToSeconds(field_ticks_) + 0.5);
}

// Picks the sequence whose start is nearest, and the earlier one on a tie. With starts at 0, 30
// and 60 and the end at 90, field 44 gives 30, 45 also gives 30, and 46 gives 60. Field 100 lies
// past the end and gives 60. The differences cannot wrap, as `later` starts at or after the field
// and its predecessor before it.
std::size_t MPEGVideoStreamAVTree::FindEntryPoint(double time) const {
    if (IsClosing(sequences_, 0)) ThrowNoEntryPoint();
    const std::uint32_t field = ToFields(time);
    const std::size_t later = AtOrAfter(sequences_, &HeaderSortUnit::fieldIndex, field);
    if (later == 0) return later;
    const bool later_is_nearer =
        !IsClosing(sequences_, later) &&
        sequences_[later].fieldIndex - field < field - sequences_[later - 1].fieldIndex;
    return later_is_nearer ? later : later - 1;
}

std::size_t MPEGVideoStreamAVTree::FirstPictureOf(std::size_t sequence, std::string_view complaint) const {
    const std::uint64_t offset = sequences_[sequence].offset;
    const std::size_t picture = AtOrAfter(pictures_, &HeaderSortUnit::offset, offset);
    // A sequence is a usable entry point only if a picture is indexed at the very same offset; a
    // later picture would belong to data further on.
    if (IsClosing(pictures_, picture) || pictures_[picture].offset != offset)
        QK_X::Throw(msg::kNotValidMPEG, complaint);
    return picture;
}

// `picture` must not be the closing unit, because the size is the distance to the next one.
AUInfo MPEGVideoStreamAVTree::DescribePicture(std::size_t picture) const {
    const PicHeaderContainer::Unit& unit = pictures_[picture];
    const PictureHeader& header = unit.element;
    const std::uint64_t position = unit.offset - sequences_.front().offset;
    const bool has_headers = header.picPosition != 0;
    // By offset, since the first picture coded in an open GOP is shown later than the GOP begins.
    const std::uint64_t gop = gops_[AtOrAfter(gops_, &HeaderSortUnit::offset, unit.offset)].offset;
    // The GOP header is found at or after the start of the picture's data, so the stored offset
    // counts forward from there: a picture at 1000 with the GOP header at 1140 gives 140.
    return {
        .classType = GetStreamClassType(),
        .startTime = ToSeconds(unit.fieldIndex),
        .duration = ToSeconds(header.fieldCount),
        .size = static_cast<std::uint32_t>(pictures_[picture + 1].offset - unit.offset),
        .position = position,
        .filePosition = position,
        .hasHeaders = has_headers,
        .gopHeaderOffset = has_headers ? static_cast<std::uint32_t>(gop - unit.offset) : 0,
        .picPosition = header.picPosition,
        .temporalRef = header.temporalRef,
        .picType = static_cast<std::uint32_t>(header.codingType),
        .picStruct = ToPictureStruct(header.structure),
        .topFieldFirst = header.topFieldFirst,
        .repeatFirstField = header.repeatFirstField,
    };
}

// Reading.

void MPEGVideoStreamAVTree::Read(std::span<std::uint8_t> buffer, std::uint64_t position) {
    OpenMedia();
    // Before any navigation has set an origin, the position counts from the start of the file.
    source_->Read(read_origin_.value_or(0) + position, buffer);
}

double MPEGVideoStreamAVTree::AppendToMultiStream(multi_rt_stream& target, double start, double end) {
    Open();
    const std::uint64_t from = sequences_[FindEntryPoint(start)].offset;
    // An end of 0 stands for the whole rest of the stream.
    const bool reaches_end = end == 0 || end >= Duration();
    source_->AppendTo(target, from, reaches_end ? sequences_.back().offset : EndOfPicturesBefore(end));
    return reaches_end ? Duration() : end;
}

/// Where to cut the file so that every picture shown before `time` is in front of the cut.
std::uint64_t MPEGVideoStreamAVTree::EndOfPicturesBefore(double time) const {
    const std::uint32_t field = ToFields(time);
    // The first sequence that starts at or after the time: with starts at 0, 30 and 60, field 31
    // selects the one at 60. Past the last start it is the closing unit, and the check below then
    // returns the end of the data.
    const HeaderSortUnit& sequence = sequences_[AtOrAfter(sequences_, &HeaderSortUnit::fieldIndex, field)];
    std::size_t picture = AtOrAfter(pictures_, &HeaderSortUnit::offset, sequence.offset);
    if (IsClosing(pictures_, picture)) return sequences_.back().offset;

    // In an open GOP the first coded picture is shown after the B pictures that follow it, so the
    // next picture must carry the sequence's start time. Nothing in this sequence is shown before
    // `time`, and the cut can go in front of its header.
    if (pictures_[picture].fieldIndex != sequence.fieldIndex) {
        if (pictures_[picture + 1].fieldIndex != sequence.fieldIndex)
            QK_X::ThrowDVDErr(msg::kNoEntryPointCode);
        return sequence.offset;
    }
    const auto is_needed = [&](const PicHeaderContainer::Unit& unit) {
        // B pictures are passed whatever their time, so the cut falls in front of a picture of
        // another type or at the closing unit.
        return unit.element.codingType == MPEGSystemStreamParser::PictureCodingType::B ||
               unit.fieldIndex < field;
    };
    while (!IsClosing(pictures_, picture) && is_needed(pictures_[picture])) ++picture;
    return pictures_[picture].offset;
}
