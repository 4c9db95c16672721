/*
 * Encodes a blank picture as an MPEG still and checks the start of the stream, the progress
 * reports and the errors. The fixture supplies a temporary output file and a 720 by 480 picture,
 * and a small callback records progress and can cancel.
 */
#include "codecs/video_encoder/still_encoder.h"

#include <gmock/gmock.h>

#include "core/errors/encoder_messages.h"
#include "core/errors/general_messages.h"
#include "pixmap/win_pixmap.h"
#include "storage/files/file_spec.h"
#include "support/errors.h"
#include "support/files.h"

namespace {

struct Progress {
    static std::int32_t Report(std::int64_t done, std::int64_t, void* user_data) {
        // The callback is static, so its state arrives through the user pointer. A result other
        // than 0 asks the encoder to stop.
        auto& progress = *static_cast<Progress*>(user_data);
        progress.seen.push_back(done);
        return done == progress.cancel_at;
    }

    std::int64_t cancel_at = 0;
    std::vector<std::int64_t> seen{};
};

class StillEncoder : public testing::Test {
protected:
    // With a file already in place, its absence after a failure shows that the encoder removed it,
    // not merely that none was written.
    StillEncoder() { test::WriteFile(output_.FullPath(), "an earlier still"); }

    test::CapturedDiagnostics quiet_;
    test::TempDir folder_;
    FileSpec output_{folder_ / "still.mpg"};
    WinPIPixmap picture_{720, 480, 32};
};

TEST_F(StillEncoder, TranslatesItsSettingsAndReportsProgress) {
    MPEGStillEncoder encoder;
    encoder.width = 352;
    encoder.SetVideoMode(MPEGStillEncoder::k625Lines);
    encoder.format = MPEGStillEncoder::kMpeg1;
    encoder.aspect = MPEGStillEncoder::k4By3Pels625;

    // 100 is the last report, when the still is finished. Cancelling there has no effect: nothing
    // is thrown and the file stays.
    Progress too_late{.cancel_at = 100};
    encoder.Encode(output_, picture_, Progress::Report, &too_late);
    EXPECT_EQ(too_late.seen, (std::vector<std::int64_t>{10, 30, 100}));
    test::Bytes stream = test::ReadFile(output_.FullPath());
    stream.resize(10);
    EXPECT_EQ(stream, test::FromHex("000001B3 160120 83 0C35"));
}

TEST_F(StillEncoder, CancellingLeavesNoFile) {
    Progress progress{.cancel_at = 30};
    EXPECT_QK_X(MPEGStillEncoder().Encode(output_, picture_, Progress::Report, &progress), msg::kUserCancel);
    EXPECT_FALSE(output_.Exists());
}

TEST_F(StillEncoder, RefusesWhatCannotBeEncoded) {
    // Settings that are invalid in themselves give the parameter error, while the last two cases
    // end in the general code -1. Height 576 is a valid setting but exceeds the 480 lines of the
    // picture.
    const std::pair<MPEGStillEncoder, std::int32_t> cases[] = {
        {{.videoMode = 0}, msg::kBadEncodeParameters.code},
        {{.aspect = 3}, msg::kBadEncodeParameters.code},
        {{.format = 2}, msg::kBadEncodeParameters.code},
        {{.width = 640}, msg::kBadEncodeParameters.code},
        {{.quality = 32}, -1},
        {{.videoMode = MPEGStillEncoder::k625Lines, .height = 576}, -1},
    };
    for (const auto& refusal : cases) {
        EXPECT_QK_X(refusal.first.Encode(output_, picture_), refusal.second);
        EXPECT_FALSE(output_.Exists());
    }
}

TEST_F(StillEncoder, SaysWhyTheEncoderFailed) {
    struct Failure {
        MPEGStillEncoder encoder;
        FileSpec output;
        std::string reason;
    };
    const Failure cases[] = {
        {{.videoMode = MPEGStillEncoder::k625Lines, .height = 576},
         output_,
         "Error encoding still. Picture is smaller than the size to encode."},
        {{},
         FileSpec(folder_ / "gone/still.mpg"),
         "Error encoding still. Couldn't create file for MPEG video.: " + (folder_ / "gone/still.mpg") +
             ": No such file or directory"},
    };
    for (const Failure& failure : cases) {
        try {
            failure.encoder.Encode(failure.output, picture_);
            ADD_FAILURE() << failure.reason;
        } catch (const QK_X& error) {
            // The reason needs only to be part of the message, which may hold more text around it.
            EXPECT_THAT(error.what(), testing::HasSubstr(failure.reason));
        }
    }
}

}  // namespace
