#include "dvd/mux/time/picture_field_counter.h"

namespace {

// In a progressive sequence the two flags repeat whole frames.
int ProgressiveFields(const PictureTiming& shown) {
    if (!shown.repeat_first_field) return 2;
    return shown.top_field_first ? 6 : 4;
}

int InterlacedFields(const PictureTiming& decoded, const PictureTiming& shown) {
    const int repeated = shown.repeat_first_field ? 1 : 0;
    if (decoded.IsFrame()) return 2 + repeated;
    return decoded.structure == PictureStructure::BottomField && shown.IsFrame() ? 1 + repeated : 1;
}

}  // namespace

int PictureFieldCounter::CountFields(const PictureTiming& picture) {
    const bool is_anchor = picture.type != PictureType::B;
    const PictureTiming shown = is_anchor ? anchor_.value_or(PictureTiming{}) : picture;
    // Replaced only after the old anchor has been read, or the picture would be timed by its own
    // flags.
    if (is_anchor) anchor_ = picture;
    return progressive_sequence_ ? ProgressiveFields(shown) : InterlacedFields(picture, shown);
}
