/*
 * Walks a video stream from start code to start code and hands each sequence, GOP and picture
 * header to a writer. Create first seeks a sequence header and then runs Scan, which repeats
 * TakeNextStartCode until the count is used up or the walk ends. What the reader or the writer
 * throws on the way comes back as a status.
 */
#include "mpegparse/index/navigation_creator.h"

#include "core/errors/mpeg_status.h"
#include "core/errors/qk_x.h"
#include "core/errors/throw_if_error.h"
#include "core/media/start_code.h"
#include "mpegparse/index/navigation_processing.h"

namespace {

template <typename Work>
std::int32_t StatusOf(Work work) {
    try {
        return work();
    } catch (const QK_X& error) {
        // An error of value 0 would read as success.
        return error.GetValue() != 0 ? error.GetValue() : mpeg_status::kScanFailed;
    } catch (...) {
        return mpeg_status::kScanFailed;
    }
}

}  // namespace

std::int32_t CNavigationCreator::Create(std::int32_t count) {
    if (count == 0) return 0;
    const std::int32_t status = StatusOf([&] { return reader_.SeekStartCode(start_code::kSequenceHeader); });
    return status != 0 ? status : Scan(count);
}

std::int32_t CNavigationCreator::Scan(std::int32_t count) {
    return StatusOf([&] {
        // A negative count moves away from 0, so the end of the walk stops it; 64 bits leave it
        // room to run.
        for (std::int64_t left = count; left != 0 && TakeNextStartCode(); --left) continue;
        return 0;
    });
}

bool CNavigationCreator::TakeNextStartCode() {
    const std::optional<std::uint8_t> code = reader_.NextStartCode();
    ThrowIfDVDErr(reader_.ReportProgress());
    if (!code) {
        // A walk that its count stops calls neither Finish nor OnSequenceEnd.
        writer_.Finish(reader_.GetPosition());
        return false;
    }
    switch (*code) {
        case start_code::kSequenceHeader:
            writer_.OnSequenceHeader(RequireHeader(reader_.ParseSequenceHeader()));
            break;
        case start_code::kGroup: writer_.OnGOPHeader(RequireHeader(reader_.ParseGOPHeader())); break;
        case start_code::kPicture: writer_.OnPicture(RequireHeader(reader_.ParsePicture())); break;
        case start_code::kFirstSlice: reader_.SkipSliceStart(); break;
        case start_code::kSequenceEnd: writer_.OnSequenceEnd(reader_.GetPosition()); return false;
        default: reader_.Skip(start_code::kSize);
    }
    return true;
}
