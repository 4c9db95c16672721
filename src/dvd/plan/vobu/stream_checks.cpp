/*
 * Translates track parameters into the attributes of a domain and refuses streams that disagree
 * with those already recorded. For video, recording and checking are separate calls. For audio one
 * call does both: the first stream of a number fills its slot, and later ones are compared with
 * it. `RecordStreamAttributes` applies the recording to all tracks of one VOB. Refusals throw a
 * `pgc_error` that carries the VOB's place in PGC time.
 */
#include "dvd/plan/vobu/stream_checks.h"

#include <algorithm>

#include "core/errors/access_unit_messages.h"
#include "core/errors/plan_messages.h"
#include "core/media/stream_kinds.h"
#include "core/util/truncate.h"
#include "dvd/mux/tracks/track_es_accessor.h"
#include "dvd/plan/pgc_time.h"
#include "dvd/plan/video_node.h"
#include "platform/media/audio_formats.h"
#include "sessions/stream_params.h"

namespace {

using Coding = DomainAudioAttributes::Coding;
using SamplingRate = DomainAudioAttributes::SamplingRate;

constexpr std::size_t kAudioStreamCount = 8;
constexpr std::uint16_t kCodedAudioBits = 16;

// Being `[[noreturn]]`, it can end a switch in the functions below without a value to return.
[[noreturn]] void Refuse(const DidedMessage& reason, const CVNode& vob) {
    throw pgc_error(reason, VOBToPGCTime(vob));
}

VideoType FormatOf(const CStreamParamVideo& video, const CVNode& vob) {
    switch (video.video_format) {
        case eVideoFormatType::PAL: return VideoType::PAL;
        case eVideoFormatType::NTSC: return VideoType::NTSC;
        default: Refuse(msg::kUnsupportedTVSystem, vob);
    }
}

SamplingRate RateOf(const CStreamParamAudio& audio, const CVNode& vob, bool tolerant) {
    // The rate is cut to a whole number because a switch needs an integer.
    switch (TruncateTo<std::uint32_t>(audio.sampling_rate)) {
        case kCDSamplingRate: return SamplingRate::k44100;
        case kDVDSamplingRate: return SamplingRate::k48000;
        case lpcm::kDoubleSamplingRate: return SamplingRate::k96000;
    }
    // A tolerant caller gets `k44100` for any other rate, so 32000 is recorded as 44100 rather
    // than refused.
    if (!tolerant) Refuse(msg::kUnsupportedSamplingRate, vob);
    return SamplingRate::k44100;
}

Coding CodingOf(const CStreamParamAudio& audio, const CVNode& vob) {
    switch (audio.format) {
        case CStreamParamAudio::Format::LPCM: return Coding::LPCM;
        case CStreamParamAudio::Format::AC3: return Coding::AC3;
        case CStreamParamAudio::Format::MPEG: return Coding::MPEG;
        case CStreamParamAudio::Format::DTS: return Coding::DTS;
        default: Refuse(msg::kNotAnAudioStream, vob);
    }
}

DomainAudioAttributes AttributesOf(const CStreamParamAudio& audio, const CVNode& vob, bool tolerant) {
    // Worked out ahead of the coding, so a stream that fails on both is refused for its rate.
    const SamplingRate rate = RateOf(audio, vob, tolerant);
    const auto* pcm = dynamic_cast<const CStreamParamPCM*>(&audio);
    // Only PCM parameters carry a sample size; the other codings are entered with 16 bits.
    return {CodingOf(audio, vob), pcm ? pcm->bits_per_sample : kCodedAudioBits, rate, audio.channels};
}

void CheckAudio(const DomainAudioAttributes& audio, const DomainAudioAttributes& recorded,
                const CVNode& vob) {
    if (audio.coding != recorded.coding) Refuse(msg::kInconsistentAudioType, vob);
    // For coded audio the coding alone has to agree: an AC3 stream with 2 channels passes against
    // a recorded one with 6. The remaining comparisons are for LPCM.
    if (audio.coding != Coding::LPCM) return;
    if (audio.quantization != recorded.quantization) Refuse(msg::kInconsistentQuantization, vob);
    if (audio.sampling_rate != recorded.sampling_rate) Refuse(msg::kInconsistentSamplingRate, vob);
    if (audio.channels != recorded.channels) Refuse(msg::kInconsistentChannels, vob);
}

}  // namespace

void RecordVideoAttributes(const CVNode& vob, const CStreamParamVideo& video, DomainInfo& info) {
    // This is the only step that can refuse, and it comes first, so a refused stream leaves `info`
    // as it was. The display mode and line-21 switches are not touched.
    info.VideoFormat = FormatOf(video, vob);
    info.AspectRatio = static_cast<std::uint32_t>(video.aspect_ratio);
    info.CompressionType = static_cast<std::uint32_t>(video.compression);
    info.HorizontalResolution = static_cast<std::uint16_t>(video.width);
    info.VerticalResolution = static_cast<std::uint16_t>(video.height);
}

void CheckVideoAttributes(const CStreamParamVideo& video, const CVNode& vob, const DomainInfo& info) {
    // Recording into a scratch `DomainInfo` puts the stream through the same conversions as the
    // recorded values, so the fields compare like with like. It also refuses a format that is
    // neither PAL nor NTSC.
    DomainInfo own;
    RecordVideoAttributes(vob, video, own);
    // The message names the recorded format: an NTSC stream in a PAL domain gives `kExpectedPAL`.
    if (own.VideoFormat != info.VideoFormat)
        Refuse(info.VideoFormat == VideoType::PAL ? msg::kExpectedPAL : msg::kExpectedNTSC, vob);
    if (own.AspectRatio != info.AspectRatio) Refuse(msg::kInconsistentAspectRatio, vob);
    if (own.CompressionType != info.CompressionType) Refuse(msg::kInconsistentCompression, vob);
    if (own.HorizontalResolution != info.HorizontalResolution) Refuse(msg::kInconsistentWidth, vob);
    if (own.VerticalResolution != info.VerticalResolution) Refuse(msg::kInconsistentHeight, vob);
}

void RecordAudioAttributes(std::uint32_t stream_number, const CStreamParamAudio& audio, DomainInfo& info,
                           const CVNode& vob, bool tolerant) {
    const DomainAudioAttributes attributes = AttributesOf(audio, vob, tolerant);
    // Grows the list to at least eight slots and never shrinks it; new slots start as
    // `NotRecorded`.
    info.AudioAttributes.resize(std::max(info.AudioAttributes.size(), kAudioStreamCount));

    // `at` throws `std::out_of_range` for a number beyond the list, such as 8 with eight slots.
    DomainAudioAttributes& recorded = info.AudioAttributes.at(stream_number);
    // A stream that fills the slot then passes the check against itself. `CodingOf` does not
    // return `NotRecorded`, so a filled slot is not overwritten by later streams.
    if (recorded.coding == Coding::NotRecorded) recorded = attributes;
    CheckAudio(attributes, recorded, vob);
}

void RecordAudioAttributes(const CTrackESAccessor& track, DomainInfo& info, const CVNode& vob,
                           bool tolerant) {
    // The pointer form of the cast gives null for other parameter types, which turns them into a
    // refusal with the VOB's time.
    const auto* audio = dynamic_cast<const CStreamParamAudio*>(&track.GetAudioFormat());
    if (!audio) Refuse(msg::kNotAnAudioStream, vob);
    RecordAudioAttributes(track.GetStreamNumber(), *audio, info, vob, tolerant);
}

void RecordStreamAttributes(CVNode& vob, bool tolerant) {
    // Without an ES plan there are no tracks to read, and the domain's attributes stay as they
    // are.
    if (!vob.GetESPlanPt()) return;
    DomainInfo& info = vob.GetVOBS().GetParent().GetInfo();
    for (CESTrack& track : vob.GetESPlanPt()->GetTracks()) {
        if (IsPictureClass(track.format)) {
            // Records without comparing, so among several picture tracks the values of the last
            // one remain.
            RecordVideoAttributes(vob, CTrackESAccessor(track).GetVideoParams(), info);
        } else if (Stream::StreamFamily(track.format) == Stream::eStreamClassAudio) {
            RecordAudioAttributes(CTrackESAccessor(track), info, vob, tolerant);
        }
    }
}
