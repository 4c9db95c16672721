#pragma once

#include <cstdint>
#include <memory>

#include "core/media/stream_class.h"
#include "core/util/ref_ptr.h"

class DVDBaseSession;
class DVDBaseStream;

/// An object of the kind that reads `type`. Throws `msg::kInvalidStreamType` when there is none.
std::unique_ptr<DVDBaseStream> MakeStreamOfClass(Stream::eStreamClassType type,
                                                 ref_ptr<DVDBaseSession> session, std::uint32_t stream_id);
