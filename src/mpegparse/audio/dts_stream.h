#pragma once

#include "mpegparse/audio/bit_rate_stream.h"
#include "mpegparse/audio/param_keeper.h"

/// The fields of a DTS core frame header, in stream order, by their names in ETSI TS 102 114.
enum class DTSField {
    FTYPE,
    SHORT,
    CPF,
    NBLKS,
    FSIZE,
    AMODE,
    SFREQ,
    RATE,
    MIX,
    DYNF,
    TIMEF,
    AUXF,
    EXT_AUDIO_ID,  ///< With HDCD as its top bit.
    EXT_AUDIO,
    ASPF,
    LFF,
    HFLAG,
    HCRC,
    FILTS,
    VERNUM,
    CHIST,
    PCMR,
    SUMF,
    SUMS,
    DIALNORM,
    kCount,
};
using ARRAY_DTS_PARAM_KEEPER = AC3_PARAM_KEEPER<DTSField>;

/// A DTS stream in 16-bit big-endian words. The channel count leaves out the LFE channel.
class dts_stream : public bit_rate_stream {
public:
    explicit dts_stream(rt_stream* source);

    ARRAY_DTS_PARAM_KEEPER::Lookup GetParameter(DTSField field) const { return fields_.Get(field); }

    AudioFormatCode GetFormatCode() const override { return AudioFormatCode::DTS; }
    std::uint32_t GetSamplesPerFrame() const override { return 512; }

private:
    bool BeginsWithSync(ByteSpan bytes) const override;
    Measure TakeFormat(ByteSpan frame) override;

    ARRAY_DTS_PARAM_KEEPER fields_;
};
