#pragma once

#include <cstdint>
#include <vector>

#include "storage/files/file_spec.h"

/// A range of a file's bytes. The input of an MPEG map is a list of them, laid end to end.
struct FilePiece {
    FileSpec file;
    std::uint64_t start = 0;
    std::uint64_t length = 0;
};

/// The title VOBs of a title set, up to the first that is missing. `place` is their folder or a file in it.
std::vector<FilePiece> FindVOBSet(const FileSpec& place, std::uint32_t title_set);

/// What importing `file` reads. Any VOB, IFO or BUP file named "VTS_nn_m" stands for the title VOBs of its
/// set, and one named "VIDEO_TS" for those of the first set. Every other file stands for itself.
std::vector<FilePiece> FindInputPieces(const FileSpec& file);
