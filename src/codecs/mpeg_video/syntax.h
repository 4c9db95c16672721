#pragma once

#include <array>
#include <cstdint>

#include "core/media/start_code.h"

/// The vocabulary of MPEG-1 and MPEG-2 video (ISO/IEC 11172-2 and 13818-2), for the encoder and the decoder.
namespace MpegVideo {

/// A sequence header counts its bit rate in steps of this many bits a second.
inline constexpr std::uint32_t kBitRateUnit = 400;
/// And the size of the decoder's buffer in steps of this many bits.
inline constexpr std::uint32_t kVbvBufferUnit = 16 * 1024;

/// The 24 bits before a `start_code`.
inline constexpr std::uint32_t kStartCodePrefix = 0x000001;

enum class Syntax : std::int32_t { Mpeg1, Mpeg2 };

enum class ExtensionId : std::uint32_t {
    Sequence = 1,
    SequenceDisplay = 2,
    QuantiserMatrix = 3,
    Copyright = 4,
    SequenceScalable = 5,
    PictureDisplay = 7,
    PictureCoding = 8,
    PictureSpatialScalable = 9,
    PictureTemporalScalable = 10,
};

enum class PictureType : std::uint32_t { I = 1, P, B, D };
enum class PictureStructure : std::uint32_t { Reserved, TopField, BottomField, Frame };
enum class ChromaFormat : std::uint32_t { Reserved, Yuv420, Yuv422, Yuv444 };

enum Component { kLuma, kCb, kCr, kComponentCount };

inline constexpr int kMacroblockSize = 16;
inline constexpr int kBlockSize = 8;
inline constexpr int kBlockArea = kBlockSize * kBlockSize;
inline constexpr int kLumaBlocksPerMacroblock = 4;

/// What the samples of an intra block are coded against.
inline constexpr int kMidLevel = 128;

/// Samples or coefficients, row by row.
using Block = std::array<std::int16_t, kBlockArea>;

/// Weights, row by row.
using QuantiserMatrix = std::array<std::uint8_t, kBlockArea>;

}  // namespace MpegVideo
