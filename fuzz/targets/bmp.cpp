// A BMP file, whose picture is then looked at, scaled and written.

#include "fuzz/harness.h"
#include "pixmap/bmp_file.h"
#include "pixmap/win_pixmap.h"

namespace {

constexpr std::int32_t kThumbnailWidth = 12;
constexpr std::int32_t kThumbnailHeight = 9;

void LookAtEveryPixel(const PIPixmap& picture) {
    for (std::int32_t row = 0; row < picture.GetHeight(); ++row) {
        for (std::int32_t column = 0; column < picture.GetWidth(); ++column) picture.GetRGB(row, column);
    }
}

}  // namespace

void fuzz::Run(Input input) {
    const auto packed = PackedDibIn(input);
    WinPIPixmap picture;
    // Input without a packed DIB, or with one that the import refuses, ends the run here.
    if (!packed || !Attempt([&] { picture.ImportFlat(*packed); })) return;

    LookAtEveryPixel(picture);
    Attempt([&] { LookAtEveryPixel(WinPIPixmap(picture, kThumbnailWidth, kThumbnailHeight)); });

    // This second import stands outside Attempt: if the engine refuses a picture that it exported
    // itself, the exception leaves Run and is a finding.
    WinPIPixmap copy;
    copy.ImportFlat(picture.ExportFlat());
    Require(copy.ExportFlat() == picture.ExportFlat(), "a written picture reads back the same");
}
