#pragma once

#include "codecs/bit_writer.h"
#include "codecs/mpeg_video/code_tables.h"
#include "codecs/mpeg_video/syntax.h"

// The codes of intra blocks. A value that the syntax cannot hold throws a `simple_exception`.
namespace MpegVideo {

inline void PutCode(BitWriter& bits, Code code) { bits.PutBits(code.bits, code.length); }

void PutDcDifference(BitWriter& bits, Syntax syntax, Component component, int difference);

/// `run` zeros and then `level`, by its own code if it has one.
void PutCoefficient(BitWriter& bits, Syntax syntax, int run, int level);
void PutEscapedCoefficient(BitWriter& bits, Syntax syntax, int run, int level);

/// All levels of a block but the first, and its end.
void PutAcCoefficients(BitWriter& bits, Syntax syntax, const Block& levels);

}  // namespace MpegVideo
