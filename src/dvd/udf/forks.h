#pragma once

#include <cstdint>
#include <vector>

#include "core/errors/dided_message.h"
#include "model/image/stream_locator.h"

// The data fork and the resource fork of a file: their sizes on the disc, and where their bytes come from.

/// Sets the `Sectors` and `CookedSize` of every file from its `RawSize`. With `sector_headers` the audio and
/// video files come with a header before each sector. Throws a `FileError` for one of those that ends inside
/// a sector, and for a file that is too large for ISO 9660.
void MeasureFiles(const Image::DirEntry& root, bool sector_headers);

/// Bytes, as the source delivers them.
std::uint64_t ForkSize(const Image::DirEntry& file, Image::Fork fork);

/// A resource fork is recorded as a file of extended attributes: this head, the fork, zeros to a whole
/// sector. `block` is where that file begins in the UDF partition.
std::vector<std::uint8_t> ResourceForkHead(const Image::DirEntry& file, std::uint32_t block);
/// 0 for a file without one.
std::uint32_t ResourceForkSectors(const Image::DirEntry& file);

/// Throws the storage status in `family`, with the path as the additional text.
ref_ptr<rt_stream> OpenHostFork(const Image::DirEntry& file, Image::Fork fork, ErrorFamily family);

/// What host files are read through while an image is written: reads as large as this keep a recorder fed.
inline constexpr std::size_t kHostReadBufferSize = 1280 * 1024;
/// As `OpenHostFork`, behind a read buffer of `kHostReadBufferSize` bytes.
ref_ptr<rt_stream> ReadHostFork(const Image::DirEntry& file, Image::Fork fork, ErrorFamily family);

/// Copies up to `count` bytes of `file` and answers how many, which is at least one: a source that has ended
/// is a `FileError`. The status of a stream that fails is thrown in `family`.
std::size_t CopyFileBytes(const Image::DirEntry& file, rt_stream& source, rt_stream& destination,
                          std::size_t count, ErrorFamily family);
