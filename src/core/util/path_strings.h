#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Takes paths apart and puts them together, on their text alone. The one separator is "/", also where a
// function's name says backslash; a backslash in a name is an ordinary character. A path such as
// "D:/clip.mpg" comes from another machine: it is absolute, on a drive that is not here.
//
// The 16-bit forms are in wide_path_strings.h.

inline constexpr char kPathSeparator = '/';
inline constexpr std::size_t kLongestFileName = 255;  // bytes

// Kinds of path.

/// A letter and ":", followed by a separator or nothing.
bool HasDriveLetter(std::string_view path);
/// False for the empty path, a leading separator and a drive.
bool IsRelativePath(std::string_view path);
/// There are no network paths: a doubled separator means one.
constexpr bool IsUNC(std::string_view) { return false; }
bool EndsWithBackslash(std::string_view path);
bool ContainsDoubleBackslash(std::string_view path);

// Parts of a path.

/// What follows the last separator, cut to `max_characters`.
std::string GetLeafName(std::string_view path, std::size_t max_characters = std::string::npos);
/// The leaf up to its last dot.
std::string GetBaseName(std::string_view path);
/// What follows the leaf's last dot.
std::string GetExtension(std::string_view path);
/// The containing folder with its separator: "/a/" for "/a/b" and "/a/b/". A lone name comes back whole.
std::string GetDirectoryPath(std::string_view path);
/// "/", a drive, or the first component of a relative path.
std::string GetRootPath(std::string_view path);
std::string GetPathWithoutRoot(std::string_view path);
/// "D:" in upper case, or the empty text.
std::string GetDrive(std::string_view path);
std::string StripDrive(std::string_view path);
/// The leaf for 0, its folder's name for -1, and so on; empty beyond the first component.
std::string GetPathComponent(std::string_view path, int position);

// Joining.

/// Joins with one separator and resolves ".." by whole components, never above the root.
std::string AddPathComponent(std::string_view folder, std::string_view name);
/// Resolves ".." by whole components, and drops those that lead out of the path.
std::string ResolveParentReferences(std::string_view path);
/// `path` as seen from the folder `base`. It comes back unchanged if the two share no more than "/", or if
/// `inside_only` is set and it lies outside `base`.
std::string MakeRelativePath(std::string_view path, std::string_view base, bool inside_only);

/// Unless the path ends with one.
std::string AddTrailingBackslash(std::string_view path);
/// A root keeps its separator.
std::string StripTrailingBackslash(std::string_view path);
std::string AddBackslash(std::string_view path);
std::string AddColon(std::string_view text);
/// "D:" to "D:/" and back; any other text is unchanged.
std::string DriveToRoot(std::string_view path);
std::string RootToDrive(std::string_view path);

// Spellings.

/// Turns the backslashes of a path that another machine stored into separators.
std::string ToBackslashes(std::string_view path);
/// Replaces dots, separators and backslashes by "_".
std::string MakeSafeFileName(std::string_view name);
std::string EscapePercent(std::string_view text);
/// Decodes each "%xx" to the character U+00xx. "%00" and malformed escapes stay as they are.
std::string DecodePercent(std::string_view text);
/// To and from the portable form that project files store, in which "%" and the backslash are escaped.
std::string PathToURLPath(std::string_view path);
std::string URLPathToPath(std::string_view text);
/// At most `max_characters`, with " ... " in place of the middle.
std::string ShortenWithEllipsis(std::string_view text, std::size_t max_characters);

// Derived names. The leaf is cut short if it would pass `kLongestFileName`.

/// Appends "." and `extension` unless the name ends so; with `replace`, in place of the present extension.
std::string AddExtension(std::string_view path, std::string_view extension, bool replace);
/// Puts `suffix`, which brings its own "." or "_", in place of the extension.
std::string ReplaceExtension(std::string_view path, std::string_view suffix);
/// Puts `suffix` after the whole name, its extension included: "clip.wav" and "_ses" give "clip.wav_ses".
std::string AppendToName(std::string_view path, std::string_view suffix);
/// "_clip007.mpg" for "clip.mpg", 7 and 3.
std::string MakeNumberedFileName(std::string_view name, std::int32_t number, int width);

/// The suffixes of the files and folders that the engine derives from another file.
namespace FileSuffix {
inline constexpr std::string_view kSessionFile = ".ses";
inline constexpr std::string_view kSessionFolder = "_ses";
inline constexpr std::string_view kVCDSessionFolder = "_vcd_ses";
inline constexpr std::string_view kSVCDSessionFolder = "_svcd_ses";
inline constexpr std::string_view kPSDSessionFolder = "_psd_ses";
inline constexpr std::string_view kM2V = ".m2v";
inline constexpr std::string_view kMPEG = ".mpeg";
inline constexpr std::string_view kMPA = ".mpa";
inline constexpr std::string_view kABS = ".abs";
inline constexpr std::string_view kBIN = ".bin";
inline constexpr std::string_view kWAV = ".wav";
inline constexpr std::string_view kAC3 = ".ac3";
inline constexpr std::string_view kShortcut = ".lnk";
inline constexpr std::string_view kDVD = ".dvd";
}  // namespace FileSuffix

/// `ReplaceExtension` with a fixed suffix.
struct DerivedName {
    std::string_view suffix;
    std::string operator()(std::string_view path) const { return ReplaceExtension(path, suffix); }
};

inline constexpr DerivedName MakeSessionFileName{FileSuffix::kSessionFile};
inline constexpr DerivedName MakeSessionFolderName{FileSuffix::kSessionFolder};
inline constexpr DerivedName MakeVCDSessionFolderName{FileSuffix::kVCDSessionFolder};
inline constexpr DerivedName MakeSVCDSessionFolderName{FileSuffix::kSVCDSessionFolder};
inline constexpr DerivedName MakePSDSessionFolderName{FileSuffix::kPSDSessionFolder};
inline constexpr DerivedName MakeM2VFileName{FileSuffix::kM2V};
inline constexpr DerivedName MakeMPEGFileName{FileSuffix::kMPEG};
inline constexpr DerivedName MakeMPAFileName{FileSuffix::kMPA};
inline constexpr DerivedName MakeABSFileName{FileSuffix::kABS};
inline constexpr DerivedName MakeBINFileName{FileSuffix::kBIN};
inline constexpr DerivedName MakeWAVFileName{FileSuffix::kWAV};
inline constexpr DerivedName MakeAC3FileName{FileSuffix::kAC3};
inline constexpr DerivedName MakeShortcutFileName{FileSuffix::kShortcut};
inline constexpr DerivedName ToDVDFileName{FileSuffix::kDVD};
