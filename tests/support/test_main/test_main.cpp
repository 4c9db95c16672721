#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include <gmock/gmock.h>

// The main of every test program. The engine keeps folders of fixed names in the temporary folder (the
// project's temporary files, the working folders of write-locked projects), and programs that run at the
// same time must not share them: each one gets a temporary folder of its own, which its children inherit.
// Text is measured and drawn with the fonts of the repository's font settings alone, whose cache is a
// folder of the program's own too: one that exists from the start, and that no other program removes.

namespace {

namespace fs = std::filesystem;

/// A new folder in the system's temporary folder, named by an environment variable for the program and its
/// children, and removed with all it holds at the end.
class OwnFolder {
public:
    OwnFolder(const char* prefix, const char* variable)
        : path_((fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string()) {
        if (!mkdtemp(path_.data())) throw std::runtime_error("cannot make " + path_);
        // Other users pass through it, as through the system's, to a test's folder that lets them in.
        fs::permissions(path_, fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
        if (setenv(variable, path_.c_str(), 1) != 0)
            throw std::runtime_error(std::string("cannot set ") + variable);
    }
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;
    ~OwnFolder() {
        std::error_code ignored;
        // A test may have left folders without the right to write in them.
        for (auto entry = fs::recursive_directory_iterator(path_, ignored);
             entry != fs::recursive_directory_iterator(); entry.increment(ignored))
            if (entry->is_directory(ignored) && !entry->is_symlink(ignored))
                fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }

private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    if (setenv("FONTCONFIG_FILE", DEDUVA_FONTS_CONF, 1) != 0)
        throw std::runtime_error("cannot set FONTCONFIG_FILE");
    const OwnFolder font_cache("deduva-cache", "XDG_CACHE_HOME");
    const OwnFolder temporary("deduva", "TMPDIR");
    return RUN_ALL_TESTS();
}
