#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace platform::media {

/// The weights of red and blue in the luma of a colour matrix.
struct LumaWeights {
    double red = 0.299;
    double blue = 0.114;
};

/// The weights of the matrix of a picture's colour space, as FFmpeg numbers them; none for BT.601's, whose
/// weights stand for every matrix that names them, and for a picture that names none.
std::optional<LumaWeights> WeightsOtherThan601(int space);

/// Turns limited-range YUV of another matrix into BT.601's, as converting through RGB would, without its
/// rounding. Luma keeps its value and takes a share of the colour differences; each 2 × 2 block of luma
/// takes the difference samples that it shares. In 1/65536.
class MatrixTo601 {
public:
    explicit MatrixTo601(LumaWeights from);

    /// Converts planar 4:2:0 in place: `planes` and `strides` of luma, blue and red difference, of a
    /// picture `width` × `height` pixels.
    void Apply(const std::array<std::uint8_t*, 4>& planes, const std::array<int, 4>& strides, int width,
               int height) const;

private:
    /// Converts `Count` difference samples of each plane and the two rows of lumas that share them, from
    /// column `column` of the lumas. The samples are worked on as copies, which nothing else can change.
    template <int Count>
    void ApplyToSamples(std::uint8_t* u_row, std::uint8_t* v_row, std::uint8_t* const (&luma_rows)[2],
                        int column) const;

    // What luma, blue and red difference each take of a unit of the source's blue and of its red difference.
    std::array<int, 2> y_{};
    std::array<int, 2> u_{};
    std::array<int, 2> v_{};
};

}  // namespace platform::media
