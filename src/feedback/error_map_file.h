#pragma once

#include <cstdint>
#include <string>

/// One message file: UTF-16, big-endian unless a byte-order mark says otherwise, with a record on each line.
/// A record is a code (decimal, or hexadecimal after "x"), a key that is for people only, and the text:
///
///     -19012  UserCancel  Abgebrochen
class CErrorMapFile {
public:
    /// A file that cannot be read counts as empty.
    explicit CErrorMapFile(const std::string& path);

    /// The text of the first record with this code; empty when there is none.
    std::u16string GetText(std::int32_t code) const;

private:
    std::u16string contents_;
};
