/*
 * Copies what the parser found of one access unit into an AUPicture. It leaves still and
 * sequence_end alone, because they depend on the gap after the GOP, which VideoAUList::ComputeDTS
 * looks for.
 */
#include "dvd/mux/access_units/picture_description.h"

#include "dvd/mux/access_units/au_list.h"
#include "sessions/estreams/au_info.h"

void DescribePicture(const AUInfo& unit, AUPicture& picture, bool as_frame) {
    picture.gop_start = unit.hasHeaders;
    picture.top_field_first = unit.topFieldFirst;
    picture.repeat_first_field = unit.repeatFirstField;
    picture.frame_start_offset = unit.picPosition;

    // The cast can give a value that matches no enumerator, hence the range check before it is
    // stored.
    const auto type = static_cast<PictureType>(unit.picType);
    if (type >= PictureType::I && type <= PictureType::B) picture.type = type;

    switch (as_frame ? ePictureStruct::Frame : unit.picStruct) {
        case ePictureStruct::TopField: picture.structure = PictureStructure::TopField; break;
        case ePictureStruct::BottomField: picture.structure = PictureStructure::BottomField; break;
        case ePictureStruct::Frame: picture.structure = PictureStructure::Frame; break;
    }
}
