#pragma once

#include <string>
#include <string_view>

namespace Image {
class DirEntry;
}

enum class IsoNames {
    EightDotThree,  ///< Upper-case letters, digits and "_".
    Long,           ///< Up to 30 bytes, with the characters that Joliet allows.
};

/// Gives every entry of the tree an ISO 9660, a Joliet and a UDF name, each unique in its directory. A name
/// that is too long, or that an earlier child has taken, ends in "~1", "~2" and so on.
void AssignLegalNames(const Image::DirEntry& root, IsoNames form);

/// Upper case, with "_" for whatever is neither a letter, a digit nor one of `punctuation`.
std::string ToIsoCharacters(std::string_view text, std::string_view punctuation = {});
/// With "_" for control characters and for those that mean something in a path or a pattern.
std::u16string ToJolietCharacters(std::u16string_view text);
