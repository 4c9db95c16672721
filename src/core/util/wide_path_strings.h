/*
 * Builds the 16-bit path functions from the 8-bit ones. `ApplyWidePathFunction` narrows the text
 * arguments, calls the byte function and widens its answer, and `kWideForm` binds that to one
 * function at compile time. Bytes that are not UTF-8 pass through as escaped surrogates.
 */
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "core/util/path_strings.h"
#include "core/util/unicode.h"

// The functions of path_strings.h for 16-bit text. Every path of the host converts both ways without loss, so
// each rule is written once, on bytes.

/// Calls an 8-bit path function with 16-bit text among its arguments, and widens a text that it answers.
template <typename Function, typename... Arguments>
auto ApplyWidePathFunction(Function function, const Arguments&... arguments) {
    const auto narrow = []<typename T>(const T& argument) {
        // Anything that can be viewed as 16-bit text is narrowed, including literals and pointers;
        // numbers and flags go through as they are.
        if constexpr (std::is_convertible_v<const T&, std::u16string_view>) {
            return unicode::ConvertWideToByte(argument);
        } else {
            return argument;
        }
    };
    // The narrowed texts last until the end of this statement, and a view into one of them would
    // not outlive it.
    const auto result = function(narrow(arguments)...);
    // `result` is declared const, so its type has to be compared with `const bool`; plain `bool`
    // would never match.
    if constexpr (std::is_same_v<decltype(result), const bool>) {
        return result;
    } else {
        return unicode::ConvertByteToWide(result);
    }
}

// Needs the name of a single function, because the type of an overloaded name cannot be deduced
// here.
template <auto Function>
inline constexpr auto kWideForm =
    [](const auto&... arguments) { return ApplyWidePathFunction(Function, arguments...); };

// Written out because a call through a function pointer knows no default arguments, and this one
// offers a default for the limit.
inline std::u16string GetLeafNamew(std::u16string_view path, std::size_t max_characters = std::string::npos) {
    return ApplyWidePathFunction(GetLeafName, path, max_characters);
}

// These are constant function objects: they are called like functions, but need every argument of
// the byte function and cannot be overloaded.
inline constexpr auto HasDriveLetterw = kWideForm<HasDriveLetter>;
inline constexpr auto IsRelativePathw = kWideForm<IsRelativePath>;
inline constexpr auto IsUNCw = kWideForm<IsUNC>;
inline constexpr auto EndsWithBackslashw = kWideForm<EndsWithBackslash>;
inline constexpr auto ContainsDoubleBackslashw = kWideForm<ContainsDoubleBackslash>;
inline constexpr auto GetBaseNamew = kWideForm<GetBaseName>;
inline constexpr auto GetExtensionw = kWideForm<GetExtension>;
inline constexpr auto GetDirectoryPathw = kWideForm<GetDirectoryPath>;
inline constexpr auto GetRootPathw = kWideForm<GetRootPath>;
inline constexpr auto GetPathWithoutRootw = kWideForm<GetPathWithoutRoot>;
inline constexpr auto GetDrivew = kWideForm<GetDrive>;
inline constexpr auto StripDrivew = kWideForm<StripDrive>;
inline constexpr auto GetPathComponentw = kWideForm<GetPathComponent>;
inline constexpr auto AddPathComponentw = kWideForm<AddPathComponent>;
inline constexpr auto ResolveParentReferencesw = kWideForm<ResolveParentReferences>;
inline constexpr auto MakeRelativePathw = kWideForm<MakeRelativePath>;
inline constexpr auto AddTrailingBackslashw = kWideForm<AddTrailingBackslash>;
inline constexpr auto StripTrailingBackslashw = kWideForm<StripTrailingBackslash>;
inline constexpr auto AddBackslashw = kWideForm<AddBackslash>;
inline constexpr auto DriveToRootw = kWideForm<DriveToRoot>;
inline constexpr auto RootToDrivew = kWideForm<RootToDrive>;
inline constexpr auto ToBackslashesw = kWideForm<ToBackslashes>;
inline constexpr auto MakeSafeFileNamew = kWideForm<MakeSafeFileName>;
inline constexpr auto EscapePercentw = kWideForm<EscapePercent>;
inline constexpr auto DecodePercentw = kWideForm<DecodePercent>;
inline constexpr auto PathToURLPathw = kWideForm<PathToURLPath>;
inline constexpr auto URLPathToPathw = kWideForm<URLPathToPath>;
inline constexpr auto AddExtensionw = kWideForm<AddExtension>;
inline constexpr auto ReplaceExtensionw = kWideForm<ReplaceExtension>;
