#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace Stream {

/// The kind of an imported stream, as session files store it: the family in the upper half and the format in
/// the lower. The first value of each family is its generic member.
enum eStreamClassType : std::uint32_t {
    eStreamClassUnknown = 0,

    eStreamClassVideo = 0x10000,
    eStreamClassMPEGVideo = 0x10001,
    eStreamClassMPVEncoder = 0x10002,
    eStreamClassMPEGMap = 0x10003,
    eStreamClassDirectShowVideo = 0x10004,
    eStreamClassQuickTimeVideo = 0x10005,
    eStreamClassDVVideo = 0x10006,

    eStreamClassStill = 0x20000,
    eStreamClassStillBMP = 0x20001,
    eStreamClassStillPSD = 0x20002,
    eStreamClassStillJPEG = 0x20003,
    eStreamClassStillTGA = 0x20004,
    eStreamClassStillPNG = 0x20005,
    eStreamClassStillTIFF = 0x20006,
    eStreamClassStillGIF = 0x20007,
    eStreamClassStillPICT = 0x20008,
    eStreamClassStillMPEG = 0x20009,

    eStreamClassAudio = 0x30000,
    eStreamClassAudioWAV = 0x30001,
    eStreamClassAudioPCM = 0x30002,
    eStreamClassAudioMPEG = 0x30003,
    eStreamClassAudioAC3 = 0x30004,
    eStreamClassAudioDTS = 0x30005,
    eStreamClassAudioAIFF = 0x30006,
    eStreamClassAudioPCMMap = 0x30007,
    eStreamClassAudioMPEGMap = 0x30008,
    eStreamClassAudioAC3Map = 0x30009,
    eStreamClassAudioDTSMap = 0x3000A,

    eStreamClassSPU = 0x40000,
    eStreamClassMultiSPU = 0x40001,
    eStreamClassOGT = 0x40002,
    eStreamClassSubTitleOGT = 0x40003,

    eStreamClassHLI = 0x50000,
};

/// The generic member of the class's family: `eStreamClassAudio` for `eStreamClassAudioAC3`.
constexpr eStreamClassType StreamFamily(eStreamClassType type) {
    return static_cast<eStreamClassType>(type & 0xFFFF0000);
}

/// The name that dumps print; empty for OGT, for multiplexed DTS and outside the enumeration.
std::string_view StreamClassName(eStreamClassType type);

std::ostream& operator<<(std::ostream& out, eStreamClassType type);

}  // namespace Stream
