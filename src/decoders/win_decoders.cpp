/*
 * Puts a DSDecoderFactory on the shared factory list and clears that list again. The members here
 * that would open, load or decode a medium, or tell its duration, throw a decoding message through
 * QK_X, so their callers must expect an exception and not a false answer. LoadForFramesWithHint is
 * the exception and passes its call on to LoadForFrames.
 */
#include "decoders/win_decoders.h"

#include "core/errors/decoding_messages.h"
#include "core/errors/qk_x.h"
#include "decoders/factory/decoder_factory.h"
#include "decoders/factory/ds_decoder_factory.h"

void CWinDecoders::Register() { DecoderFactoryList::Register(std::make_unique<DSDecoderFactory>()); }

// Clears the list as a whole, not just the factory that Register added.
void CWinDecoders::Unregister() { DecoderFactoryList::Clear(); }

double CWinDecoders::GetFileDuration(const FileSpec&) { QK_X::Throw(msg::kNoVideoDecoder); }

void CWinDecoders::Open(const FileSpec&, Stream::eStreamClassType, const FileSpec&, bool) {
    QK_X::Throw(msg::kNoDecoder);
}

bool CWinDecoders::Load(const FileSpec&, const FileSpec&, bool, bool, double) {
    QK_X::Throw(msg::kNoVideoDecoder);
}

// The hint is dropped, so it cannot change which frames load or how.
bool CWinDecoders::LoadForFramesWithHint(FrameHint, const FileSpec& video, const FileSpec& audio, bool mute) {
    return LoadForFrames(video, audio, mute);
}

bool CWinDecoders::LoadWithParam(std::uint32_t, const FileSpec&, const FileSpec&, bool) {
    QK_X::Throw(msg::kNoVideoDecoder);
}

void CWinDecoders::OpenStill(const FileSpec&, bool, std::optional<PiSize>) {
    QK_X::Throw(msg::kNoStillDecoder);
}

void CWinDecoders::OpenStillPixmap(const PIPixmap&) { QK_X::Throw(msg::kNoStillDecoder); }

void CWinDecoders::OpenAudio(const FileSpec&) { QK_X::Throw(msg::kNoAudioDecoder); }

void CWinDecoders::LoadStream(RIFFScanner&, StreamKind) { QK_X::Throw(msg::kNoDecoder); }

void CWinDecoders::DecodeAudio(rt_stream&, const PCMFormat&, double, double, const Tickler&) {
    QK_X::Throw(msg::kNoDecoder);
}
