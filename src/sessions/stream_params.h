#pragma once

#include <memory>

#include "core/editors/editor_base.h"
#include "core/media/stream_class.h"
#include "core/util/clock_ticks.h"
#include "core/util/timecode/timecode_mode.h"
#include "schema/e_aspect_ratio_type.h"
#include "schema/e_mpeg_type.h"
#include "schema/e_video_format_type.h"

class DVDStream;
class TranscodeParamsEditor;

namespace Stream {
class HLIEditor;
}

// The format in which a stream will go onto the disc: its own when it can be navigated, and else the one that
// the project transcodes to. A constructor throws for a stream that its class cannot describe.

constexpr double ClockTicksToSeconds(Ticks ticks) { return TicksToSeconds(ticks); }

struct CStreamParamInfoBase {
    virtual ~CStreamParamInfoBase() = default;
    virtual std::unique_ptr<CStreamParamInfoBase> Clone() const = 0;

    Stream::eStreamClassType stream_type;  ///< The family.
    Stream::eStreamClassType class_type;
    Ticks unit_duration = 1;  ///< Of a video field or an audio frame.

protected:
    explicit CStreamParamInfoBase(const DVDStream& stream);
};

struct CStreamParamVideo : CStreamParamInfoBase {
    CStreamParamVideo(const TranscodeParamsEditor& transcode, const DVDStream& stream);
    std::unique_ptr<CStreamParamInfoBase> Clone() const override;

    eVideoFormatType video_format = eVideoFormatType::None;
    eMPEGType compression = eMPEGType::MPEG2;
    eAspectRatioType aspect_ratio = eAspectRatioType::Square;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TimecodeMode timecode_mode{};
    bool progressive_sequence = false;
};

struct CStreamParamAudio : CStreamParamInfoBase {
    /// The values are those of the stored encoder parameters.
    enum class Format : std::uint32_t { LPCM, AC3, MPEG, Unknown, DTS };

    CStreamParamAudio(const TranscodeParamsEditor& transcode, const DVDStream& stream);
    std::unique_ptr<CStreamParamInfoBase> Clone() const override;

    Format format = Format::Unknown;
    std::uint16_t channels = 0;
    double sampling_rate = 0.0;  ///< Hz.

protected:
    explicit CStreamParamAudio(const DVDStream& stream) : CStreamParamInfoBase(stream) {}
    void GetRateAndChannels(const TranscodeParamsEditor& transcode, const DVDStream& stream);
};

struct CStreamParamPCM : CStreamParamAudio {
    static bool Describes(Stream::eStreamClassType class_type);

    CStreamParamPCM(const TranscodeParamsEditor& transcode, const DVDStream& stream);
    std::unique_ptr<CStreamParamInfoBase> Clone() const override;

    std::uint16_t bits_per_sample = 0;
    // As the header of an LPCM packet has them.
    bool emphasis = false;
    bool mute = false;
    std::uint16_t dynamic_range_control = 0x80;  ///< No change of gain.
};

struct CStreamParamSPU : CStreamParamInfoBase {
    explicit CStreamParamSPU(const DVDStream& stream);
    std::unique_ptr<CStreamParamInfoBase> Clone() const override;

    eVideoFormatType video_format = eVideoFormatType::None;
    eMPEGType compression = eMPEGType::MPEG1;
    eAspectRatioType aspect_ratio = eAspectRatioType::Square;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct CStreamParamHLI : CStreamParamInfoBase {
    CStreamParamHLI(const DVDStream& stream, double seconds);
    std::unique_ptr<CStreamParamInfoBase> Clone() const override;

    /// The first highlight at or after the time; invalid when there is none.
    Stream::HLIEditor GetHLI() const;

private:
    EditorBase highlight_;
};
