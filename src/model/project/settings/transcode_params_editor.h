#pragma once

#include "model/streams/encoder/mpveparam_editor.h"
#include "schema/deduva/transcode_params.h"
#include "schema/stream/audio_enc_params.h"

/// The encoder settings for media that do not comply with the disc format. Bit rates are bits per second.
class TranscodeParamsEditor : public Deduva::TranscodeParamsEditorBase {
public:
    using TranscodeParamsEditorBase::TranscodeParamsEditorBase;

    eMPEGType GetMPEGFormat() const { return GetMPEGEncodeParams().GetFirstMPEGFormat(); }
    eAspectRatioType GetAspectRatio() const { return GetMPEGEncodeParams().GetFirstAspectRatio(); }
    eVideoFormatType GetVideoFormat() const { return GetMPEGEncodeParams().GetFirstVideoFormat(); }
    std::uint32_t GetSrcHDim() const { return GetMPEGEncodeParams().GetFirstSrcHDim(); }
    std::uint32_t GetSrcVDim() const { return GetMPEGEncodeParams().GetFirstSrcVDim(); }
    bool GetProgressiveSeq() const { return GetMPEGEncodeParams().GetFirstProgressiveSeq(); }
    std::uint32_t GetMeanBitrate() const { return GetMPEGEncodeParams().GetFirstMeanBitRate(); }

    void SetMPEGFormat(eMPEGType format) const { GetMPEGEncodeParams().SetFirstMPEGFormat(format); }
    void SetAspectRatio(eAspectRatioType ratio) const { GetMPEGEncodeParams().SetFirstAspectRatio(ratio); }
    void SetVideoFormat(eVideoFormatType format) const { GetMPEGEncodeParams().SetFirstVideoFormat(format); }
    void SetSrcHDim(std::uint32_t width) const { GetMPEGEncodeParams().SetFirstSrcHDim(width); }
    void SetSrcVDim(std::uint32_t height) const { GetMPEGEncodeParams().SetFirstSrcVDim(height); }
    void SetProgressiveSeq(bool on) const { GetMPEGEncodeParams().SetFirstProgressiveSeq(on); }
    void SetMeanBitrate(std::uint32_t rate) const { GetMPEGEncodeParams().SetFirstMeanBitRate(rate); }

    eAudioSelector GetAudioFormat() const { return GetAudioEncodeParams().GetAudioFormat(); }
    std::uint32_t GetAudioChannels() const { return GetAudioEncodeParams().GetAudioChannels(); }
    std::uint32_t GetAudioBitsPerChannel() const { return GetAudioEncodeParams().GetAudioBitsPerChannel(); }
    std::uint32_t GetAudioBitrate() const { return GetAudioEncodeParams().GetAudioBitRate(); }
    double GetAudioSamplingRate() const { return GetAudioEncodeParams().GetAudioSamplingRate(); }

    void SetAudioFormat(eAudioSelector format) const { GetAudioEncodeParams().SetAudioFormat(format); }
    void SetAudioChannels(std::uint32_t count) const { GetAudioEncodeParams().SetAudioChannels(count); }
    void SetAudioBitsPerChannel(std::uint32_t bits) const {
        GetAudioEncodeParams().SetAudioBitsPerChannel(bits);
    }
    void SetAudioBitrate(std::uint32_t rate) const { GetAudioEncodeParams().SetAudioBitRate(rate); }
    /// The fraction is dropped.
    void SetAudioSamplingRate(double hertz) const;
};
