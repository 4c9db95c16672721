#include "support/media.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "support/locations.h"
#include "support/shell.h"

namespace test {

namespace fs = std::filesystem;

std::string CachedMedia(const std::string& name, const std::string& arguments) {
    const fs::path folder = BuildPath("media/" + std::to_string(std::hash<std::string>{}(arguments)));
    const fs::path path = folder / fs::path(name).filename();
    if (!fs::exists(path)) {
        // Tests run side by side, so the file gets its name only when it is complete.
        const fs::path partial = folder / (std::to_string(getpid()) + path.filename().string());
        fs::create_directories(folder);
        OutputOf("ffmpeg -v error -y " + arguments + " " + Quoted(partial));
        fs::rename(partial, path);
    }
    return path;
}

std::string CopyOfMedia(const TempDir& folder, const std::string& name, const std::string& arguments) {
    const fs::path copy = folder / name;
    fs::create_directories(copy.parent_path());
    fs::copy_file(CachedMedia(name, arguments), copy, fs::copy_options::overwrite_existing);
    return copy;
}

Bytes FfmpegOutput(const std::string& path, const std::string& arguments) {
    const ShellResult result = RunShell("ffmpeg -v error -i " + Quoted(path) + " " + arguments + " -");
    if (result.status != 0 || !result.err.empty()) {
        throw std::runtime_error("ffmpeg on " + path + ":\n" + result.err);
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(result.out.data());
    return {bytes, bytes + result.out.size()};
}

std::string MakeAngleVideo(const TempDir& folder, const std::string& source, int pictures) {
    return CopyOfMedia(folder, source + ".m2v",
                       "-f lavfi -i " + source + "=s=352x576:r=25 -frames:v " + std::to_string(pictures) +
                           " -pix_fmt yuv420p -aspect 4:3 -b:v 2M -maxrate 6M -bufsize 1835008 -bf 2 "
                           "-flags +cgop -sc_threshold 1000000000 -g 100 "
                           "-force_key_frames 'expr:not(mod(n,12))'");
}

}  // namespace test
