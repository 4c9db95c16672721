/*
 * Lets video and audio through unchanged: Transform reports success without touching the sample,
 * and CheckInputType looks at the major type alone, refusing other kinds of stream.
 */
#include "decoders/filters/detagger.h"

#include "decoders/graph/guids.h"
#include "decoders/graph/media_type.h"

namespace DirectShow {

Detagger::Detagger() : PassThroughFilter(Classes::kDecryptTagFilter, u"In(Enc/Tag)", u"Out") {}

Status Detagger::CheckInputType(const MediaType& type) const {
    return type.majorType == MediaTypes::kVideo || type.majorType == MediaTypes::kAudio ? kOk
                                                                                        : kTypeNotAccepted;
}

Status Detagger::Transform(MediaSample& /*sample*/) { return kOk; }

}  // namespace DirectShow
