// Choosing which stream of a multi-stream file the front decodes.

#include "decoders/still/win_image_decoder.h"
#include "decoders/win_decoders.h"

// The stream's number is the id less its offset, so id 12 with offset 10 gives 2. The video
// decoder is asked first; the still decoder takes the number as a layer only when the request is
// exact, so an inexact one fails if no video decoder accepts it.
bool CWinDecoders::SetVideoPosition(std::uint32_t id, std::uint32_t id_offset, bool exact) {
    std::uint32_t index = id - id_offset;
    if (videoDecoder_ &&
        videoDecoder_->SetPosition(AVDecoderAPI::StreamKind::Video, &index, exact) == AVDecoderAPI::kOk)
        return true;
    // In a layered picture the number picks a layer.
    if (stillDecoder_ && exact) {
        stillDecoder_->SelectLayer(static_cast<int>(index));
        return true;
    }
    return false;
}

bool CWinDecoders::SetVideoPosition(std::int32_t stream_id, std::int32_t sub_stream_id) {
    return videoDecoder_ && videoDecoder_->SelectContainerStream(AVDecoderAPI::StreamKind::Video, stream_id,
                                                                 sub_stream_id) == AVDecoderAPI::kOk;
}

bool CWinDecoders::SetAudioPosition(std::uint32_t id, std::uint32_t id_offset, bool exact) {
    std::uint32_t index = id - id_offset;
    // Sound comes from the separate audio decoder when one is open, or else from the decoder that
    // holds the picture. With neither, the pointer is null and the answer is false.
    AVDecoderAPI* decoder = audioDecoder_ ? audioDecoder_.get() : videoDecoder_.get();
    return decoder &&
           decoder->SetPosition(AVDecoderAPI::StreamKind::Audio, &index, exact) == AVDecoderAPI::kOk;
}

bool CWinDecoders::SetAudioPosition(std::int32_t stream_id, std::int32_t sub_stream_id) {
    AVDecoderAPI* decoder = audioDecoder_ ? audioDecoder_.get() : videoDecoder_.get();
    return decoder && decoder->SelectContainerStream(AVDecoderAPI::StreamKind::Audio, stream_id,
                                                     sub_stream_id) == AVDecoderAPI::kOk;
}
