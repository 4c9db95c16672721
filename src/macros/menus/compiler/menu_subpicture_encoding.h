#pragma once

#include <cstdint>

#include "model/streams/highlight/hli_color_editor.h"

class DVDStream;
class FileSpec;
class PIPixmap;

namespace Deduva {

/// Where a menu's subpicture lies in the frame and in its picture, in pixels. An extent of 0 or less is the
/// picture's own.
struct MenuSubpicturePlace {
    std::uint32_t top = 0;
    std::uint32_t left = 0;
    std::int32_t source_top = 0;
    std::int32_t source_left = 0;
    std::int32_t height = 0;
    std::int32_t width = 0;
};

/// Gives the subpicture stream one display unit that shows `picture` (8 bits a pixel, values 0 to 3) at
/// `place` in those colours and contrasts, and encodes it into `output`. The display starts on an even line,
/// from line 2, and ends within the frame: 720 columns, and 480 lines or 575 of the 625-line system.
/// `status_off` gives the unit display command 0, the forced start that a menu's overlay needs; otherwise
/// it starts the display as subtitles do.
///
/// Throws QK_X code 1 for a stream that has no subpicture parameters, or for a place outside the frame.
void EncodeMenuSubpicture(const DVDStream& spu_stream, PIPixmap& picture, const FileSpec& output,
                          bool lines480, bool status_off, const Stream::PixelValues& colors,
                          const Stream::PixelValues& contrasts, const MenuSubpicturePlace& place = {});

}  // namespace Deduva
