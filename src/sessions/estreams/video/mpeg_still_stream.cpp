/*
 * Imports an MPEG file that holds a single I-frame and presents it as a stream with one access
 * unit at time 0. `UpdateStreamInfo` checks the file and stores the picture's facts in the
 * session. `GetAU` rebuilds the unit from those stored facts, so describing or locating the still
 * does not read the picture again. `Read` does need the file, and opens it on first use.
 */
#include "sessions/estreams/video/mpeg_still_stream.h"

#include <array>
#include <cmath>
#include <utility>

#include "core/errors/session_messages.h"
#include "core/errors/stream_messages.h"
#include "core/media/start_code.h"
#include "model/streams/session/source_timecode_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "mpegparse/key_info.h"
#include "schema/stream/still_params.h"
#include "sessions/dvd_base_session.h"
#include "sessions/estreams/reading/media_file.h"
#include "sessions/estreams/video/picture_struct.h"
#include "storage/rtstream/file_rt_stream.h"

using MPEGSystemStreamParser::PictureCodingType;

namespace {

/// A decoder's video buffer, which no picture can exceed.
constexpr std::uint64_t kLargestStill = 224 * 1024;
/// In seconds: half a field.
constexpr double kTimeTolerance = 0.008338;
constexpr std::string_view kStillFileFailure = "MPEGStillStream::OpenMeat Open error";

tKeyRawMPEGInfo ReadStillFacts(const FileSpec& media) {
    const tKeyRawMPEGInfo facts = GetKeyInfoFromMPEGFile(media.FullPath());
    if (!facts.singlePicture)
        QK_X::ThrowDVDErr(msg::kNotAStillCode, "Import of a video as a still is not allowed");
    if (facts.firstPicture.header.picture_coding_type != PictureCodingType::I)
        QK_X::ThrowDVDErr(msg::kNotAStillCode, "Import of a still must be an I-frame");
    return facts;
}

}  // namespace

// A query that can write: when no duration is stored, it stores one frame, two fields, and saves
// the session. An unknown field duration gives 0, which is not stored, so a later call tries
// again.
double MPEGStillStream::Duration() {
    if (const double stored = MPEGVideoStream::Duration(); stored != 0) return stored;
    const double frame = 2 * GetFieldDuration();
    if (frame != 0) {
        SetDuration(frame);
        SaveSession();
    }
    return frame;
}

// Without media the answer is the upper bound, 229376 bytes, so that space planned for the still
// will hold whatever is encoded.
std::uint64_t MPEGStillStream::Size(bool) { return HasMedia() ? GetStreamInfo().GetSize() : kLargestStill; }

void MPEGStillStream::SetDataSize(std::uint32_t size) {
    EnsureSessionLoaded();
    GetStreamInfo().SetSize(size);
}

void MPEGStillStream::CopyParamsTo(const Stream::StreamFileEditor& stream_file) const {
    stream_file.GetStillParams().Clear();
    GetStreamFile().GetStillParams().Clear();
}

void MPEGStillStream::UpdateStreamInfo(const FileSpec& media) {
    // `OpenMedia` returns at once while a source is held, so one left open would go on serving the
    // previous file.
    CloseMedia();
    MPEGVideoStream::UpdateStreamInfo(media);
    try {
        const tKeyRawMPEGInfo facts = ReadStillFacts(media);
        // The timecode of the picture that the file holds now; a still encoded again has no earlier one.
        GetStreamInfo().GetSourceTimecodes().Clear();
        Stream::KeyRawMPEGInfoToStreamInfo(facts, GetStreamInfo());
        SetPictureInfo(facts.firstPicture);
    } catch (...) {
        // A refused file is detached before the error goes on, so the stream does not keep media
        // whose facts were not fully stored.
        SetFile(FileSpec());
        throw;
    }
}

void MPEGStillStream::SetPictureInfo(const PictureInfo& picture) {
    const Stream::StreamInfoEditor info = GetStreamInfo();
    // Comes first because it can throw, and then none of the fields below has been changed. It
    // measures the file set on the stream, which must therefore be the one the picture was read
    // from. Its limit on the size also keeps the position below within 32 bits.
    info.SetAUInfoSize(GetStillFileSize());
    // A picture that repeats its first field counts three fields, about 0.05 s at 59.94 fields a
    // second.
    info.SetDuration(picture.header.field_count * GetFieldDuration());
    info.SetpicPosition(static_cast<std::uint32_t>(picture.header.position));
    info.SettemporalRef(picture.header.temporal_reference);
    info.SetpicStruct(ToPictureStruct(picture.coding_extension.picture_structure));
    info.SettopFieldFirst(picture.coding_extension.top_field_first);
    info.SetrepeatFirstField(picture.coding_extension.repeat_first_field);
    info.SetAssetModDate(AssetModDate());
    GetSession().MarkDirty();
}

std::uint32_t MPEGStillStream::GetStillFileSize() const {
    const auto file = OpenMediaFile(GetMediaFileSpec(), kStillFileFailure);
    const auto [size, status] = file->get_file_size();
    if (status != 0) QK_X::ThrowDVDErr(status, " error getting eof after encode");
    // Refuses a negative size as well as one above 4294967295, since the session keeps it in 32
    // bits.
    if (!std::in_range<std::uint32_t>(size)) QK_X::Throw(msg::kInvalidStreamSize, GetFilePath());

    std::array<std::uint8_t, start_code::kSize> last{};
    // For a file of 50000 bytes this reads from 49996.
    if (const rt_stream::transfer done = file->read_at(size - std::ssize(last), last); !done.ok())
        QK_X::ThrowDVDErr(done.status, " error attempting to read seq end code");
    // `GetAU` sets `secondMarker` for every still, which holds only if the sequence end code
    // really closes the file.
    if (!start_code::Begins(last, start_code::kSequenceEnd))
        QK_X::ThrowDVDErr(msg::kNotAStillCode, "no sequence end code in last four bytes of still");
    return static_cast<std::uint32_t>(size);
}

void MPEGStillStream::AppendMediaFiles(std::list<std::string>& paths) const {
    // The still's own file is listed if it is available, the thumbnail whenever one is named.
    if (FileIsAvailable()) paths.push_back(GetFilePath());
    if (!IsThumbFileEmpty()) paths.push_back(GetThumbFile().FullPath());
}

void MPEGStillStream::OpenMedia() {
    if (source_) return;
    ThrowIfMissing();
    const FileSpec media = GetMediaFileSpec();
    source_.emplace(media, OpenMediaFile(media, kStillFileFailure), kStillFileFailure);
}

// A time of 0.005 finds the picture and 0.017 does not; a slightly negative time is accepted too.
// An empty unit throws whatever the time. The call to `GetAU` also refreshes `unit_`, which
// `LocatePE` reads afterwards.
bool MPEGStillStream::LocateAU(double time) {
    if (GetAU()->size == 0) QK_X::Throw(msg::kStreamNotEncoded);
    return std::abs(time) <= kTimeTolerance;
}

// The pointer leads to `unit_`, which the next call overwrites, so a caller that needs the old
// values must copy them.
const AUInfo* MPEGStillStream::GetAU() {
    OpenNavigation();
    const double duration = Duration();
    const Stream::StreamInfoEditor info = GetStreamInfo();
    unit_ = {
        .classType = Stream::eStreamClassStillMPEG,
        .duration = duration,
        .size = info.GetAUInfoSize(),
        .hasHeaders = true,
        .secondMarker = true,
        .picPosition = info.GetpicPosition(),
        .temporalRef = info.GettemporalRef(),
        .picType = static_cast<std::uint32_t>(PictureCodingType::I),
        .picStruct = info.GetpicStruct(),
        .topFieldFirst = info.GettopFieldFirst() != 0,
        .repeatFirstField = info.GetrepeatFirstField() != 0,
    };
    return &unit_;
}

bool MPEGStillStream::LocatePE(double time, double* pe_time) {
    // On a miss `pe_time` is left as it was.
    if (!LocateAU(time)) return false;
    if (pe_time) *pe_time = unit_.startTime;
    return true;
}

void MPEGStillStream::Read(std::span<std::uint8_t> buffer, std::uint64_t position) {
    OpenMedia();
    // The still is the whole file, so the position needs no offset.
    source_->Read(position, buffer);
}
