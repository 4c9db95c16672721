#pragma once

#include <cstdint>

#include "core/errors/mpeg_status.h"
#include "core/util/timecode/timecode_mode.h"
#include "mpegparse/audio/time_stream.h"

enum class AudioFormatCode {
    None = 0,
    PCM48k16 = 2,
    PCM48k20 = 3,
    PCM48k24 = 4,
    AC3 = 5,
    MPEG = 6,
    PCM96k16 = 10,
    PCM96k20 = 11,
    PCM96k24 = 12,
    DTS = 13,
};

/// Finds the first frame of an audio elementary stream, reads its format and so lays out the grid of frames.
/// Operations that can fail answer 0, an `audio_status` or the status of the source.
class dvd_audio_stream : public frame_time_stream {
public:
    /// Searches from the source's read position, which stays where it is.
    virtual std::int32_t Locate() = 0;
    /// Locates the first frame and reads all of its header.
    virtual std::int32_t Parse() { return Locate(); }
    /// Takes the format from the first header near the read position, without a second frame to confirm it.
    virtual std::int32_t ParseCurrentHeader() { return audio_status::kNotProvided; }

    /// Whether a frame begins at this byte position.
    virtual bool IsSyncAt(std::int64_t position) const = 0;
    /// 0 when a sync word lies in the sector's worth of bytes from this position on.
    virtual std::int32_t HasSyncNear(std::int64_t position) const = 0;

    virtual AudioFormatCode GetFormatCode() const = 0;
    virtual bool IsCompatible(const dvd_audio_stream& other) const {
        return GetFormatCode() == other.GetFormatCode();
    }

    /// In Hz.
    double GetSampleRate() const { return sample_rate_; }
    virtual std::int32_t SetSampleRate(double rate);
    std::uint32_t GetBits() const { return bits_; }
    std::uint32_t GetChannels() const { return channels_; }
    /// In bits per second.
    virtual std::uint32_t GetBitRate() const = 0;
    virtual std::uint32_t GetSamplesPerFrame() const = 0;
    /// In bytes, without a time stamp or a gap.
    virtual std::uint32_t GetFrameSize() const { return get_bytes_per_frame(); }

    TimecodeMode GetTimeStampMode() const { return time_stamp_mode_; }
    virtual std::int32_t SetTimeStampMode(TimecodeMode mode);
    /// The bytes in front of each frame.
    virtual std::uint32_t GetTimeStampBytes() const { return 0; }

    /// False for a file that has the two bytes of every 16-bit word swapped.
    bool IsBigEndian() const { return is_big_endian_; }

protected:
    using frame_time_stream::frame_time_stream;

    /// Brings the grid of frames in line with the format.
    virtual void Recompute();

    double sample_rate_ = 48000;
    std::uint32_t bits_ = 16;
    std::uint32_t channels_ = 2;
    TimecodeMode time_stamp_mode_ = TC_GLOBAL;
    bool is_big_endian_ = true;
};

/// Linear PCM, which has no headers: the format is set from outside.
class pcm_stream : public dvd_audio_stream {
public:
    pcm_stream(rt_stream* source, std::uint64_t first_frame_position);

    std::int32_t SetBits(std::uint32_t bits);
    std::int32_t SetChannels(std::uint32_t channels);

    std::int32_t Locate() override { return 0; }
    bool IsSyncAt(std::int64_t) const override { return true; }
    std::int32_t HasSyncNear(std::int64_t) const override { return 0; }
    AudioFormatCode GetFormatCode() const override;
    bool IsCompatible(const dvd_audio_stream& other) const override;
    std::uint32_t GetBitRate() const override;
    std::uint32_t GetSamplesPerFrame() const override;

private:
    void Recompute() override;
};
