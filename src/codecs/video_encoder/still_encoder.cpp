/*
 * Checks the stored settings, passes them to a frame encoder and has it write one still to a file.
 * The settings are plain integers, so each is translated to the encoder's own type, and an unknown
 * number throws. `Encode` removes the old file, makes and configures the encoder, and then
 * encodes, reporting progress between these steps. An exception on the way, a cancel included,
 * removes the partial file and goes on to the caller.
 */
#include "codecs/video_encoder/still_encoder.h"

#include "codecs/video_encoder/frame_encoder.h"
#include "core/errors/encoder_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/frame_sizes.h"
#include "storage/files/file_spec.h"
#include "storage/fs/base/base_common.h"

namespace {

// Progress out of `kAllDone`. The encoding itself is a single step, so the count goes from 30
// straight to 100.
constexpr std::int64_t kEncoderMade = 10;
constexpr std::int64_t kEncoderConfigured = 30;
constexpr std::int64_t kAllDone = 100;

M2VFrameEncoder::Mode EncoderMode(std::int32_t video_mode) {
    switch (video_mode) {
        case MPEGStillEncoder::k625Lines: return M2VFrameEncoder::Mode::Lines625;
        case MPEGStillEncoder::k525Lines: return M2VFrameEncoder::Mode::Lines525;
        default: QK_X::Throw(msg::kBadEncodeParameters, "incorrect video mode");
    }
}

M2VFrameEncoder::Aspect EncoderAspect(std::int32_t aspect) {
    switch (aspect) {
        case MPEGStillEncoder::k4By3:
        case MPEGStillEncoder::k4By3Pels625:
        case MPEGStillEncoder::k4By3Pels525: return M2VFrameEncoder::Aspect::Standard;
        case MPEGStillEncoder::k16By9: return M2VFrameEncoder::Aspect::Wide;
        default: QK_X::Throw(msg::kBadEncodeParameters, "incorrect aspect");
    }
}

M2VFrameEncoder::Format EncoderFormat(std::int32_t format) {
    switch (format) {
        case MPEGStillEncoder::kMpeg1: return M2VFrameEncoder::Format::Mpeg1;
        case MPEGStillEncoder::kMpeg2: return M2VFrameEncoder::Format::Mpeg2;
        default: QK_X::Throw(msg::kBadEncodeParameters, "incorrect format");
    }
}

void DeleteIfPresent(const FileSpec& file) {
    if (file.Exists()) file.Delete();
}

}  // namespace

// Takes `width` as it stands, so set the width first and call this again when it changes. The
// full, cropped and SVCD widths get all the lines of the mode, other widths half of them. An
// unknown mode gets the PAL height here and is refused later by `ConfigureEncoder`.
void MPEGStillEncoder::SetVideoMode(std::int32_t mode) {
    videoMode = mode;
    using namespace frame_size;
    const int lines = mode == k525Lines ? kNTSCHeight : kPALHeight;
    height = width == kFullWidth || width == kCroppedWidth || width == kSVCDWidth ? lines : lines / 2;
}

void MPEGStillEncoder::ConfigureEncoder(M2VFrameEncoder& encoder, const FileSpec& output) const {
    // The three translations come first, so a bad number throws before the encoder has been
    // changed.
    const auto encoder_mode = EncoderMode(videoMode);
    const auto encoder_aspect = EncoderAspect(aspect);
    const auto encoder_format = EncoderFormat(format);
    if (const std::int32_t result = encoder.SetQuality(static_cast<std::int8_t>(quality)))
        QK_X::ThrowDVDErr(result, "incorrect quality");
    if (encoder.SetMode(encoder_mode, encoder_format, width, height, encoder_aspect, bitRate, progressive) !=
        0)
        QK_X::Throw(msg::kBadEncodeParameters, encoder.GetErrorText());
    encoder.SetOutputFile(output.FullPath());
}

void MPEGStillEncoder::Encode(const FileSpec& output, const PIPixmap& picture, ProgressCallback callback,
                              void* user_data) const {
    const auto report = [&](std::int64_t done) {
        const bool cancelled = callback != nullptr && callback(done, kAllDone, user_data) != 0;
        // A cancel after the last report is ignored: the file is complete by then, and throwing
        // would delete it.
        if (cancelled && done < kAllDone) QK_X::ThrowDVDErr(msg::kUserCancel.code, " User canceled");
    };

    // The old file goes before the settings are checked, so it is lost even when they turn out to
    // be bad.
    DeleteIfPresent(output);
    try {
        // Lives inside the `try`, so that it is destroyed before the handler deletes the file that
        // it writes.
        M2VFrameEncoder encoder;
        report(kEncoderMade);
        ConfigureEncoder(encoder, output);
        report(kEncoderConfigured);
        if (const std::int32_t result = encoder.EncodeToFile(picture)) {
            // A disk that is full or read-only is said as the file system says it.
            const StorageStatus volume = StatusOfSystemError(encoder.GetSystemError());
            // Other system errors fall through to the encoder's own code and text.
            if (volume == StorageErr::kNoFreeBlocks || volume == StorageErr::kVolumeLocked)
                QK_X::ThrowIfStorageError(volume);
            QK_X::ThrowDVDErr(result, " Error encoding still. " + encoder.GetErrorText());
        }
        report(kAllDone);
    } catch (...) {
        DeleteIfPresent(output);
        // Passes on the same exception, so the caller can still tell a cancel from a full disk.
        throw;
    }
}
