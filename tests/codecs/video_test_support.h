#pragma once

#include "codecs/bit_writer.h"
#include "codecs/mpeg_video/syntax.h"
#include "support/files.h"

namespace test {

/// The planes of all frames, in display order, as ffmpeg decodes them. Throws when ffmpeg has a complaint.
Bytes DecodeWithFfmpeg(const Bytes& stream);

/// The same from our decoder.
Bytes DecodeWithEngine(const Bytes& stream);

/// The greatest difference between two runs of samples, or 256 when their lengths differ.
int LargestDifference(const Bytes& a, const Bytes& b);

struct PictureCoding {
    MpegVideo::PictureType type = MpegVideo::PictureType::I;
    MpegVideo::PictureStructure structure = MpegVideo::PictureStructure::Frame;
    int intra_dc_precision = 0;
    int intra_vlc_format = 0;
    bool frame_pred_frame_dct = true;
    bool concealment_motion_vectors = false;
};

/// Writes 4:2:0 streams by hand, for syntax that no encoder at hand produces. All f_codes are 1.
class HandMadeStream {
public:
    HandMadeStream(MpegVideo::Syntax syntax, int width, int height);

    void StartPicture(const PictureCoding& coding);
    void StartSlice(int row, int quantiser_scale_code);
    Bytes Finish();

    BitWriter bits;

private:
    MpegVideo::Syntax syntax_;
};

}  // namespace test
