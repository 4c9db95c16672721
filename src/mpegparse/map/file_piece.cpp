/*
 * Turns one input path into the ordered byte ranges that a map is built from. The name alone
 * decides whether a file belongs to a DVD title set; if it does, the set's numbered VOBs are
 * looked up in its folder and each is taken whole, otherwise the file itself is the only piece.
 */
#include "mpegparse/map/file_piece.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/util/string_printf.h"
#include "core/util/string_utils.h"

namespace {

constexpr std::uint32_t kMostTitleVOBs = 9;

FilePiece WholeFile(const FileSpec& file) { return {file, 0, static_cast<std::uint64_t>(file.FileSize())}; }

/// "#" in the pattern stands for any digit.
bool Matches(std::string_view name, std::string_view pattern) {
    // Lengths have to agree as well, so "VTS_01_10" does not match "VTS_##_#".
    return std::ranges::equal(name, pattern, [](char found, char wanted) {
        return wanted == '#' ? found >= '0' && found <= '9' : found == wanted;
    });
}

std::optional<std::uint32_t> TitleSetOf(const FileSpec& file) {
    const std::string extension = file.Extension();
    if (extension != "VOB" && extension != "IFO" && extension != "BUP") return std::nullopt;

    const std::string name = file.BaseName();
    if (name == "VIDEO_TS") return 1;
    if (!Matches(name, "VTS_##_#")) return std::nullopt;
    // For "VTS_02_1" the text after the first underscore is "02_1", and `stoi` stops at the next
    // underscore and gives 2. A set number of 00 is raised to 1.
    return std::max(1, std::stoi(name.substr(name.find('_') + 1)));
}

/// Discs that are copied or mounted often show their names in lower case.
std::optional<FileSpec> FindIgnoringCase(const FileSpec& folder, const std::string& name) {
    if (FileSpec exact = folder.Lookup(name); exact.Exists()) return exact;
    for (const FileSpec& child : folder.GetChildren()) {
        if (StringUtils::EqualNoCase(child.LeafName(), name)) return child;
    }
    return std::nullopt;
}

}  // namespace

std::vector<FilePiece> FindVOBSet(const FileSpec& place, std::uint32_t title_set) {
    const FileSpec folder = place.IsDirectory() ? place : place.Parent();
    std::vector<FilePiece> pieces;
    for (std::uint32_t number = 1; number <= kMostTitleVOBs; ++number) {
        const auto vob = FindIgnoringCase(folder, StringPrintf("VTS_%02u_%u.VOB", title_set, number));
        // The first gap ends the set: with VOBs 1, 2 and 4 present, two pieces result. If number 1
        // is missing the list is empty.
        if (!vob) break;
        pieces.push_back(WholeFile(*vob));
    }
    return pieces;
}

std::vector<FilePiece> FindInputPieces(const FileSpec& file) {
    if (const auto title_set = TitleSetOf(file)) return FindVOBSet(file, *title_set);
    return {WholeFile(file)};
}
