#pragma once

#include "codecs/layer2/frame.h"
#include "storage/files/file_spec.h"

// The tables that the encoder reads at run time. docs/layer2-tables.md describes the files.
namespace layer2 {

/// The lines of a 1,024-point spectrum, from 0 Hz to half the sample rate.
inline constexpr int kSpectralLines = 513;

/// For each spectral line, the energy below which nothing is heard.
using AbsThrTable = std::array<double, kSpectralLines>;

/// Where the files are installed: below the folder of the host program.
FileSpec TableFolder();

/// The number of the allocation table that decoders will use for a stereo stream with this header.
int PickAllocTable(const FrameHeader& header);

AllocTable ReadAllocTable(int number, const FileSpec& folder = TableFolder());
AbsThrTable ReadAbsThrTable(int number, const FileSpec& folder = TableFolder());

}  // namespace layer2
