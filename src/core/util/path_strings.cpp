/*
 * Splits, joins and rewrites paths as plain text, without asking the file system about them. The
 * helpers at the top return views into their argument, and the public functions copy what they
 * need into new strings. A drive letter with its colon counts as a root, as a leading separator
 * does. Functions that build file names end in NameWithSuffix, which shortens the stem to make
 * room for the suffix.
 */
#include "core/util/path_strings.h"

#include <algorithm>
#include <vector>

#include "core/util/ascii.h"
#include "core/util/string_printf.h"
#include "core/util/string_utils.h"
#include "core/util/unicode.h"

namespace {

constexpr std::size_t kNowhere = std::string_view::npos;
constexpr std::size_t kDriveLength = 2;
constexpr std::size_t kLongestBaseName = 256;  // characters
constexpr std::string_view kParent = "..";

// The length of "/", "D:" or "D:/" at the start of a path.
std::size_t RootLength(std::string_view path) {
    // The minimum covers a bare "D:", which has no third character.
    if (HasDriveLetter(path)) return std::min(path.size(), kDriveLength + 1);
    return path.starts_with(kPathSeparator) ? 1 : 0;
}

// With no separator, rfind gives npos and adding 1 wraps to 0, so Leaf is the whole path and
// Folder is empty. WithoutTrailingSeparators relies on the same wrap for a path of separators
// alone.
std::string_view Leaf(std::string_view path) { return path.substr(path.rfind(kPathSeparator) + 1); }
std::string_view Folder(std::string_view path) { return path.substr(0, path.rfind(kPathSeparator) + 1); }

std::string_view WithoutTrailingSeparators(std::string_view path) {
    return path.substr(0, path.find_last_not_of(kPathSeparator) + 1);
}

std::string Replaced(std::string_view text, std::string_view characters, std::string_view replacement) {
    std::string result;
    for (const char& c : text)
        result += characters.find(c) == kNowhere ? std::string_view(&c, 1) : replacement;
    return result;
}

enum class OuterParents { Keep, Drop };

// Without doubled separators, "." and every ".." that can be resolved.
std::string Normalised(std::string_view path, OuterParents outer_parents) {
    const std::string_view root = path.substr(0, RootLength(path));
    // Nothing lies above a root, so "/../a" becomes "/a" in either mode. Without a root, "../a"
    // stays when outer parents are kept and becomes "a" when they are dropped.
    const bool keep_outer = root.empty() && outer_parents == OuterParents::Keep;

    std::vector<std::string_view> components;
    for (std::size_t start = root.size(); start < path.size();) {
        const std::string_view component = path.substr(start, path.find(kPathSeparator, start) - start);
        start += component.size() + 1;
        if (component.empty() || component == ".") continue;
        // A kept ".." must not be cancelled by the next one: "a/../../b" becomes "../b", and
        // "../../b" stays.
        if (component == kParent && !components.empty() && components.back() != kParent) {
            components.pop_back();
        } else if (component != kParent || keep_outer) {
            components.push_back(component);
        }
    }

    std::string result(root);
    for (const std::string_view component : components) result.append(component) += kPathSeparator;
    // Each component brought a separator, so the last is removed unless the path had one. With no
    // components only the root is left, which must keep its own.
    if (!components.empty() && !EndsWithBackslash(path)) result.pop_back();
    return result;
}

// `stem` ending in `suffix`, as one file name.
std::string NameWithSuffix(std::string_view stem, std::string_view suffix) {
    // Removing the suffix first keeps it from appearing twice: "a.txt" with ".txt" stays "a.txt".
    if (stem.ends_with(suffix)) stem.remove_suffix(suffix.size());
    // The minimum keeps the unsigned subtraction from wrapping for a very long suffix.
    const std::size_t room = kLongestFileName - std::min(suffix.size(), kLongestFileName);
    return std::string(unicode::FirstBytes(stem, room)).append(suffix);
}

}  // namespace

bool HasDriveLetter(std::string_view path) {
    // "D:" and "D:/a" qualify. "D:a" does not, and so counts as a relative path.
    return path.size() >= kDriveLength && ascii::IsLetter(path[0]) && path[1] == ':' &&
           (path.size() == kDriveLength || path[kDriveLength] == kPathSeparator);
}

// An empty path is neither relative nor rooted.
bool IsRelativePath(std::string_view path) { return !path.empty() && RootLength(path) == 0; }

bool EndsWithBackslash(std::string_view path) { return path.ends_with(kPathSeparator); }

bool ContainsDoubleBackslash(std::string_view path) { return path.find("//") != kNowhere; }

std::string GetLeafName(std::string_view path, std::size_t max_characters) {
    return std::string(unicode::FirstCharacters(Leaf(path), max_characters));
}

std::string GetBaseName(std::string_view path) {
    const std::string leaf = GetLeafName(path, kLongestBaseName);
    // Only the last dot counts: "a.tar.gz" gives "a.tar", and ".a" gives an empty name. With no
    // dot the whole leaf is returned.
    return leaf.substr(0, leaf.rfind('.'));
}

std::string GetExtension(std::string_view path) {
    const std::string_view leaf = Leaf(path);
    const std::size_t dot = leaf.rfind('.');
    return std::string(dot == kNowhere ? "" : leaf.substr(dot + 1));
}

// Trailing separators do not count as a level: "/a/b/" gives "/a/". A name without a folder comes
// back as it is, and "/a" gives "/".
std::string GetDirectoryPath(std::string_view path) {
    const std::string_view named = WithoutTrailingSeparators(path);
    if (named.empty()) return std::string(path.substr(0, 1));
    const std::string_view folder = Folder(named);
    return folder.empty() ? std::string(named) : AddBackslash(WithoutTrailingSeparators(folder));
}

std::string GetRootPath(std::string_view path) {
    if (HasDriveLetter(path)) return GetDrive(path);
    // The maximum keeps the leading separator of "/a/b". A path without a root gives its first
    // component: "ab/c" gives "ab".
    return std::string(path.substr(0, std::max<std::size_t>(path.find(kPathSeparator), 1)));
}

std::string GetPathWithoutRoot(std::string_view path) {
    if (HasDriveLetter(path)) return StripDrive(path);
    // Drops everything up to the first separators: "/a/b" gives "a/b", "ab/c" gives "c", and "abc"
    // gives nothing. A path with a drive keeps its separator instead, so "D:/a" gives "/a".
    const std::size_t start = path.find_first_not_of(kPathSeparator, path.find(kPathSeparator));
    return std::string(start == kNowhere ? "" : path.substr(start));
}

std::string GetDrive(std::string_view path) {
    return HasDriveLetter(path) ? StringUtils::ToUpper(path.substr(0, kDriveLength)) : "";
}

std::string StripDrive(std::string_view path) {
    return std::string(path.substr(HasDriveLetter(path) ? kDriveLength : 0));
}

std::string GetPathComponent(std::string_view path, int position) {
    if (HasDriveLetter(path)) path.remove_prefix(kDriveLength);
    // Each step below zero goes up one level: for "/a/b/c", 0 gives "c" and -1 gives "b". Going
    // above the top gives an empty text, and positive positions act like 0.
    for (; position < 0 && !path.empty(); ++position) path = WithoutTrailingSeparators(Folder(path));
    return GetLeafName(path);
}

std::string AddPathComponent(std::string_view folder, std::string_view name) {
    if (name.empty()) return std::string(folder);
    // An empty folder gets no separator, which would turn the name into a rooted path. The name
    // may climb: "a/b" with "../c" gives "a/c".
    return Normalised(folder.empty() ? std::string(name) : AddBackslash(folder).append(name),
                      OuterParents::Keep);
}

std::string ResolveParentReferences(std::string_view path) { return Normalised(path, OuterParents::Drop); }

std::string MakeRelativePath(std::string_view path, std::string_view base, bool inside_only) {
    const std::string base_folder = AddTrailingBackslash(base);
    const std::string_view common(path.begin(), std::ranges::mismatch(path, base_folder).in1);
    // Cuts the common text back to a whole folder, so "/a/bc" and "/a/bd/" share "/a/" and not
    // "/a/b".
    const std::size_t shared = Folder(common).size();
    // Each separator left in the base is one folder to leave: "/a/x/y" seen from "/a/b/c" gives
    // "../../x/y".
    const auto steps_up = std::ranges::count(base_folder.substr(shared), kPathSeparator);
    // Sharing nothing, or no more than a leading separator, leaves the path unchanged.
    if (IsRelativePath(path) || shared <= 1 || (inside_only && steps_up > 0)) return std::string(path);

    std::string relative;
    for (auto step = steps_up; step > 0; --step) relative += AddBackslash(kParent);
    return relative.append(path.substr(shared));
}

std::string AddTrailingBackslash(std::string_view path) {
    return EndsWithBackslash(path) ? std::string(path) : AddBackslash(path);
}

std::string StripTrailingBackslash(std::string_view path) {
    // The root length is the lower limit, so "/" and "D:/" survive while "a//" becomes "a".
    return std::string(path.substr(0, std::max(WithoutTrailingSeparators(path).size(), RootLength(path))));
}

std::string AddBackslash(std::string_view path) { return std::string(path) + kPathSeparator; }

std::string AddColon(std::string_view text) { return std::string(text) + ':'; }

std::string DriveToRoot(std::string_view path) {
    return HasDriveLetter(path) && path.size() == kDriveLength ? AddBackslash(path) : std::string(path);
}

std::string RootToDrive(std::string_view path) {
    const bool is_drive_root = HasDriveLetter(path) && path.size() == RootLength(path);
    return std::string(is_drive_root ? path.substr(0, kDriveLength) : path);
}

// The result has forward slashes: "a\b" becomes "a/b".
std::string ToBackslashes(std::string_view path) { return Replaced(path, "\\", "/"); }

// Dots are replaced too, so "a.b/c" becomes "a_b_c" and no extension remains.
std::string MakeSafeFileName(std::string_view name) { return Replaced(name, "./\\", "_"); }

std::string EscapePercent(std::string_view text) { return Replaced(text, "%", "%25"); }

std::string DecodePercent(std::string_view text) {
    constexpr std::size_t kEscapeLength = 3;
    std::string result;
    while (!text.empty()) {
        const bool is_escape = text.starts_with('%') && text.size() >= kEscapeLength;
        // The value 0 stands for no usable escape, so "%00" and a cut-off "%4" are copied as they
        // are, one character at a time.
        if (const char16_t character = is_escape ? ascii::HexByteValue(text[1], text[2]).value_or(0) : 0) {
            result += unicode::ConvertWideToByte({&character, 1});
            text.remove_prefix(kEscapeLength);
        } else {
            result += text.front();
            text.remove_prefix(1);
        }
    }
    return result;
}

// Percent signs go first; otherwise the one in "%5C" would be escaped again.
std::string PathToURLPath(std::string_view path) { return Replaced(EscapePercent(path), "\\", "%5C"); }

std::string URLPathToPath(std::string_view text) { return DecodePercent(text); }

std::string ShortenWithEllipsis(std::string_view text, std::size_t max_characters) {
    constexpr std::string_view kEllipsis = " ... ";
    const std::size_t length = unicode::CountCharacters(text);
    // A limit too small for the ellipsis gives a plain cut.
    if (length <= max_characters || max_characters < kEllipsis.size()) {
        return std::string(unicode::FirstCharacters(text, max_characters));
    }
    const std::size_t kept = max_characters - kEllipsis.size();
    // An odd remainder favours the tail. For a limit of 12, 7 characters are kept: 3 in front and
    // 4 behind. The size turns a count of characters into a byte offset.
    const std::size_t tail_start = unicode::FirstCharacters(text, length - (kept - kept / 2)).size();
    return std::string(unicode::FirstCharacters(text, kept / 2))
        .append(kEllipsis)
        .append(text.substr(tail_start));
}

std::string AddExtension(std::string_view path, std::string_view extension, bool replace) {
    const std::string file = StripTrailingBackslash(path);
    std::string stem = replace ? GetBaseName(file) : GetLeafName(file);
    if (stem.ends_with('.')) stem.pop_back();
    // An empty extension, or one of dots alone, adds nothing, not even a dot.
    const bool has_extension = extension.find_first_not_of('.') != kNowhere;
    return std::string(Folder(file)) +
           NameWithSuffix(stem, has_extension ? "." + std::string(extension) : "");
}

// Unlike in AddExtension, the suffix brings its own dot: "a.b" with "_1.c" gives "a_1.c".
std::string ReplaceExtension(std::string_view path, std::string_view suffix) {
    const std::string file = StripTrailingBackslash(path);
    return std::string(Folder(file)) + NameWithSuffix(GetBaseName(file), suffix);
}

std::string AppendToName(std::string_view path, std::string_view suffix) {
    const std::string file = StripTrailingBackslash(path);
    // The old extension stays in the stem: "a.txt" with "_1" gives "a.txt_1".
    return std::string(Folder(file)) + NameWithSuffix(Leaf(file), suffix);
}

std::string MakeNumberedFileName(std::string_view name, std::int32_t number, int width) {
    const std::string extension = GetExtension(name);
    // "a.txt" with number 7 and width 3 gives "_a007.txt". A negative width would make printf
    // align to the left, so it is raised to 0.
    return "_" + GetBaseName(name) + StringPrintf("%0*d", std::max(width, 0), number) +
           (extension.empty() ? "" : "." + extension);
}
