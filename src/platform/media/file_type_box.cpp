#include "platform/media/file_type_box.h"

#include <algorithm>
#include <string_view>

namespace platform::media {
namespace {

// The box's size in 32 bits and its type, then the major brand, the minor version and the compatible brands.
constexpr std::size_t kTypeAt = 4;
constexpr std::size_t kBrandsFrom = 8;
constexpr std::size_t kBrand = 4;
constexpr std::size_t kMinorVersionAt = kBrandsFrom + kBrand;

}  // namespace

bool NamesBrand(std::span<const std::uint8_t> head, std::span<const std::string_view> brands) {
    if (head.size() < kBrandsFrom + kBrand) return false;
    const std::string_view bytes(reinterpret_cast<const char*>(head.data()), head.size());
    if (bytes.substr(kTypeAt, 4) != "ftyp") return false;
    const std::size_t box = std::min<std::size_t>(
        head.size(), std::uint32_t{head[0]} << 24 | std::uint32_t{head[1]} << 16 | head[2] << 8 | head[3]);
    for (std::size_t at = kBrandsFrom; at + kBrand <= box; at += kBrand) {
        if (at == kMinorVersionAt) continue;
        if (std::ranges::find(brands, bytes.substr(at, kBrand)) != brands.end()) return true;
    }
    return false;
}

}  // namespace platform::media
