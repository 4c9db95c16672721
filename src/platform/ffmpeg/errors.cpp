#include "platform/ffmpeg/errors.h"

#include <cerrno>

extern "C" {
#include <libavutil/error.h>
}

namespace platform::ffmpeg {
namespace {

using media::MediaStatus;

struct ErrorMeaning {
    int error;
    MediaStatus status;
};

// Where several errors mean one status, the first is what our callbacks give for it: an offset outside the
// input is invalid, and a size that the input does not know is no operation it has.
constexpr ErrorMeaning kMeanings[] = {
    {AVERROR_EOF, MediaStatus::EndOfStream},        {AVERROR(EAGAIN), MediaStatus::NeedsInput},
    {AVERROR(ENOMEM), MediaStatus::OutOfMemory},    {AVERROR(EIO), MediaStatus::ReadFailed},
    {AVERROR(EINVAL), MediaStatus::InvalidData},    {AVERROR_INVALIDDATA, MediaStatus::InvalidData},
    {AVERROR_BUG, MediaStatus::InvalidData},        {AVERROR_DECODER_NOT_FOUND, MediaStatus::NoDecoder},
    {AVERROR_PATCHWELCOME, MediaStatus::NoDecoder}, {AVERROR_DEMUXER_NOT_FOUND, MediaStatus::NotRecognised},
    {AVERROR(ENOSYS), MediaStatus::Unsupported},    {AVERROR(EPERM), MediaStatus::Unsupported},
};

}  // namespace

MediaStatus StatusOfError(int result) {
    if (result >= 0) return MediaStatus::Ok;
    for (const ErrorMeaning& meaning : kMeanings) {
        if (meaning.error == result) return meaning.status;
    }
    return MediaStatus::Failed;
}

int ErrorOf(MediaStatus status) {
    for (const ErrorMeaning& meaning : kMeanings) {
        if (meaning.status == status) return meaning.error;
    }
    return AVERROR_UNKNOWN;
}

bool IsDrained(int result) { return result == AVERROR(EAGAIN) || result == AVERROR_EOF; }

}  // namespace platform::ffmpeg
