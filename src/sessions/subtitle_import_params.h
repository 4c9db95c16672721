#pragma once

#include <array>

#include "core/errors/qk_x.h"
#include "core/util/geometry.h"
#include "core/util/timecode/timecode_mode.h"
#include "model/project/pgc/pgc_editor.h"
#include "schema/e_aspect_ratio_type.h"
#include "schema/e_mpeg_type.h"
#include "schema/e_video_format_type.h"

namespace Deduva {

/// A fault in the subtitles being imported, and where in the input it lies.
class SubtitleImportException : public QK_X {
public:
    SubtitleImportException(const DidedMessage& message, std::uint32_t line, std::uint32_t column)
        : QK_X(message), line_(line), column_(column) {}

    std::uint32_t GetLine() const { return line_; }
    std::uint32_t GetColumn() const { return column_; }

private:
    std::uint32_t line_;
    std::uint32_t column_;
};

/// The video that imported subtitles have to match. Times are seconds.
struct CSubVideoParams {
    /// For one segment or, with null, for the whole program chain. One without video has the project's
    /// format.
    CSubVideoParams(const PGCEditor& chain, const SegmentEditor* segment);

    double FieldRate() const { return 2 * frame_rate; }

    PGCEditor pgc;
    bool hasSegment;
    bool valid = false;        ///< Set once the format is known.
    std::string session_name;  ///< Empty without video.
    std::uint32_t stream_id = 0;

    eVideoFormatType TVSystem = eVideoFormatType::None;
    bool isNTSC = false;
    bool isDropFrame = false;
    TimecodeMode TCFormat = TC_GLOBAL;
    double frame_rate = 0.0;
    eMPEGType Compression = eMPEGType::MPEG2;
    eAspectRatioType AspectRatio = eAspectRatioType::Standard;
    PiSize size;

    double pgc_relative_start = 0.0;
    double es_relative_start = 0.0;
    double play_time = 0.0;

private:
    void TakeProjectFormat();
    void TakeStreamFormat(const SegmentEditor& segment);
};

/// How imported subtitles look until the user says otherwise.
struct BaseSubImportParams {
    enum class Alignment { Left, Center, Right };

    struct Contrast {
        static constexpr std::uint32_t kOpaque = 15;

        std::uint32_t text_body = kOpaque;
        std::uint32_t text_outline = kOpaque;
    };

    /// RGB words.
    std::array<std::uint32_t, 4> color_group = {0xFFFFFF, 0x000000, 0x0000FF, 0xFF0000};
    Contrast contrast;
    std::string subtitle_font = "Sans";
    std::uint32_t font_height = 28;  ///< Pixels.
    /// The foot of an NTSC frame's title-safe area, which lies within a PAL frame's too.
    PiRect subtitle_rect = {72, 352, 576, 80};
    Alignment text_alignment = Alignment::Center;
};

}  // namespace Deduva
