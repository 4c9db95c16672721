/*
 * Fills parameter records from a stream, so that a caller holds its class, format and unit
 * duration as plain values. The video, audio and PCM constructors choose between two sources: a
 * navigable stream is described by its own stream info, another by the project's transcode
 * settings. Subpicture and highlight records read the stream's own parameter editor instead. The
 * shared base takes the type and class first, and the derived constructors build on these. Clone
 * copies a record through a base pointer.
 */
#include "sessions/stream_params.h"

#include "core/errors/session_messages.h"
#include "core/media/audio_frame_ticks.h"
#include "core/util/string_printf.h"
#include "model/project/settings/transcode_params_editor.h"
#include "model/streams/highlight/hli_editor.h"
#include "model/streams/highlight/hli_params_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "model/streams/subpicture/spu_params_editor.h"
#include "sessions/estreams/dvd_stream.h"

using namespace Stream;

namespace {

using Format = CStreamParamAudio::Format;

constexpr std::int32_t kParamManagerErrorCode = -1;

struct CodedAudio {
    Format format;
    eStreamClassType in_own_file;
    eStreamClassType in_multiplex;
    Ticks frame_duration;  ///< At 48 kHz.
};

// LPCM has no row, so FormatOf throws for a navigable PCM stream; CStreamParamPCM describes those
// without this table.
constexpr CodedAudio kCodedAudio[] = {
    {Format::MPEG, eStreamClassAudioMPEG, eStreamClassAudioMPEGMap, kMPEGAudioFrameTicks},
    {Format::AC3, eStreamClassAudioAC3, eStreamClassAudioAC3Map, kAC3FrameTicks},
    {Format::DTS, eStreamClassAudioDTS, eStreamClassAudioDTSMap, kDTSFrameTicks},
};

[[noreturn]] void ThrowWrongStream(const char* manager, const DVDStream& stream) {
    QK_X::ThrowDVDErr(kParamManagerErrorCode,
                      StringPrintf("%s ParamManager error %d in file %s.\n", manager,
                                   msg::kLine21NotAvailable.code, stream.GetFilePath().c_str()));
}

// Runs inside the base initializer of CStreamParamSPU, so a wrong stream is refused before its
// type and class are read. Emptiness is tested first, which gives an empty stream its own message
// instead of one that names a file.
const DVDStream& RequireSubpictureStream(const DVDStream& stream) {
    if (stream.IsEmpty()) {
        QK_X::ThrowDVDErr(kParamManagerErrorCode, "No stream specified in CStreamParamSPU::GetParams");
    }
    if (!stream.IsSPU()) ThrowWrongStream("SPU", stream);
    return stream;
}

// Either class of a row gives the same format: eStreamClassAudioAC3 and eStreamClassAudioAC3Map
// both yield AC3. No return is needed at the end, because ThrowWrongStream never comes back.
Format FormatOf(const DVDStream& stream) {
    for (const CodedAudio& audio : kCodedAudio) {
        if (stream.ClassType() == audio.in_own_file || stream.ClassType() == audio.in_multiplex)
            return audio.format;
    }
    ThrowWrongStream("AC3/MPEG Audio", stream);
}

// Any format but NTSC, None included, gets the PAL duration.
Ticks FieldDuration(eVideoFormatType format) {
    return format == eVideoFormatType::NTSC ? kNTSCFieldTicks : kPALFieldTicks;
}

}  // namespace

CStreamParamInfoBase::CStreamParamInfoBase(const DVDStream& stream)
    : stream_type(stream.Type()), class_type(stream.ClassType()) {}

CStreamParamVideo::CStreamParamVideo(const TranscodeParamsEditor& transcode, const DVDStream& stream)
    : CStreamParamInfoBase(stream) {
    if (!stream.IsVideo()) ThrowWrongStream("Video", stream);
    if (stream.IsNavigable()) {
        const StreamInfoEditor info = stream.GetStreamInfo();
        video_format = info.GetTVSystem();
        compression = info.GetCompression();
        aspect_ratio = info.GetAspectRatio();
        width = static_cast<std::uint32_t>(info.GetHSize());
        height = static_cast<std::uint32_t>(info.GetVSize());
        progressive_sequence = info.GetProgSeq();
        timecode_mode = info.GetTCFormat();
    } else {
        const MPVEPARAMEditor encoder = transcode.GetMPEGEncodeParams();
        video_format = encoder.GetFirstVideoFormat();
        compression = encoder.GetFirstMPEGFormat();
        aspect_ratio = encoder.GetFirstAspectRatio();
        width = encoder.GetFirstSrcHDim();
        height = encoder.GetFirstSrcVDim();
        progressive_sequence = encoder.GetFirstProgressiveSeq();
        timecode_mode = encoder.GetTCMODE();
    }
    // Must follow both branches, since the duration depends on the format that they set.
    unit_duration = FieldDuration(video_format);
}

// A stream that is neither navigable nor audio does not throw here: it leaves with the defaults,
// which are Unknown format, no channels and a unit duration of 1.
CStreamParamAudio::CStreamParamAudio(const TranscodeParamsEditor& transcode, const DVDStream& stream)
    : CStreamParamInfoBase(stream) {
    if (stream.IsNavigable()) {
        format = FormatOf(stream);
    } else if (stream.IsAudio()) {
        // The stored number is cast unchecked, so the order of the Format enumerators must stay as
        // it is: 1 gives AC3, 2 MPEG and 4 DTS.
        format = static_cast<Format>(transcode.GetAudioEncodeParams().GetAudioFormat());
    } else {
        return;
    }
    GetRateAndChannels(transcode, stream);
    for (const CodedAudio& audio : kCodedAudio) {
        if (audio.format == format) unit_duration = audio.frame_duration;
    }
}

void CStreamParamAudio::GetRateAndChannels(const TranscodeParamsEditor& transcode, const DVDStream& stream) {
    const bool own = stream.IsNavigable();
    const StreamInfoEditor info = stream.GetStreamInfo();
    sampling_rate = own ? info.GetSampleRate() : transcode.GetAudioSamplingRate();
    channels = static_cast<std::uint16_t>(own ? info.GetNumChannels() : transcode.GetAudioChannels());
}

bool CStreamParamPCM::Describes(eStreamClassType type) {
    return type == eStreamClassAudioWAV || type == eStreamClassAudioPCM || type == eStreamClassAudioAIFF ||
           type == eStreamClassAudioPCMMap;
}

// Uses the protected base constructor, which fills in only type and class. The public one would
// call FormatOf, and that throws for the PCM classes when the stream is navigable. Format,
// duration, rate and channels are therefore set here.
CStreamParamPCM::CStreamParamPCM(const TranscodeParamsEditor& transcode, const DVDStream& stream)
    : CStreamParamAudio(stream) {
    if (!Describes(class_type)) ThrowWrongStream("PCM Audio", stream);
    format = Format::LPCM;
    unit_duration = kLPCMFrameTicks;
    GetRateAndChannels(transcode, stream);
    bits_per_sample = static_cast<std::uint16_t>(stream.IsNavigable() ? stream.GetStreamInfo().GetSampleSize()
                                                                      : transcode.GetAudioBitsPerChannel());
}

CStreamParamSPU::CStreamParamSPU(const DVDStream& stream)
    : CStreamParamInfoBase(RequireSubpictureStream(stream)) {
    const auto params = stream.ParamEditorAs<SPUParamsEditor>();
    video_format = params.GetVideoFormat();
    compression = params.GetMPEGType();
    aspect_ratio = params.GetAspectRatio();
    width = params.GetHSize();
    height = params.GetVSize();
    unit_duration = FieldDuration(video_format);
}

// The stream must be a highlight before its parameters are opened as HLIParamsEditor, so the check
// comes first.
CStreamParamHLI::CStreamParamHLI(const DVDStream& stream, double seconds) : CStreamParamInfoBase(stream) {
    if (!stream.IsHLI()) ThrowWrongStream("Highlight", stream);
    highlight_ = stream.ParamEditorAs<HLIParamsEditor>().GetHLIAt(seconds);
}

HLIEditor CStreamParamHLI::GetHLI() const { return HLIEditor(highlight_.Embryo()); }

std::unique_ptr<CStreamParamInfoBase> CStreamParamVideo::Clone() const {
    return std::make_unique<CStreamParamVideo>(*this);
}
std::unique_ptr<CStreamParamInfoBase> CStreamParamAudio::Clone() const {
    return std::make_unique<CStreamParamAudio>(*this);
}
// Without this override a PCM record would be cloned as a plain CStreamParamAudio and lose
// bits_per_sample, emphasis, mute and dynamic_range_control.
std::unique_ptr<CStreamParamInfoBase> CStreamParamPCM::Clone() const {
    return std::make_unique<CStreamParamPCM>(*this);
}
std::unique_ptr<CStreamParamInfoBase> CStreamParamSPU::Clone() const {
    return std::make_unique<CStreamParamSPU>(*this);
}
std::unique_ptr<CStreamParamInfoBase> CStreamParamHLI::Clone() const {
    return std::make_unique<CStreamParamHLI>(*this);
}
