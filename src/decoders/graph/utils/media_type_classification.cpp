#include "decoders/graph/utils/media_type_classification.h"

#include <utility>

#include "decoders/graph/format_block.h"
#include "decoders/graph/guids.h"

namespace DirectShow {
namespace {

using Kind = MediaKindCode;

struct SubtypeKind {
    Guid subtype;
    Kind kind;
};

// First match wins, in each table's order.
const SubtypeKind kAudioKinds[] = {
    {Subtypes::kPCM, Kind::PCM},
    {Subtypes::kDVDLPCMAudio, Kind::PCM},
    {Subtypes::kWave, Kind::WAVE},
    {Subtypes::kMPEG1AudioPayload, Kind::MPEG1Audio},
    {Subtypes::kMPEG1Payload, Kind::MPEG1Audio},
    {Subtypes::kMPEG1Packet, Kind::MPEG1Audio},
    {Subtypes::kDolbyAC3, Kind::AC3},
    {Subtypes::kMPEG2Audio, Kind::MPEG2Audio},
    {Subtypes::kWindowsMediaAudio, Kind::WindowsMediaAudio},
};

const SubtypeKind kVideoKinds[] = {
    {Subtypes::kQuickTimeMovie, Kind::QuickTime},
    {Guid::FromFourCC(FileOrderFourCC("rpza")), Kind::QuickTime},
    {Guid::FromFourCC(FileOrderFourCC("smc ")), Kind::QuickTime},
    {Guid::FromFourCC(FileOrderFourCC("rle ")), Kind::QuickTime},
    {Guid::FromFourCC(FileOrderFourCC("jpeg")), Kind::QuickTime},
    {Subtypes::kDVStandard, Kind::DV},
    {Subtypes::kDVHighDefinition, Kind::DV},
    {Subtypes::kDVLongPlay, Kind::DV},
    {Subtypes::kMPEG1Packet, Kind::MPEG1Video},
    {Subtypes::kMPEG1Payload, Kind::MPEG1Video},
    {Subtypes::kMPEG2Video, Kind::MPEG2Video},
    {Subtypes::kMPEG2Program, Kind::MPEG2Program},
    {Subtypes::kMPEG2Transport, Kind::MPEG2Transport},
    {Guid::FromFourCC(FileOrderFourCC("WMV1")), Kind::WindowsMediaVideo},
    {Guid::FromFourCC(FileOrderFourCC("WMV2")), Kind::WindowsMediaVideo},
    {Guid::FromFourCC(FileOrderFourCC("MSS1")), Kind::WindowsMediaVideo},
};

const SubtypeKind kStreamKinds[] = {
    {Subtypes::kAvi, Kind::AVI},
    {Subtypes::kWave, Kind::WAVE},
    {Subtypes::kMPEG1Video, Kind::MPEG1Video},
    {Subtypes::kMPEG1System, Kind::MPEG1System},
    {Subtypes::kMPEG1SystemStream, Kind::MPEG1System},
    {Subtypes::kMPEG1VideoCD, Kind::VideoCD},
    {Subtypes::kMPEG2Program, Kind::MPEG2Program},
    {Subtypes::kMPEG2Transport, Kind::MPEG2Transport},
    {Subtypes::kMPEG1Audio, Kind::MPEG1Audio},
};

const SubtypeKind kMPEG2Kinds[] = {
    {Subtypes::kDolbyAC3, Kind::AC3},
    {Subtypes::kMPEG2Audio, Kind::MPEG2Audio},
    {Subtypes::kDVDLPCMAudio, Kind::PCM},
    {Subtypes::kMPEG2Video, Kind::MPEG2Video},
    {Subtypes::kMPEG2Program, Kind::MPEG2Program},
    {Subtypes::kMPEG2Transport, Kind::MPEG2Transport},
};

template <std::size_t N>
Kind Lookup(const SubtypeKind (&table)[N], const Guid& subtype, Kind otherwise) {
    for (const auto& row : table)
        if (row.subtype == subtype) return row.kind;
    return otherwise;
}

Kind KindOf(const MediaType& type, bool formats_only) {
    const Guid& major = type.majorType;
    if (major == MediaTypes::kAudio)
        return formats_only ? Kind::Audio : Lookup(kAudioKinds, type.subtype, Kind::Audio);
    if (major == MediaTypes::kMidi) return Kind::Audio;
    if (major == MediaTypes::kVideo)
        return formats_only ? Kind::Video : Lookup(kVideoKinds, type.subtype, Kind::Video);
    if (major == MediaTypes::kStream) return Lookup(kStreamKinds, type.subtype, Kind::Unknown);
    if (major == MediaTypes::kMPEG2PES || major == MediaTypes::kMPEG2Pack)
        return Lookup(kMPEG2Kinds, type.subtype, Kind::Unknown);
    if (major == MediaTypes::kInterleaved) return Kind::DV;
    return Kind::Unknown;
}

template <class Header>
std::unique_ptr<VideoFormatInfo> VideoFacts(Kind kind, const Header& header, std::uint32_t aspect) {
    auto facts = std::make_unique<VideoFormatInfo>();
    facts->kind = kind;
    facts->width = header.bitmap.width;
    facts->height = header.bitmap.height;
    facts->frameDuration = static_cast<double>(header.avgTimePerFrame) * 1e-7;
    facts->bitRate = header.bitRate;
    facts->frameRate = header.avgTimePerFrame == 0 ? 0.0 : 1e7 / static_cast<double>(header.avgTimePerFrame);
    facts->pictureAspect = aspect;
    return facts;
}

std::unique_ptr<VideoFormatInfo> FromVideoInfo(Kind kind, const MediaType& type) {
    const auto header = ReadVideoInfoHeader(type.format);
    return header ? VideoFacts(kind, *header, 0) : nullptr;
}

std::unique_ptr<VideoFormatInfo> FromVideoInfo2(Kind kind, const MediaType& type) {
    const auto header = ReadVideoInfoHeader2(type.format);
    if (!header) return nullptr;
    return VideoFacts(kind, *header, header->pictAspectRatioX << 16 | (header->pictAspectRatioY & 0xFFFF));
}

void Keep(std::unique_ptr<VideoFormatInfo>* slot, std::unique_ptr<VideoFormatInfo> facts) {
    if (slot && facts) *slot = std::move(facts);
}

}  // namespace

MediaKindCode ClassifyMediaType(const MediaType* type, std::unique_ptr<VideoFormatInfo>* video,
                                std::unique_ptr<AudioFormatInfo>* audio, bool formats_only) {
    if (!type) return Kind::Unknown;
    const Kind kind = KindOf(*type, formats_only);
    if (!type->HasFormat()) return kind;

    // The word where a video-info layout keeps its bitmap header's size tells the two MPEG-2 layouts apart.
    constexpr std::size_t kVideoInfoHeaderSizeOffset = VideoInfoHeader::kBitmapHeaderOffset;
    const Guid& format = type->formatType;
    if (format == FormatTypes::kVideoInfo || format == FormatTypes::kMPEGVideo) {
        Keep(video, FromVideoInfo(kind, *type));
    } else if (format == FormatTypes::kMPEG2Video) {
        const bool plain = type->format.size() >= kVideoInfoHeaderSizeOffset + 4 &&
                           ReadU32(type->format, kVideoInfoHeaderSizeOffset) == BitmapInfoHeader::kSize;
        Keep(video, plain ? FromVideoInfo(kind, *type) : FromVideoInfo2(kind, *type));
    } else if (format == FormatTypes::kVideoInfo2) {
        Keep(video, FromVideoInfo2(kind, *type));
    } else if (format == FormatTypes::kWaveFormatEx) {
        if (const auto wave = ReadWaveFormatEx(type->format); wave && audio) {
            auto facts = std::make_unique<AudioFormatInfo>();
            facts->kind = kind;
            facts->channels = wave->channels;
            facts->sampleRate = wave->samplesPerSec;
            facts->bitsPerSample = wave->bitsPerSample;
            facts->bitRate = wave->avgBytesPerSec * 8;
            *audio = std::move(facts);
        }
    }
    return kind;
}

}  // namespace DirectShow
