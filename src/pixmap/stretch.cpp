#include "pixmap/stretch.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "core/os/cancel_request.h"
#include "pixmap/pixel_rows.h"
#include "pixmap/pixmap.h"
#include "pixmap/win_pixmap.h"

namespace {

/// A filter: its weight by the distance from its centre, which is 0 from `radius` on.
struct Kernel {
    double radius;
    double (*weight)(double distance);
};

double Triangle(double x) { return std::max(0.0, 1 - x); }

double CatmullRom(double x) {
    if (x < 1) return (1.5 * x - 2.5) * x * x + 1;
    return x < 2 ? ((-0.5 * x + 2.5) * x - 4) * x + 2 : 0;
}

std::optional<Kernel> KernelFor(InterpolationQuality quality) {
    switch (quality) {
        case InterpolationQuality::NearestNeighbor: return std::nullopt;
        case InterpolationQuality::High:
        case InterpolationQuality::Bicubic:
        case InterpolationQuality::HighQualityBicubic: return Kernel{2, CatmullRom};
        default: return Kernel{1, Triangle};
    }
}

/// One direction of an area, and the part of it that lies within its pixmap.
struct Extent {
    Extent(std::int32_t origin, std::int32_t size, std::int32_t pixmap_size)
        : Extent(origin, size, 0, pixmap_size) {}
    /// Only the part from `low` to `high` may be used.
    Extent(std::int32_t origin, std::int32_t size, std::int32_t low, std::int32_t high)
        : start(origin),
          length(size),
          first(std::max(origin, low)),
          end(static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{origin} + size, high))) {}

    double start;
    double length;
    std::int32_t first;
    std::int32_t end;
};

/// The source pixels, from `first` on, that make up the target pixel `target`.
struct Taps {
    std::int32_t target;
    std::int32_t first;
    std::vector<float> weights;
};

/// `widening` stretches the kernel over all the pixels that a reduction merges into one.
Taps FilterTaps(std::int32_t target, double centre, double widening, const Kernel& kernel,
                const Extent& from) {
    const double reach = kernel.radius * widening;
    const auto first = static_cast<std::int32_t>(std::max<double>(from.first, centre - reach));
    const auto end = static_cast<std::int32_t>(std::min<double>(from.end, std::ceil(centre + reach)));

    Taps taps{target, first, {}};
    float total = 0;
    for (std::int32_t i = first; i < end; ++i)
        total += taps.weights.emplace_back(kernel.weight(std::abs(i + 0.5 - centre) / widening));
    for (float& weight : taps.weights) weight /= total;
    return taps;
}

/// The taps of the run of target pixels that lie in their pixmap and show a part of the source.
std::vector<Taps> MapAxis(const Extent& to, const Extent& from, InterpolationQuality quality) {
    const std::optional<Kernel> kernel = to.length == from.length ? std::nullopt : KernelFor(quality);
    const double scale = from.length / to.length;
    std::vector<Taps> axis;
    for (std::int32_t target = to.first; target < to.end; ++target) {
        const double centre = from.start + (target - to.start + 0.5) * scale;
        if (centre < from.first || centre >= from.end) continue;
        axis.push_back(kernel ? FilterTaps(target, centre, std::max(scale, 1.0), *kernel, from)
                              : Taps{target, static_cast<std::int32_t>(centre), {1}});
    }
    return axis;
}

/// Red, green, blue and alpha, from 0 to 255, as one vector so that a weighted sum of pixels is one multiply
/// and one add per tap. For blending, the colours are multiplied by the opacity, so that those of transparent
/// pixels do not bleed into their neighbours.
using Sample = float __attribute__((vector_size(16)));
constexpr float kFull = 255;

Sample ToSample(PixelColor color, bool premultiplied) {
    const float factor = premultiplied ? color.alpha / kFull : 1;
    return Sample{color.red * factor, color.green * factor, color.blue * factor,
                  static_cast<float>(color.alpha)};
}

PixelColor ToColor(const Sample& sample, float factor = 1) {
    const auto byte = [](float value) {
        return static_cast<std::uint8_t>(std::clamp(value, 0.0F, kFull) + 0.5F);
    };
    return {byte(sample[0] * factor), byte(sample[1] * factor), byte(sample[2] * factor), byte(sample[3])};
}

PixelColor Blended(Sample above, PixelColor below) {
    if (above[3] < 0.5F) return below;
    above += ToSample(below, true) * std::max(0.0F, 1 - above[3] / kFull);
    return ToColor(above, kFull / above[3]);
}

PixelColor Combined(const Sample& drawn, PixelColor present, RasterOperation operation) {
    if (operation == RasterOperation::Blend) return Blended(drawn, present);

    const PixelColor color = ToColor(drawn);
    const auto byte = [](int value) { return static_cast<std::uint8_t>(value); };
    switch (operation) {
        case RasterOperation::Or:
            return {byte(color.red | present.red), byte(color.green | present.green),
                    byte(color.blue | present.blue), byte(color.alpha | present.alpha)};
        case RasterOperation::Invert:
            return {byte(~color.red), byte(~color.green), byte(~color.blue), color.alpha};
        case RasterOperation::PatternPaint: return {255, 255, 255};
        default: return color;
    }
}

/// Whether `Combined` looks at the pixel that is there.
bool TakesPresentPixels(RasterOperation operation) {
    return operation == RasterOperation::Or || operation == RasterOperation::Blend;
}

bool HaveSameEncoding(const PIPixmap& a, const PIPixmap& b) {
    if (a.GetDepth() != b.GetDepth() || a.GetPixelFormat() != b.GetPixelFormat()) return false;
    for (std::uint32_t i = 0; i < b.GetColorTableEntryCount(); ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        if (a.GetColorTableEntry(index) != b.GetColorTableEntry(index)) return false;
    }
    return true;
}

class Stretcher {
public:
    Stretcher(PIPixmap& target, const PIPixmap& source, const PiRect& to, const PiRect& from,
              const StretchOptions& options)
        : target_(target),
          source_(source),
          options_(options),
          same_size_(to.GetSize() == from.GetSize()),
          columns_(MapAxis(
              TargetExtent(to.x, to.width, target.GetWidth(), options.clip, &PiRect::x, &PiRect::width),
              {from.x, from.width, source.GetWidth()}, options.quality)),
          lines_(MapAxis(
              TargetExtent(to.y, to.height, target.GetHeight(), options.clip, &PiRect::y, &PiRect::height),
              {from.y, from.height, source.GetHeight()}, options.quality)) {}

    void Run() {
        if (columns_.empty() || lines_.empty()) return;
        const PixLock source_lock(source_);
        const PixLock target_lock(target_);
        const bool equal = same_size_ && &source_ != &target_;
        if (equal && options_.operation == RasterOperation::Copy && HaveSameEncoding(target_, source_)) {
            for (const Taps& line : lines_) {
                cancel_request::Poll();
                CopyRow(SourceRow(line.first), target_.RowOfLine(line.target));
            }
        } else if (equal) {
            DrawEqualSize();
        } else {
            Scale();
        }
    }

private:
    static Extent TargetExtent(std::int32_t origin, std::int32_t size, std::int32_t pixmap_size,
                               const std::optional<PiRect>& clip, std::int32_t PiRect::*position,
                               std::int32_t PiRect::*extent) {
        if (!clip) return {origin, size, pixmap_size};
        const std::int64_t clip_end = std::int64_t{(*clip).*position} + (*clip).*extent;
        return {origin, size, std::max((*clip).*position, 0),
                static_cast<std::int32_t>(std::min<std::int64_t>(clip_end, pixmap_size))};
    }

    std::int32_t SourceRow(std::int32_t y) const {
        return source_.RowOfLine(options_.flip_source ? source_.GetHeight() - 1 - y : y);
    }

    void CopyRow(std::int32_t from_row, std::int32_t to_row) {
        if (const int size = source_.GetDepth() / 8; size > 0) {
            std::copy_n(source_.GetConstScanLine(from_row) + columns_.front().first * size,
                        columns_.size() * size, target_.GetScanLine(to_row) + columns_.front().target * size);
        } else {
            for (const Taps& column : columns_)
                target_.SetIndex(to_row, column.target, source_.GetIndex(from_row, column.first));
        }
    }

    /// Scales across, then down. Each source line is narrowed to the target's width once and kept while the
    /// target lines being drawn need it; a source that is the target is narrowed whole before anything is
    /// written.
    void Scale() {
        const std::int32_t top = lines_.front().first;
        std::int32_t bottom = top;
        std::size_t window = 0;
        for (const Taps& line : lines_) {
            bottom = std::max(bottom, line.first + static_cast<std::int32_t>(line.weights.size()));
            window = std::max(window, line.weights.size());
        }
        const bool in_place = &source_ == &target_;
        if (in_place) window = static_cast<std::size_t>(bottom - top);

        const std::size_t width = columns_.size();
        narrowed_.assign(window * width, Sample{});
        held_.assign(window, -1);
        const auto narrowed_line = [&](std::int32_t y) {
            const std::size_t slot = static_cast<std::size_t>(y - top) % window;
            Sample* line = &narrowed_[slot * width];
            if (held_[slot] != y) {
                NarrowLine(y, line);
                held_[slot] = y;
            }
            return line;
        };
        if (in_place) {
            for (std::int32_t y = top; y < bottom; ++y) narrowed_line(y);
        }

        std::vector<Sample> line(width);
        std::vector<PixelColor> colors(width);
        for (const Taps& taps : lines_) {
            // A picture of a large template is reduced for seconds, and a cancel is heard line by line.
            cancel_request::Poll();
            std::fill(line.begin(), line.end(), Sample{});
            for (std::size_t i = 0; i < taps.weights.size(); ++i) {
                const Sample* source_line = narrowed_line(taps.first + static_cast<std::int32_t>(i));
                const float weight = taps.weights[i];
                for (std::size_t x = 0; x < width; ++x) line[x] += source_line[x] * weight;
            }
            DrawRow(line, colors, target_.RowOfLine(taps.target));
        }
    }

    /// Each pixel onto its own: every tap of an equal size weighs 1, so the pixels are drawn as scaling would
    /// draw them, and a copy passes the colours unchanged from one encoding to the other.
    void DrawEqualSize() {
        const std::size_t width = columns_.size();
        const std::int32_t source_first = columns_.front().first;
        const std::int32_t target_first = columns_.front().target;
        std::vector<PixelColor> colors(width);
        std::vector<PixelColor> present(width);
        for (const Taps& line : lines_) {
            cancel_request::Poll();
            const std::int32_t row = target_.RowOfLine(line.target);
            ReadPixelRow(source_, SourceRow(line.first), source_first, colors);
            if (options_.operation != RasterOperation::Copy) {
                if (TakesPresentPixels(options_.operation)) ReadPixelRow(target_, row, target_first, present);
                for (std::size_t x = 0; x < width; ++x) colors[x] = DrawnOver(colors[x], present[x]);
            }
            WritePixelRow(target_, row, target_first, colors);
        }
    }

    /// `color` drawn onto `present` as it is. Laid over by alpha, an opaque pixel replaces what is there and
    /// a transparent one leaves it, exactly as the arithmetic gives them.
    PixelColor DrawnOver(PixelColor color, PixelColor present) const {
        if (options_.operation == RasterOperation::Blend) {
            if (color.alpha == PixelColor::kOpaque) return color;
            if (color.alpha == 0) return present;
        }
        return Combined(ToSample(color, options_.operation == RasterOperation::Blend), present,
                        options_.operation);
    }

    /// The source line `y` at the width of the target.
    void NarrowLine(std::int32_t y, Sample* narrowed) {
        const std::int32_t first = columns_.front().first;
        const std::size_t count = columns_.back().first + columns_.back().weights.size() - first;
        pixels_.resize(count);
        samples_.resize(count);
        ReadPixelRow(source_, SourceRow(y), first, pixels_);
        const bool premultiplied = options_.operation == RasterOperation::Blend;
        std::transform(pixels_.begin(), pixels_.end(), samples_.begin(),
                       [&](PixelColor color) { return ToSample(color, premultiplied); });

        for (const Taps& column : columns_) {
            Sample sum{};
            const Sample* sample = &samples_[column.first - first];
            for (const float weight : column.weights) sum += *sample++ * weight;
            *narrowed++ = sum;
        }
    }

    void DrawRow(std::span<const Sample> line, std::vector<PixelColor>& colors, std::int32_t row) {
        const std::int32_t first = columns_.front().target;
        if (TakesPresentPixels(options_.operation)) ReadPixelRow(target_, row, first, colors);
        for (std::size_t x = 0; x < line.size(); ++x)
            colors[x] = Combined(line[x], colors[x], options_.operation);
        WritePixelRow(target_, row, first, colors);
    }

    PIPixmap& target_;
    const PIPixmap& source_;
    StretchOptions options_;
    bool same_size_;
    std::vector<Taps> columns_;
    std::vector<Taps> lines_;
    std::vector<Sample> narrowed_;    ///< A ring of narrowed source lines.
    std::vector<std::int32_t> held_;  ///< The source line in each place of the ring, or -1.
    std::vector<PixelColor> pixels_;
    std::vector<Sample> samples_;
};

bool SwapsAxes(SourceTurn turn) {
    return turn == SourceTurn::QuarterClockwise || turn == SourceTurn::QuarterCounterClockwise;
}

/// Where the pixel (x, y) of an area of the given size goes when the area is turned.
PiPoint TurnedPlace(SourceTurn turn, std::int32_t x, std::int32_t y, PiSize size) {
    const std::int32_t right = size.width - 1;
    const std::int32_t bottom = size.height - 1;
    switch (turn) {
        case SourceTurn::QuarterClockwise: return {bottom - y, x};
        case SourceTurn::HalfTurn: return {right - x, bottom - y};
        case SourceTurn::QuarterCounterClockwise: return {y, right - x};
        case SourceTurn::MirrorLeftRight: return {right - x, y};
        case SourceTurn::MirrorTopBottom: return {x, bottom - y};
        default: return {x, y};
    }
}

/// The area of the source, turned, as straight-alpha 32-bit pixels: an exact rearrangement.
WinPIPixmap Turned(const PIPixmap& source, const PiRect& area, SourceTurn turn, bool flip_source) {
    const PiSize size = area.GetSize();
    WinPIPixmap turned(SwapsAxes(turn) ? size.height : size.width, SwapsAxes(turn) ? size.width : size.height,
                       32);
    const PixLock source_lock(source);
    std::vector<PixelColor> line(size.width);
    for (std::int32_t y = 0; y < size.height; ++y) {
        const std::int32_t picture_line = area.y + y;
        const std::int32_t row =
            source.RowOfLine(flip_source ? source.GetHeight() - 1 - picture_line : picture_line);
        ReadPixelRow(source, row, area.x, line);
        for (std::int32_t x = 0; x < size.width; ++x) {
            const PiPoint place = TurnedPlace(turn, x, y, size);
            StoreBgra(turned.GetScanLine(turned.RowOfLine(place.y)) + 4 * place.x, line[x]);
        }
    }
    return turned;
}

}  // namespace

void StretchPixels(PIPixmap& target, const PIPixmap& source, const PiRect& to, const PiRect& from,
                   const StretchOptions& options) {
    if (to.IsEmpty() || from.IsEmpty()) return;
    if (options.turn == SourceTurn::None) {
        Stretcher(target, source, to, from, options).Run();
        return;
    }
    PiRect inside = from;
    inside.ClipTo(source.GetBounds());
    if (inside.IsEmpty()) return;
    const WinPIPixmap turned = Turned(source, inside, options.turn, options.flip_source);
    StretchOptions straight = options;
    straight.turn = SourceTurn::None;
    straight.flip_source = false;
    Stretcher(target, turned, to, turned.GetBounds(), straight).Run();
}
