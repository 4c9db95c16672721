#pragma once

#include "decoders/av_decoders.h"

/// The platform's decoders. None is registered, so it recognises no file and every load fails.
class CWinDecoders : public CAVDecoders {
public:
    /// Registers the decoders over media graphs. The host calls it once, before any decoding.
    static void Register();
    /// Shuts every registered decoder factory down and forgets it, after all decoding.
    static void Unregister();

    bool GetFileInfo(const FileSpec&, const Stream::StreamInfoArray&) override { return false; }
    const MediaInfo* GetMediaInfo(const FileSpec&) override { return nullptr; }
    double GetFileDuration(const FileSpec& file) override;

    void Open(const FileSpec& file, Stream::eStreamClassType type, const FileSpec& audio, bool mute) override;
    bool Load(const FileSpec& video, const FileSpec& audio, bool mute, bool for_frames,
              double audio_time_skew) override;
    bool LoadForFramesWithHint(FrameHint hint, const FileSpec& video, const FileSpec& audio,
                               bool mute) override;
    bool LoadWithParam(std::uint32_t param, const FileSpec& video, const FileSpec& audio, bool mute) override;
    void OpenStill(const FileSpec& file, bool quick, std::optional<PiSize> size) override;
    void OpenStillPixmap(const PIPixmap& pixmap) override;
    void OpenAudio(const FileSpec& file) override;
    void LoadStream(RIFFScanner& source, StreamKind kind) override;

    void DecodeAudio(rt_stream& sink, const PCMFormat& format, double start, double end,
                     const Tickler& tickler) override;
};
