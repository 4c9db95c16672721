/*
 * Gives tests scratch folders, whole-file reads and writes, and bytes made from hex or a seed. The
 * byte form of WriteFile hands over to the text form, so folders are made and failures reported in
 * one place, and ReadTextFile rests on ReadFile in the same way.
 */
#include "support/files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace test {

namespace fs = std::filesystem;

// mkdtemp writes the chosen name over the six X's in path_ itself. The canonical parent holds no
// symbolic links, so Path() matches paths that a program has resolved.
TempDir::TempDir() : path_(fs::canonical(fs::temp_directory_path()) / "deduva-test-XXXXXX") {
    if (!mkdtemp(path_.data())) throw std::runtime_error("cannot make " + path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

Bytes ReadFile(const std::string& path) {
    Bytes contents(fs::file_size(path));
    std::ifstream file(path, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(contents.data()), std::ssize(contents))) {
        throw std::runtime_error("cannot read " + path);
    }
    return contents;
}

std::string ReadTextFile(const std::string& path) {
    const Bytes contents = ReadFile(path);
    return {reinterpret_cast<const char*>(contents.data()), contents.size()};
}

void WriteFile(const std::string& path, std::span<const std::uint8_t> contents) {
    WriteFile(path, std::string_view(reinterpret_cast<const char*>(contents.data()), contents.size()));
}

void WriteFile(const std::string& path, std::string_view contents) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream file(path, std::ios::binary);
    // The flush comes before the check, since a full disk may show only when the buffer is written
    // out.
    if (!file.write(contents.data(), std::ssize(contents)).flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

const std::array<FileChange, 2> kFileChanges{{
    {"written over", [](const std::string& from, const std::string& to) { WriteFile(to, ReadFile(from)); }},
    {"renamed over",
     [](const std::string& from, const std::string& to) {
         // The copy lands beside the target, so the rename stays in one folder and swaps the file
         // in a single step.
         fs::copy_file(from, to + ".new");
         fs::rename(to + ".new", to);
     }},
}};

Bytes FromHex(std::string_view hex) {
    std::string digits(hex);
    std::erase(digits, ' ');
    Bytes bytes;
    // Two digits make a byte: "01B3" gives 1, then 179.
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

Bytes RandomBytes(std::size_t count, std::uint32_t seed) {
    std::mt19937 noise(seed);
    Bytes bytes(count);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(noise());
    return bytes;
}

}  // namespace test
