/*
 * Gives stream classes a printable name, through a lookup that returns text and a stream operator
 * that writes it. The names repeat the enumerators' spelling and are string literals, so the
 * returned views stay valid for the whole run and nothing is allocated.
 */
#include "core/media/stream_class.h"

#include <ostream>

namespace Stream {

// The enumeration has a fixed 32-bit underlying type, so a value read from a session may match no
// case; it then leaves the switch and gets the empty name.
std::string_view StreamClassName(eStreamClassType type) {
    switch (type) {
        case eStreamClassUnknown: return "eStreamClassUnknown";
        case eStreamClassVideo: return "eStreamClassVideo";
        case eStreamClassMPEGVideo: return "eStreamClassMPEGVideo";
        case eStreamClassMPVEncoder: return "eStreamClassMPVEncoder";
        case eStreamClassMPEGMap: return "eStreamClassMPEGMap";
        case eStreamClassDirectShowVideo: return "eStreamClassDirectShowVideo";
        case eStreamClassQuickTimeVideo: return "eStreamClassQuickTimeVideo";
        case eStreamClassDVVideo: return "eStreamClassDVVideo";
        case eStreamClassStill: return "eStreamClassStill";
        case eStreamClassStillBMP: return "eStreamClassStillBMP";
        case eStreamClassStillPSD: return "eStreamClassStillPSD";
        case eStreamClassStillJPEG: return "eStreamClassStillJPEG";
        case eStreamClassStillTGA: return "eStreamClassStillTGA";
        case eStreamClassStillPNG: return "eStreamClassStillPNG";
        case eStreamClassStillTIFF: return "eStreamClassStillTIFF";
        case eStreamClassStillGIF: return "eStreamClassStillGIF";
        case eStreamClassStillPICT: return "eStreamClassStillPICT";
        case eStreamClassStillMPEG: return "eStreamClassStillMPEG";
        case eStreamClassAudio: return "eStreamClassAudio";
        case eStreamClassAudioWAV: return "eStreamClassAudioWAV";
        case eStreamClassAudioPCM: return "eStreamClassAudioPCM";
        case eStreamClassAudioMPEG: return "eStreamClassAudioMPEG";
        case eStreamClassAudioAC3: return "eStreamClassAudioAC3";
        case eStreamClassAudioDTS: return "eStreamClassAudioDTS";
        case eStreamClassAudioAIFF: return "eStreamClassAudioAIFF";
        case eStreamClassAudioPCMMap: return "eStreamClassAudioPCMMap";
        case eStreamClassAudioMPEGMap: return "eStreamClassAudioMPEGMap";
        case eStreamClassAudioAC3Map: return "eStreamClassAudioAC3Map";
        case eStreamClassSPU: return "eStreamClassSPU";
        case eStreamClassMultiSPU: return "eStreamClassMultiSPU";
        case eStreamClassHLI: return "eStreamClassHLI";
        // Listed although they have no name, so that the switch covers the enumeration without a
        // `default` and a compiler can warn when a new class is not handled.
        case eStreamClassAudioDTSMap:
        case eStreamClassOGT:
        case eStreamClassSubTitleOGT: break;
    }
    return "";
}

// Without this overload the unscoped enumeration would convert to an integer, and
// `eStreamClassAudioAC3` would print as 196612. A class with an empty name adds no text of its
// own.
std::ostream& operator<<(std::ostream& out, eStreamClassType type) { return out << StreamClassName(type); }

}  // namespace Stream
