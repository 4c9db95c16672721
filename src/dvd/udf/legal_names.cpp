/*
 * Gives each entry three names, for ISO 9660, Joliet and UDF, and makes them distinct within its
 * directory. Characters are replaced first, and then a `NameSet` claims the result, since
 * replacing can make two different names equal. A name that clashes or is too long gets a numbered
 * tag. The names are stored on the entries, where the hierarchies find them later.
 */
#include "dvd/udf/legal_names.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_set>

#include "core/errors/file_error.h"
#include "core/errors/file_system_messages.h"
#include "core/util/ascii.h"
#include "core/util/unicode.h"
#include "dvd/udf/directory_tree.h"

namespace {

using Image::DirEntry;

constexpr std::size_t kShortBaseRoom = 8;
constexpr std::size_t kShortExtensionRoom = 3;
constexpr std::size_t kLongIsoRoom = 30;
// With a longer name the length of the directory record would not fit its one byte.
constexpr std::size_t kJolietRoom = 105;
// A file identifier has 254 bytes for its characters.
constexpr std::size_t kNarrowUdfRoom = 128;
// At two bytes each, 127 units fill the 254 bytes.
constexpr std::size_t kWideUdfRoom = 127;

constexpr unsigned kLastTagNumber = 65534;

constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr char16_t kSwappedByteOrderMark = 0xFFFE;

std::string Cut(const std::string& text, std::size_t room) {
    return std::string(unicode::FirstBytes(text, room));
}
std::u16string Cut(const std::u16string& text, std::size_t room) {
    return std::u16string(unicode::FirstUnits(text, room));
}

template <typename Text>
Text WithoutReservedCharacters(Text text) {
    // The character is taken as unsigned, because a byte above 127 could otherwise be negative and
    // pass for a control character.
    const auto is_reserved = [](std::make_unsigned_t<typename Text::value_type> c) {
        return c < ' ' || std::u16string_view(u"*/:;?\\").find(c) != std::u16string_view::npos;
    };
    std::ranges::replace_if(text, is_reserved, '_');
    return text;
}

/// The names that the children of one directory have taken in one file system.
template <typename Text>
class NameSet {
public:
    /// `base` and `extension` if that fits and is free; else the first free name with a tag between the two.
    std::optional<Text> Claim(const Text& base, std::size_t room, const Text& extension = {}) {
        // `room` limits the base alone; the extension comes on top. An empty base falls through to
        // the tags and becomes a name such as `~1`.
        if (!base.empty() && base.size() <= room && Take(base + extension)) return base + extension;

        // Each pass covers the tags with one number of digits: 1 to 9, 10 to 99, and at last 10000
        // to 65534.
        for (unsigned first = 1; first <= kLastTagNumber; first *= 10) {
            // A longer tag leaves less of the base. In a room of 8, `LONGNAME` becomes `LONGNA~1`
            // and later `LONGN~10`.
            const Text stem = Cut(base, room - Tag(first).size());
            const unsigned last = std::min(first * 10 - 1, kLastTagNumber);
            // Remembers where the last search for this stem stopped, so many similar names do not
            // each start again from the first number. An entry that exists is left as it is.
            unsigned& number = next_numbers_.try_emplace({stem, extension, first}, first).first->second;
            while (number <= last) {
                const Text name = stem + Tag(number++) + extension;
                if (Take(name)) return name;
            }
        }
        return std::nullopt;
    }

private:
    static Text Tag(unsigned number) {
        const std::string tag = '~' + std::to_string(number);
        return Text(tag.begin(), tag.end());
    }

    // Answers false for a name that is already taken, and leaves the set unchanged.
    bool Take(const Text& name) { return names_.insert(name).second; }

    std::unordered_set<Text> names_;
    /// The first number not yet tried, by stem, extension and the lowest number with as many digits.
    std::map<std::tuple<Text, Text, unsigned>, unsigned> next_numbers_;
};

/// Names the children of one directory.
class Namer {
public:
    explicit Namer(IsoNames form) : form_(form) {}

    void Name(const DirEntry& entry) {
        const std::string name = entry.GetFileName();
        std::u16string wide = entry.GetUnicodeFileName();
        // An entry without a Unicode name gets one converted from its byte name.
        if (wide.empty()) wide = unicode::ConvertByteToWide(name);

        const auto or_throw = [&](auto legal, const DidedMessage& failure) {
            if (!legal) FileError::ThrowWithText(failure, name);
            return *legal;
        };
        entry.SetNameISO9660(or_throw(IsoName(name), msg::kNoLegalIsoName));
        entry.SetNameJoliet(
            or_throw(joliet_.Claim(ToJolietCharacters(wide), kJolietRoom), msg::kNoLegalJolietName));
        entry.SetNameUDF(or_throw(UdfName(wide), msg::kNoLegalUdfName));
    }

private:
    std::optional<std::string> IsoName(std::string_view name) {
        if (form_ == IsoNames::Long)
            return iso_.Claim(WithoutReservedCharacters(std::string(name)), kLongIsoRoom);

        const std::size_t dot = name.rfind('.');
        // The last dot divides the name: `index.tar.gz` becomes `INDEX_TA.GZ`. A name whose last
        // dot comes first has no base, so `.profile` becomes `_.PRO`. Without a dot, `npos` is
        // larger than the room and the first 8 characters are used.
        const std::string base =
            dot == 0 ? "_" : ToIsoCharacters(name.substr(0, std::min(dot, kShortBaseRoom)));
        std::string_view extension = dot == name.npos ? "" : name.substr(dot + 1, kShortExtensionRoom);
        // Drops a version: `a.b;1` has the extension `b`.
        extension = extension.substr(0, extension.find(';'));
        return iso_.Claim(base, kShortBaseRoom, extension.empty() ? "" : '.' + ToIsoCharacters(extension));
    }

    std::optional<std::u16string> UdfName(std::u16string name) {
        // The marks go before the width is judged, as neither fits in a byte and one of them would
        // make the whole name wide.
        std::erase_if(name, [](char16_t c) { return c == kByteOrderMark || c == kSwappedByteOrderMark; });
        return udf_.Claim(name, unicode::FitsInBytes(name) ? kNarrowUdfRoom : kWideUdfRoom);
    }

    IsoNames form_;
    NameSet<std::string> iso_;
    NameSet<std::u16string> joliet_;
    NameSet<std::u16string> udf_;
};

}  // namespace

void AssignLegalNames(const DirEntry& root, IsoNames form) {
    // The root has a namer to itself, so its name does not compete with those of its children.
    Namer(form).Name(root);
    for (const DirEntry& directory : DirectoriesByLevel(root)) {
        // A new namer for each directory lets the same name occur in different directories.
        Namer namer(form);
        for (const DirEntry& child : ChildrenOf(directory)) namer.Name(child);
    }
}

std::string ToIsoCharacters(std::string_view text, std::string_view punctuation) {
    std::string legal;
    for (const char c : text) {
        // Each character gives exactly one, so a text that was cut to its room still fits
        // afterwards.
        legal +=
            ascii::IsWordCharacter(c) || punctuation.find(c) != punctuation.npos ? ascii::ToUpper(c) : '_';
    }
    return legal;
}

std::u16string ToJolietCharacters(std::u16string_view text) {
    return WithoutReservedCharacters(std::u16string(text));
}
