/*
 * Compares media types, either in full or against a partial type whose unset fields admit
 * anything.
 */
#include "decoders/graph/media_type.h"

namespace DirectShow {

bool MediaType::MatchesPartial(const MediaType& partial) const {
    if (!partial.majorType.IsNull() && partial.majorType != majorType) return false;
    if (!partial.subtype.IsNull() && partial.subtype != subtype) return false;
    if (!partial.formatType.IsNull() && partial.formatType != formatType) return false;
    // An empty format block admits any; a given one must match byte for byte.
    return !partial.HasFormat() || partial.format == format;
}

bool MediaType::operator==(const MediaType& other) const {
    // `facts` takes no part: types that differ only there are equal.
    return majorType == other.majorType && subtype == other.subtype &&
           fixedSizeSamples == other.fixedSizeSamples && temporalCompression == other.temporalCompression &&
           sampleSize == other.sampleSize && formatType == other.formatType && format == other.format;
}

}  // namespace DirectShow
