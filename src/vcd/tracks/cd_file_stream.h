#pragma once

#include "core/util/ref_ptr.h"

class CSVCDFormatter;
class rt_stream;

namespace Image {
class DirEntry;
}

/// The bytes of a file of a Video CD's or a Super Video CD's file set, made from `formatter`'s plan: an MPEG
/// track or segment item is packed as it is read, an information file is written out. Empty for an entry
/// that is no file of the set. The files have no sector headers: asking for them throws.
ref_ptr<rt_stream> OpenCDFileStream(CSVCDFormatter& formatter, const Image::DirEntry& entry,
                                    bool with_sector_headers);
