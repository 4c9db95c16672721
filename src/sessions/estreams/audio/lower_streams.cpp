/*
 * Configures parsers from the stored description and turns any status other than 0 into an
 * exception that names the setting and the stream. The sampling rate is set first, and a rate of 0
 * is refused before the parser sees it.
 */
#include "sessions/estreams/audio/lower_streams.h"

#include "core/errors/qk_x.h"
#include "core/errors/stream_messages.h"
#include "model/streams/session/stream_info_editor.h"

namespace {

void CheckSetting(std::int32_t status, std::string_view setting, std::string_view stream) {
    if (status != 0)
        QK_X::ThrowDVDErr(status, "error setting " + std::string(setting) + " " + std::string(stream));
}

void SetSampleRate(dvd_audio_stream& lower, const Stream::StreamInfoEditor& info, std::string_view stream) {
    if (info.GetSampleRate() == 0) QK_X::Throw(msg::kNotValidMPEG, "audio without a sampling rate");
    CheckSetting(lower.SetSampleRate(info.GetSampleRate()), "sampleRate", stream);
}

}  // namespace

std::unique_ptr<pcm_stream> MakePCMStream(const Stream::StreamInfoEditor& info, std::uint64_t first_sample,
                                          const PCMFailureTexts& texts) {
    // The parser gets no source here, as its frame grid follows from the format alone.
    auto lower = std::make_unique<pcm_stream>(nullptr, first_sample);
    SetSampleRate(*lower, info, texts.stream);
    CheckSetting(lower->SetBits(info.GetSampleSize()), "numBits", texts.stream);
    CheckSetting(lower->SetChannels(info.GetNumChannels()), "numChannels", texts.stream);
    CheckSetting(lower->SetTimeStampMode(info.GetTCFormat()), texts.timecode, texts.stream);
    return lower;
}

void SetRates(bit_rate_stream& lower, const Stream::StreamInfoEditor& info, std::string_view stream) {
    SetSampleRate(lower, info, stream);
    CheckSetting(lower.SetBitRate(info.GetBitRate()), "bit rate", stream);
}

double AverageFrameSize(const dvd_audio_stream& lower) {
    // Dividing by 8.0 keeps the fraction: 224,000 bit/s with 1,152 samples a frame at 44,100 Hz
    // gives about 731.43 bytes.
    return lower.GetBitRate() / 8.0 * lower.GetSamplesPerFrame() / lower.GetSampleRate();
}
