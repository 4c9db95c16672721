#include "platform/text/font_configuration.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/file_system.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

/// Fontconfig makes a missing cache folder itself, but fails where another process makes the same folder at
/// that moment; it then says "No writable cache directories" on standard error and keeps nothing. Making
/// the folders here takes one that is already there for one made.
bool MakeWritableFolder(const std::string& path) {
    std::error_code error;
    fs::create_directories(path, error);
    return fs::is_directory(path, error) && CanWrite(path);
}

bool MakeOneCacheFolder(FcConfig* config) {
    FcStrList* folders = FcConfigGetCacheDirs(config);
    if (folders == nullptr) return false;
    bool made = false;
    for (const FcChar8* folder = FcStrListNext(folders); folder != nullptr && !made;
         folder = FcStrListNext(folders)) {
        made = MakeWritableFolder(reinterpret_cast<const char*>(folder));
    }
    FcStrListDone(folders);
    return made;
}

std::string EscapedForXml(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

/// A cache folder of the process's own, for a configuration that names none that it may write.
class PrivateCacheFolder {
public:
    PrivateCacheFolder() : path_(TemporaryFolder() + "/deduva-fonts-XXXXXX") {
        if (mkdtemp(path_.data()) == nullptr) path_.clear();
    }
    PrivateCacheFolder(const PrivateCacheFolder&) = delete;
    PrivateCacheFolder& operator=(const PrivateCacheFolder&) = delete;
    ~PrivateCacheFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

void AddPrivateCacheFolder(FcConfig* config) {
    static const PrivateCacheFolder folder;
    if (folder.Path().empty()) return;
    const std::string setting =
        "<fontconfig><cachedir>" + EscapedForXml(folder.Path()) + "</cachedir></fontconfig>";
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(setting.c_str()), FcTrue);
}

}  // namespace

void UseFontConfiguration() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Without a configuration of its own, fontconfig loads the default one at the first call, as before.
        FcConfig* config = FcInitLoadConfig();
        if (config == nullptr) return;
        if (!MakeOneCacheFolder(config)) AddPrivateCacheFolder(config);
        if (FcConfigBuildFonts(config)) FcConfigSetCurrent(config);
        FcConfigDestroy(config);
    });
}

}  // namespace platform
