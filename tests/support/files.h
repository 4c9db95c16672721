#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Files for tests, by way of the standard library and not of the engine. Every failure throws.
namespace test {

using Bytes = std::vector<std::uint8_t>;

/// A fresh folder that goes away, with its contents, when the object does.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

private:
    std::string path_;
};

Bytes ReadFile(const std::string& path);
std::string ReadTextFile(const std::string& path);

/// Replaces the file, making the folders above it as needed.
void WriteFile(const std::string& path, std::span<const std::uint8_t> contents);
void WriteFile(const std::string& path, std::string_view contents);

/// The ways in which another program puts new contents at a path that a reader knows: in place of the
/// file's bytes, or as a new file renamed over it.
struct FileChange {
    const char* name;
    /// Puts the contents of the file at `from` at `to`.
    void (*make)(const std::string& from, const std::string& to);
};
extern const std::array<FileChange, 2> kFileChanges;

/// The bytes that a text such as "00 00 01B3" spells.
Bytes FromHex(std::string_view hex);

/// Noise that is the same in every run.
Bytes RandomBytes(std::size_t count, std::uint32_t seed = 1);

}  // namespace test
