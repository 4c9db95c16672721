#pragma once

#include <string_view>

#include "mpegparse/audio/bit_rate_stream.h"
#include "mpegparse/audio/param_keeper.h"
#include "mpegparse/audio/smpte_time_stamp.h"

/// The bit stream information of ATSC A/52, in stream order. Of the compression words only the flags are
/// kept.
enum class AC3Field {
    bsid,
    bsmod,
    acmod,
    cmixlev,
    surmixlev,
    dsurmod,
    lfeon,
    dialnorm,
    compre,
    langcod,
    mixlevel,
    roomtyp,
    dialnorm2,
    compr2e,
    langcod2,
    mixlevel2,
    roomtyp2,
    copyrightb,
    origbs,
    timecod1,
    timecod2,
    addbsie,
    kCount,
};
using ARRAY_AC3_PARAM_KEEPER = AC3_PARAM_KEEPER<AC3Field>;

/// An AC-3 stream at 48 kHz, in either byte order, with or without a time stamp in front of each frame.
/// The channel count includes the LFE channel.
class ac3_stream : public bit_rate_stream {
public:
    explicit ac3_stream(rt_stream* source);

    std::int32_t Parse() override;
    std::int32_t ParseCurrentHeader() override;
    /// Takes the format from the first header in `bytes` whose frame passes its check, or the first where
    /// none does, for a caller that has no source.
    std::int32_t ParseHeaderIn(ByteSpan bytes);
    /// Takes the format from the header with which `frame` begins.
    std::int32_t ParseSyncInfo(ByteSpan frame);
    /// Reads all the bit stream information of the first frame.
    std::int32_t ParseBSI();
    ARRAY_AC3_PARAM_KEEPER::Lookup GetParameter(AC3Field field) const { return fields_.Get(field); }
    /// Describes the stream in the diagnostic output.
    void PrintInfo() const;

    AudioFormatCode GetFormatCode() const override { return AudioFormatCode::AC3; }
    std::uint32_t GetSamplesPerFrame() const override { return 1536; }
    std::int32_t SetSampleRate(double rate) override { return SetMPEG1SampleRate(rate); }
    std::int32_t SetBitRate(std::uint32_t bit_rate) override;
    /// Takes over the sampling rate, the time-stamp mode and the bit rate.
    std::int32_t CopyFormat(const dvd_audio_stream& other);

    std::int32_t SetTimeStampMode(TimecodeMode mode) override;
    /// A kind that no mode stands for turns the time stamps off.
    void SetTimeCode(TimeCodeKind kind);
    std::uint32_t GetTimeStampBytes() const override;
    /// Writes the stamps of `count` frames into the source. A time-stamp mode must be set.
    std::int32_t WriteTimeStamps(std::int32_t first_frame, std::int32_t count);

    /// The bytes of the frame with which `frame` begins, by its header; 0 for a rate not read, or where it
    /// begins with no sync word.
    std::size_t FrameBytes(ByteSpan frame) const;
    /// The field whose check the whole frame `frame` fails: "crc1", of its first five eighths, or "crc2", of
    /// the rest; empty where both pass.
    std::string_view FailedCheck(ByteSpan frame) const;

private:
    bool BeginsWithSync(ByteSpan bytes) const override;
    Measure TakeFormat(ByteSpan frame) override;
    Measure LocateIn(ByteSpan head) override;
    void Recompute() override;

    enum class Check { Passes, Fails, Unknown };
    /// The first check of the frame with which `frame` begins; unknown where it is cut before the end of
    /// what the check covers, or is of a rate whose frame sizes are not read.
    Check CheckOf(ByteSpan frame) const;
    /// Where the first frame of `frames` that passes its check begins, following the frames from the first
    /// while they are whole; 0 where the first passes, or no frame does, as a stream may carry no checks.
    std::size_t FirstCheckedFrame(ByteSpan frames) const;
    /// Up to `count` of the first bytes, with the most significant of each word first.
    std::vector<std::uint8_t> InNormalOrder(ByteSpan bytes, std::size_t count) const;
    void TakeTimeStamp(ByteSpan record);

    std::uint32_t gap_ = 0;  ///< Between frames, besides a time stamp.
    TimeCodeKind time_code_;
    ARRAY_AC3_PARAM_KEEPER fields_;
};
