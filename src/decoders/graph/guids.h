/*
 * Gives names to the 128-bit values by which graph code compares media types and picks filter
 * classes, all fixed at compile time. A media type combines a major type, a subtype and a format,
 * and the format decides which record layout its block is read with. The namespaces only group the
 * names: every constant is a plain `Guid`, so the compiler accepts one from the wrong group, and a
 * mistyped hexadecimal digit compiles too. `kNone` and `kMPEG2Video` each occur in two groups with
 * different values, so keep the namespace when using them.
 */
#pragma once

#include "decoders/graph/guid.h"

/// The identifiers that media types, formats, time formats and filter classes are known by.
namespace DirectShow {

namespace MediaTypes {
// The characters go in lowest byte first: "vids" is 0x76 0x69 0x64 0x73, so the first word is
// 0x73646976 and the whole reads {73646976-0000-0010-8000-00AA00389B71}.
inline constexpr Guid kVideo = Guid::FromFourCC(FileOrderFourCC("vids"));
inline constexpr Guid kAudio = Guid::FromFourCC(FileOrderFourCC("auds"));
inline constexpr Guid kMidi = Guid::FromFourCC(FileOrderFourCC("mids"));
inline constexpr Guid kInterleaved = Guid::FromFourCC(FileOrderFourCC("iavs"));
/// Bytes of a file that a splitter has still to take apart.
inline constexpr Guid kStream = Guid::Parse("{E436EB83-524F-11CE-9F53-0020AF0BA770}");
// A major type of its own, so a test for `kStream` alone doesn't match it.
inline constexpr Guid kMPEG2PES = Guid::Parse("{E06D8020-DB46-11CF-B4D1-00805F6CBBEA}");
inline constexpr Guid kMPEG2Pack = Guid::Parse("{36523B13-8EE5-11D1-8CA3-0060B057664A}");
}  // namespace MediaTypes

namespace Subtypes {
// Sound.
inline constexpr Guid kPCM = Guid::Parse("{00000001-0000-0010-8000-00AA00389B71}");
// Not interchangeable with `kPCM`: DVD linear PCM stores its samples high byte first, while wave
// PCM stores them low byte first.
inline constexpr Guid kDVDLPCMAudio = Guid::Parse("{E06D8032-DB46-11CF-B4D1-00805F6CBBEA}");
// Has the form of `FromFourCC(0x50)`: a wave format tag takes the place of the four characters, as
// `kPCM` holds 1, the value of `WaveFormatEx::kTagPCM`.
inline constexpr Guid kMPEG1AudioPayload = Guid::Parse("{00000050-0000-0010-8000-00AA00389B71}");
// Differs from `kMPEG2Audio` in one digit, 802C against 802B.
inline constexpr Guid kDolbyAC3 = Guid::Parse("{E06D802C-DB46-11CF-B4D1-00805F6CBBEA}");
inline constexpr Guid kMPEG2Audio = Guid::Parse("{E06D802B-DB46-11CF-B4D1-00805F6CBBEA}");
inline constexpr Guid kWindowsMediaAudio = Guid::Parse("{00000161-0000-0010-8000-00AA00389B71}");

// Pictures.
inline constexpr Guid kRGB24 = Guid::Parse("{E436EB7D-524F-11CE-9F53-0020AF0BA770}");
// Rows of 32 bits never need padding, unlike those of `kRGB24`: at width 5, `BitmapRowBytes` gives
// 20 for 32 bits, but 16 for the 15 bytes of 24-bit pixels.
inline constexpr Guid kRGB32 = Guid::Parse("{E436EB7E-524F-11CE-9F53-0020AF0BA770}");
/// Planar 4:2:0 YUV: the luma plane, then the blue and the red difference planes.
inline constexpr Guid kI420 = Guid::FromFourCC(FileOrderFourCC("I420"));
inline constexpr Guid kMPEG2Video = Guid::Parse("{E06D8026-DB46-11CF-B4D1-00805F6CBBEA}");
inline constexpr Guid kQuickTimeMovie = Guid::Parse("{E436EB89-524F-11CE-9F53-0020AF0BA770}");
// Case counts: "dvsd" gives the first word 0x64737664, while "DVSD" would give 0x44535644 and
// compare unequal.
inline constexpr Guid kDVStandard = Guid::FromFourCC(FileOrderFourCC("dvsd"));
inline constexpr Guid kDVHighDefinition = Guid::FromFourCC(FileOrderFourCC("dvhd"));
inline constexpr Guid kDVLongPlay = Guid::FromFourCC(FileOrderFourCC("dvsl"));

// Either, as packets or payload of an MPEG-1 system stream.
inline constexpr Guid kMPEG1Packet = Guid::Parse("{E436EB80-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid kMPEG1Payload = Guid::Parse("{E436EB81-524F-11CE-9F53-0020AF0BA770}");

// Containers, under `MediaTypes::kStream`.
inline constexpr Guid kMPEG1SystemStream = Guid::Parse("{E436EB82-524F-11CE-9F53-0020AF0BA770}");
// The value between this and `kMPEG1SystemStream`, E436EB83, is the major type
// `MediaTypes::kStream`, so the run of numbers mixes major types and subtypes.
inline constexpr Guid kMPEG1System = Guid::Parse("{E436EB84-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid kMPEG1VideoCD = Guid::Parse("{E436EB85-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid kMPEG1Video = Guid::Parse("{E436EB86-524F-11CE-9F53-0020AF0BA770}");
// Distinct from `kMPEG1AudioPayload`, which is listed with the sound subtypes and not under
// `kStream`.
inline constexpr Guid kMPEG1Audio = Guid::Parse("{E436EB87-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid kAvi = Guid::Parse("{E436EB88-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid kWave = Guid::Parse("{E436EB8B-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid kMPEG2Program = Guid::Parse("{E06D8022-DB46-11CF-B4D1-00805F6CBBEA}");
inline constexpr Guid kMPEG2Transport = Guid::Parse("{E06D8023-DB46-11CF-B4D1-00805F6CBBEA}");
}  // namespace Subtypes

namespace FormatTypes {
// A real, non-null value: `IsNull` is false for it, so it can't serve as the null wildcard that
// `ISampleGrabber::SetMediaType` describes.
inline constexpr Guid kNone = Guid::Parse("{0F6417D6-C318-11D0-A43F-00A0C9223196}");
inline constexpr Guid kVideoInfo = Guid::Parse("{05589F80-C356-11CE-BF01-00AA0055595A}");
inline constexpr Guid kWaveFormatEx = Guid::Parse("{05589F81-C356-11CE-BF01-00AA0055595A}");
// `MPEG1VideoInfo` begins with a whole `VideoInfoHeader`, which is why the bitmap header lies at
// 48 here as in `kVideoInfo`.
inline constexpr Guid kMPEGVideo = Guid::Parse("{05589F82-C356-11CE-BF01-00AA0055595A}");
// Read with the `kVideoInfo` layout, this block would yield `interlaceFlags`, at 48, as the bitmap
// header's `size`.
inline constexpr Guid kVideoInfo2 = Guid::Parse("{F72A76A0-EB0A-11D0-ACE4-0000C0CC16BA}");
inline constexpr Guid kMPEG2Video = Guid::Parse("{E06D80E3-DB46-11CF-B4D1-00805F6CBBEA}");
}  // namespace FormatTypes

namespace TimeFormats {
// All zero, so `IsNull` is true, unlike `FormatTypes::kNone`.
inline constexpr Guid kNone{};
// Positions count frames, so turning them into `kMediaTime` needs the time per frame: at 400000
// units each, frame 100 starts at 40000000, or 4 seconds.
inline constexpr Guid kFrame = Guid::Parse("{7B785570-8C82-11CF-BC0C-00AA00AC74F6}");
inline constexpr Guid kByte = Guid::Parse("{7B785571-8C82-11CF-BC0C-00AA00AC74F6}");
/// 100-nanosecond units.
inline constexpr Guid kMediaTime = Guid::Parse("{7B785574-8C82-11CF-BC0C-00AA00AC74F6}");
}  // namespace TimeFormats

/// Filter classes, which `FilterCatalog` creates.
namespace Classes {
inline constexpr Guid kFilterGraph = Guid::Parse("{E436EBB3-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid kAsyncReader = Guid::Parse("{E436EBB5-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid kSampleGrabber = Guid::Parse("{C1F400A0-3F08-11D3-9F0B-006008039E37}");
// Ends a chain without showing anything; a sample grabber passes its samples on, so this can take
// them after it.
inline constexpr Guid kNullRenderer = Guid::Parse("{C1F400A4-3F08-11D3-9F0B-006008039E37}");
inline constexpr Guid kOverlayMixer = Guid::Parse("{CD8743A1-3736-11D0-9E69-00C04FD7C15B}");
inline constexpr Guid kOverlayMixer2 = Guid::Parse("{A0025E90-E45B-11D1-ABE9-00A0C905F375}");
inline constexpr Guid kVideoMixingRenderer9 = Guid::Parse("{51B4ABF3-748F-4E3B-A276-C828330E926A}");
inline constexpr Guid kVideoMixingRenderer7 = Guid::Parse("{B87BEB7B-8D29-423F-AE4D-6582C10175AC}");
inline constexpr Guid kVideoRenderer = Guid::Parse("{70E102B0-5556-11CE-97C0-00AA0055595A}");
inline constexpr Guid kAudioRenderer = Guid::Parse("{79376820-07D0-11CF-A24D-0020AFD79767}");
inline constexpr Guid kACMWrapper = Guid::Parse("{6A08CF80-0E18-11CF-A24D-0020AFD79767}");
inline constexpr Guid kAC3Parser = Guid::Parse("{280A3020-86CF-11D1-ABE6-00A0C905F375}");
inline constexpr Guid kMPEG2Splitter = Guid::Parse("{3AE86B20-7BE8-11D1-ABE6-00A0C905F375}");
// A shell that does nothing until it is told which media object to host and in which category;
// `kDolbyDecoderObject` and `kAudioDecoderObjects` are such a pair.
inline constexpr Guid kDMOWrapperFilter = Guid::Parse("{94297043-BD82-4DFD-B0DE-8177739C6D20}");
inline constexpr Guid kWMAsfReader = Guid::Parse("{187463A0-5BB7-11D3-ACBE-0080C75E246E}");
inline constexpr Guid kStreamBufferSource = Guid::Parse("{C9F5FE02-F851-4EB5-99EE-AD602AF1E619}");
inline constexpr Guid kDecryptTagFilter = Guid::Parse("{C4C4C4F2-0049-4E2B-98FB-9537F6CE516D}");
// In DirectShow this class helps to build a graph and is not itself a filter within one.
inline constexpr Guid kCaptureGraphBuilder2 = Guid::Parse("{BF87B6E1-8C27-11D0-B3F0-00AA003761C5}");
inline constexpr Guid kTimelineXml = Guid::Parse("{18C628EE-962A-11D2-8D08-00A0C9441E20}");

// The engine's own stream filters.
inline constexpr Guid kRTStreamSource = Guid::Parse("{5687A7E0-8416-43BA-9D6B-BDA23C2A6AC0}");
inline constexpr Guid kRTStreamSink = Guid::Parse("{429075DD-2586-4B9B-A752-F5E6066A9659}");
inline constexpr Guid kAudioTimeSkew = Guid::Parse("{E9F85E82-B4D9-44D8-A44D-F832638E5062}");

// Preferred splitters and decoders, by vendor.
inline constexpr Guid kRadadMPEGSplitter = Guid::Parse("{CB51EFC1-40D6-11D3-B265-00A0C9A3A56F}");
inline constexpr Guid kRadadAudioDecoder = Guid::Parse("{451AD9C2-4CEB-4C5A-BC90-463E4F3C1E0C}");
// One digit away from the splitter of the same prefix, CB51EFC2 against CB51EFC1; the audio
// decoder's value is unrelated.
inline constexpr Guid kRadadVideoDecoder = Guid::Parse("{CB51EFC2-40D6-11D3-B265-00A0C9A3A56F}");
inline constexpr Guid kDidedVideoDecoder = Guid::Parse("{B1FC2E8D-423A-44EE-A78D-0E96ADBE738F}");
// This and the next two are separate classes with unrelated values, so looking for one doesn't
// find the others.
inline constexpr Guid kDidedAudioDecoderProAC3 = Guid::Parse("{B3098B0F-CB58-4114-95D7-DCD1F2FF4A82}");
inline constexpr Guid kDidedAudioDecoderConsumerAC3 = Guid::Parse("{7BC459E9-5596-482C-AC4E-8E6132A58988}");
inline constexpr Guid kDidedAudioDecoderNoAC3 = Guid::Parse("{3632BE0D-59B5-402B-95A7-F6351A8D6AC7}");
inline constexpr Guid kDivedezVideoDecoder = Guid::Parse("{D7D50E8D-DD72-43C2-8587-A0C197D837D2}");
inline constexpr Guid kDivedezAudioDecoder = Guid::Parse("{9F062738-CD84-4F54-A3C4-BD5EB44F416B}");
inline constexpr Guid kDivedezMPEGSplitter = Guid::Parse("{DF5B1476-5C72-42BA-98DD-AFA6A812A3B3}");
inline constexpr Guid kDerozirMPEGVideoDecoder = Guid::Parse("{2BE4D140-6F2E-4B3A-B0BD-E880917238DC}");
inline constexpr Guid kDerozirMPEGAudioDecoder = Guid::Parse("{2BE4D130-6F2E-4B3A-B0BD-E880917238DC}");
inline constexpr Guid kDerozirMPEGSplitter = Guid::Parse("{2BE4D120-6F2E-4B3A-B0BD-E880917238DC}");
inline constexpr Guid kDerozirDVDecoder = Guid::Parse("{E8AC42C0-0810-11D5-8062-00001C0B1B7F}");

/// The media object that the DMO wrapper wraps as the Dolby decoder, and its category.
inline constexpr Guid kDolbyDecoderObject = Guid::Parse("{15FC2886-D500-4CFD-9551-C131D100B82B}");
// A category, not a class to create: it goes to the wrapper beside the object's own identifier.
inline constexpr Guid kAudioDecoderObjects = Guid::Parse("{57F2DB8B-E6BB-4513-9D43-DCD2A6593125}");
}  // namespace Classes

}  // namespace DirectShow
