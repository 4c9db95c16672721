#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codecs/mpeg_video/syntax.h"

namespace MpegVideo {

constexpr std::uint8_t ClipToSample(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

/// A borrowed rectangle of samples.
struct PlaneView {
    std::uint8_t* samples = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;

    std::uint8_t* Row(int y) const { return samples + y * stride; }

    /// The lines that a picture of this structure covers: all of them, or every other one.
    PlaneView Lines(PictureStructure structure) const {
        if (structure == PictureStructure::Frame) return *this;
        return {Row(structure == PictureStructure::BottomField), 2 * stride, width, height / 2};
    }
};

/// The samples of one colour component.
class Plane {
public:
    Plane() = default;

    /// Throws a `simple_exception` with the text `out_of_memory` when there is no room.
    Plane(int width, int height, std::uint8_t fill, const char* out_of_memory);

    int Width() const { return width_; }
    int Height() const { return height_; }
    PlaneView View() { return {samples_.data(), width_, width_, height_}; }
    std::uint8_t* Row(int y) { return samples_.data() + std::ptrdiff_t{y} * width_; }
    const std::uint8_t* Row(int y) const { return samples_.data() + std::ptrdiff_t{y} * width_; }

private:
    std::vector<std::uint8_t> samples_;
    int width_ = 0;
    int height_ = 0;
};

/// Where a block lies within its macroblock, counted in blocks of its own component.
struct BlockPlace {
    Component component;
    int column;
    int row;
};

/// The blocks of a macroblock in coded order. 4:2:0 has the first six, and 4:2:2 the first eight.
inline constexpr std::array<BlockPlace, 12> kBlockPlaces = {{
    {kLuma, 0, 0},
    {kLuma, 1, 0},
    {kLuma, 0, 1},
    {kLuma, 1, 1},  //
    {kCb, 0, 0},
    {kCr, 0, 0},
    {kCb, 0, 1},
    {kCr, 0, 1},  //
    {kCb, 1, 0},
    {kCr, 1, 0},
    {kCb, 1, 1},
    {kCr, 1, 1},  //
}};

/// How a frame divides into macroblocks and planes.
struct FrameGeometry {
    FrameGeometry(int width, int height, bool progressive, ChromaFormat chroma);

    /// By how many bits a luma position shifts down to become one in the plane of `component`.
    int ShiftAcross(int component) const {
        return component != kLuma && chroma_format != ChromaFormat::Yuv444;
    }
    int ShiftDown(int component) const { return component != kLuma && chroma_format == ChromaFormat::Yuv420; }

    /// The samples of `component` that a macroblock covers.
    int MacroblockWidth(int component) const { return kMacroblockSize >> ShiftAcross(component); }
    int MacroblockHeight(int component) const { return kMacroblockSize >> ShiftDown(component); }

    int BlocksPerMacroblock() const {
        return kLumaBlocksPerMacroblock + 2 * MacroblockWidth(kCb) * MacroblockHeight(kCb) / kBlockArea;
    }

    int macroblocks_across;
    int macroblocks_down;
    ChromaFormat chroma_format;
};

/// The planes of a frame, by `Component`, each a whole number of macroblocks in size.
using FrameStore = std::array<Plane, kComponentCount>;

/// A black frame, `1 << reduction` times smaller each way than `geometry` says. Throws as `Plane` does.
FrameStore MakeFrameStore(const FrameGeometry& geometry, const char* out_of_memory, int reduction = 0);

/// `frame` `1 << reduction` times smaller each way, each sample the mean of those that it stands for, from a
/// frame made by `MakeFrameStore` with a reduction of 3 or less. Throws as `Plane` does.
FrameStore ShrunkFrame(const FrameStore& frame, int reduction, const char* out_of_memory);

}  // namespace MpegVideo
