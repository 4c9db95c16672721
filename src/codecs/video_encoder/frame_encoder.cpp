#include "codecs/video_encoder/frame_encoder.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <span>
#include <string>
#include <utility>

#include "codecs/simple_exception.h"
#include "codecs/video_encoder/picture_input.h"
#include "codecs/video_encoder/sequence_encoder.h"
#include "core/media/frame_sizes.h"
#include "pixmap/pixmap.h"
#include "platform/diagnostics.h"
#include "platform/file_system.h"

namespace {

using Mode = M2VFrameEncoder::Mode;
using Format = M2VFrameEncoder::Format;
using Aspect = M2VFrameEncoder::Aspect;

struct LegalSize {
    int width;
    int height_525;
    int height_625;
    bool allows_mpeg1;
    bool allows_wide;
};

constexpr LegalSize kLegalSizes[] = {
    {frame_size::kFullWidth, frame_size::kNTSCHeight, frame_size::kPALHeight, false, true},
    {frame_size::kSVCDWidth, frame_size::kNTSCHeight, frame_size::kPALHeight, false, true},
    {frame_size::kCroppedWidth, frame_size::kNTSCHeight, frame_size::kPALHeight, true, true},
    {frame_size::kHalfWidth, frame_size::kNTSCHeight, frame_size::kPALHeight, true, false},
    {frame_size::kHalfWidth, frame_size::kHalfNTSCHeight, frame_size::kHalfPALHeight, true, false},
    {176, 112, 144, true, false},
    {96, 64, 80, true, false},
};

/// What the headers say of a television system.
struct SystemCodes {
    std::uint32_t video_format;
    std::uint32_t frame_rate_code;
    std::uint32_t mpeg1_pel_aspect_ratio;
};
constexpr SystemCodes kPal = {1, 3, 8};
constexpr SystemCodes kNtsc = {2, 4, 12};

constexpr std::uint32_t kDisplayAspect4By3 = 2;
constexpr std::uint32_t kDisplayAspect16By9 = 3;
constexpr int kPanScanWidth = 540;
constexpr std::uint32_t kUsualMpeg1BitRate = 5'000'000;
constexpr std::uint32_t kUsualMpeg2BitRate = 9'000'000;
constexpr int kFinestQuality = 1;
constexpr int kCoarsestQuality = 31;

bool IsLegal(Mode mode, Format format, int width, int height, Aspect aspect) {
    return std::ranges::any_of(kLegalSizes, [&](const LegalSize& size) {
        return width == size.width &&
               ((mode == Mode::Lines525 && height == size.height_525) ||
                (mode == Mode::Lines625 && height == size.height_625)) &&
               (format == Format::Mpeg2 || (format == Format::Mpeg1 && size.allows_mpeg1)) &&
               (aspect == Aspect::Standard || (aspect == Aspect::Wide && size.allows_wide));
    });
}

std::uint32_t AspectRatioInformation(Aspect aspect, Format format, const SystemCodes& system) {
    if (aspect == Aspect::Wide) return kDisplayAspect16By9;
    return format == Format::Mpeg2 ? kDisplayAspect4By3 : system.mpeg1_pel_aspect_ratio;
}

/// A failure of the file system, which keeps its reason.
class WriteFailure : public simple_exception {
public:
    WriteFailure(const char* what, int error) : simple_exception(what), error_(error != 0 ? error : EIO) {}

    int Error() const { return error_; }

private:
    int error_;
};

void WriteStream(const std::string& path, std::span<const std::uint8_t> stream) {
    errno = 0;
    std::ofstream file(path, std::ios::binary);
    if (!file) throw WriteFailure("Couldn't create file for MPEG video.", errno);

    file.write(reinterpret_cast<const char*>(stream.data()), std::ssize(stream));
    file.close();
    if (file) return;
    const int error = errno;

    // The path may name a device, which has to stay.
    if (platform::GetFileInfo(path).value.kind == platform::FileKind::Regular) platform::Remove(path);
    throw WriteFailure("Couldn't write file for MPEG video.", error);
}

}  // namespace

M2VFrameEncoder::M2VFrameEncoder() {
    static_cast<void>(SetMode(Mode::Lines525, Format::Mpeg2, frame_size::kFullWidth, frame_size::kNTSCHeight,
                              Aspect::Standard));
}

std::int32_t M2VFrameEncoder::SetMode(Mode mode, Format format, std::int32_t width, std::int32_t height,
                                      Aspect aspect, std::uint32_t bit_rate, bool progressive) {
    if (!IsLegal(mode, format, width, height, aspect)) return Fail("Illegal mode and size for DVD.");

    const SystemCodes& system = mode == Mode::Lines525 ? kNtsc : kPal;
    const std::uint32_t usual_bit_rate = format == Format::Mpeg2 ? kUsualMpeg2BitRate : kUsualMpeg1BitRate;
    parameters_ = {
        .syntax = format,
        .width = width,
        .height = height,
        .display_width = aspect == Aspect::Wide ? kPanScanWidth : width,
        .progressive_sequence = progressive,
        .aspect_ratio_information = AspectRatioInformation(aspect, format, system),
        .frame_rate_code = system.frame_rate_code,
        .video_format = system.video_format,
        .bit_rate = bit_rate != 0 ? bit_rate : usual_bit_rate,
        .quantiser_scale_code = parameters_.quantiser_scale_code,
    };
    return Succeed();
}

std::int32_t M2VFrameEncoder::SetQuality(std::int8_t quality) {
    if (quality < kFinestQuality || quality > kCoarsestQuality) return Fail("Illegal quality setting.");
    parameters_.quantiser_scale_code = quality;
    return Succeed();
}

std::int32_t M2VFrameEncoder::SetOutputFile(std::string path) {
    output_path_ = std::move(path);
    return Succeed();
}

std::int32_t M2VFrameEncoder::EncodeToFile(const PIPixmap& picture) {
    if (picture.GetWidth() < parameters_.width || picture.GetHeight() < parameters_.height)
        return Fail("Picture is smaller than the size to encode.");
    try {
        WriteStream(output_path_, EncodeSequence(ReadPicture(picture, parameters_), parameters_));
    } catch (const WriteFailure& error) {
        system_error_ = error.Error();
        // The file and the system's reason, as a user would look for them.
        const std::string reason = platform::SystemErrorText(error.Error());
        return Fail(std::string(error.what()) + ": " + output_path_ + (reason.empty() ? "" : ": " + reason));
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
    return Succeed();
}

std::int32_t M2VFrameEncoder::Succeed() {
    error_text_.clear();
    system_error_ = 0;
    return 0;
}

std::int32_t M2VFrameEncoder::Fail(std::string reason) {
    error_text_ = std::move(reason);
    return kFailed;
}
