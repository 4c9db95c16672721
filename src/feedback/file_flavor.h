#pragma once

#include <cstdint>
#include <string>

/// The kinds of file that the engine can describe to a file dialog.
enum class FileType : std::int32_t {
    AllVideo,
    MPEG,
    AVI,
    QuickTime,
    MPEG1,
    AllAudio,
    WAV,
    AIFF,
    AU,
    AllImages,
    GIF,
    JPEG,
    BMP,
    PICT,
    TIFF,
    Targa,
    AuthoringScript,
    Asset,
};

/// One line of a file dialog's list of types.
struct FileFlavor {
    std::string description;
    std::uint32_t type_code = 0;  ///< Four characters.
    std::string pattern;          ///< Such as "*.jpg;*.jpeg".

    /// Empty for a value that is no type.
    static FileFlavor Of(FileType type);

    bool operator==(const FileFlavor& other) const {
        return type_code == other.type_code && description == other.description;
    }
};
