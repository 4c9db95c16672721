#include "platform/ffmpeg/errors.h"

#include <gtest/gtest.h>

namespace {

using platform::media::Describe;
using platform::media::MediaStatus;
namespace ffmpeg = platform::ffmpeg;

// What a callback tells the libraries comes back to the caller as the same status, so that a medium that
// fails to read is not taken for a damaged one.
TEST(LibraryErrors, ACallbacksErrorReadsBackAsItsStatus) {
    const MediaStatus statuses[] = {
        MediaStatus::EndOfStream, MediaStatus::NeedsInput,  MediaStatus::NotRecognised,
        MediaStatus::NoDecoder,   MediaStatus::InvalidData, MediaStatus::ReadFailed,
        MediaStatus::Unsupported, MediaStatus::OutOfMemory, MediaStatus::Failed,
    };
    for (const MediaStatus status : statuses) {
        SCOPED_TRACE(Describe(status));
        const int error = ffmpeg::ErrorOf(status);
        EXPECT_LT(error, 0);
        EXPECT_EQ(ffmpeg::StatusOfError(error), status);
        EXPECT_EQ(ffmpeg::IsDrained(error),
                  status == MediaStatus::EndOfStream || status == MediaStatus::NeedsInput);
    }
}

TEST(LibraryErrors, AResultOfZeroOrMoreIsSuccess) {
    for (const int result : {0, 1, 4096}) {
        EXPECT_EQ(ffmpeg::StatusOfError(result), MediaStatus::Ok);
        EXPECT_FALSE(ffmpeg::IsDrained(result));
    }
    // An error that the libraries name in no way known here.
    EXPECT_EQ(ffmpeg::StatusOfError(-0x7EDCBA98), MediaStatus::Failed);
}

}  // namespace
