/*
 * Picks the class of a stream object by searching a constant table that pairs a stream type with a
 * function that makes the object. The functions all come from one template, so they have the same
 * signature whatever they build. Another type needs only another row, if its class derives from
 * DVDBaseStream and can be made from a session and a stream id. A type without a row ends in an
 * exception, so callers need not expect null.
 */
#include "sessions/estreams/stream_factory.h"

#include "core/errors/qk_x.h"
#include "core/errors/session_messages.h"
#include "sessions/estreams/audio/mpeg_audio_file_stream.h"
#include "sessions/estreams/audio/mpeg_map_audio_stream.h"
#include "sessions/estreams/dvd_base_stream.h"
#include "sessions/estreams/subpicture/hli_stream.h"
#include "sessions/estreams/subpicture/ogt_stream.h"
#include "sessions/estreams/subpicture/spu_text_stream.h"
#include "sessions/estreams/video/mpeg_map_video_stream.h"
#include "sessions/estreams/video/mpeg_still_stream.h"
#include "sessions/estreams/video/mpv_encoder_stream.h"

namespace {

using namespace Stream;

// Each instance is a plain function without state, which is why its address can stand in a
// constexpr table.
template <class Kind>
std::unique_ptr<DVDBaseStream> Make(ref_ptr<DVDBaseSession> session, std::uint32_t stream_id) {
    return std::make_unique<Kind>(std::move(session), stream_id);
}

struct StreamKind {
    eStreamClassType type;
    std::unique_ptr<DVDBaseStream> (*make)(ref_ptr<DVDBaseSession>, std::uint32_t);
};

// The search takes the first row that matches, so a second row for the same type would have no
// effect. Several types may share a class.
constexpr StreamKind kStreamKinds[] = {
    // MPEG pictures.
    {eStreamClassMPEGVideo, Make<MPEGVideoStreamAVTree>},
    {eStreamClassMPVEncoder, Make<MPVEncoderStream>},
    {eStreamClassMPEGMap, Make<MPEGVideoStreamMPEGMap>},
    {eStreamClassStillMPEG, Make<MPEGStillStream>},

    // Audio in a file of its own.
    {eStreamClassAudioWAV, Make<WaveStream>},
    {eStreamClassAudioPCM, Make<PCMAudioStream>},
    {eStreamClassAudioMPEG, Make<MPEGAudioStream>},
    {eStreamClassAudioAC3, Make<AC3AudioStream>},
    {eStreamClassAudioDTS, Make<DTSAudioStream>},
    {eStreamClassAudioAIFF, Make<AIFFStream>},

    // Audio in a multiplex.
    {eStreamClassAudioPCMMap, Make<PCMAudioStreamMPEGMap>},
    {eStreamClassAudioMPEGMap, Make<MPEGAudioStreamMPEGMap>},
    {eStreamClassAudioAC3Map, Make<AC3AudioStreamMPEGMap>},

    // Overlays.
    {eStreamClassSPU, Make<SPUStream>},
    {eStreamClassMultiSPU, Make<SPUTextStream>},
    {eStreamClassOGT, Make<OGTStream>},
    {eStreamClassSubTitleOGT, Make<SubTitleOGTStream>},
    {eStreamClassHLI, Make<HLIStream>},

    // What only the platform decoders can read.
    {eStreamClassVideo, Make<DVDBaseStream>},
    {eStreamClassDirectShowVideo, Make<DVDBaseStream>},
    {eStreamClassQuickTimeVideo, Make<DVDBaseStream>},
    {eStreamClassDVVideo, Make<DVDBaseStream>},
    {eStreamClassStill, Make<DVDBaseStream>},
    {eStreamClassStillBMP, Make<DVDBaseStream>},
    {eStreamClassStillPSD, Make<DVDBaseStream>},
    {eStreamClassStillJPEG, Make<DVDBaseStream>},
    {eStreamClassStillTGA, Make<DVDBaseStream>},
    {eStreamClassStillPNG, Make<DVDBaseStream>},
    {eStreamClassStillTIFF, Make<DVDBaseStream>},
    {eStreamClassStillGIF, Make<DVDBaseStream>},
    {eStreamClassStillPICT, Make<DVDBaseStream>},
    {eStreamClassAudio, Make<DVDBaseStream>},
};

}  // namespace

std::unique_ptr<DVDBaseStream> MakeStreamOfClass(eStreamClassType type, ref_ptr<DVDBaseSession> session,
                                                 std::uint32_t stream_id) {
    for (const StreamKind& kind : kStreamKinds) {
        // The session is moved only on the way out, so no later round of the loop can meet an
        // emptied pointer.
        if (kind.type == type) return kind.make(std::move(session), stream_id);
    }
    // Also reached by a number that no enumerator names.
    QK_X::Throw(msg::kInvalidStreamType);
}
