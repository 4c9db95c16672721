#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include <gmock/gmock.h>

// The main of every test program. The engine keeps folders of fixed names in the temporary folder (the
// project's temporary files, the working folders of write-locked projects), and programs that run at the
// same time must not share them: each one gets a temporary folder of its own, which its children inherit.

namespace {

namespace fs = std::filesystem;

class OwnTemporaryFolder {
public:
    OwnTemporaryFolder() : path_((fs::temp_directory_path() / "deduva-XXXXXX").string()) {
        if (!mkdtemp(path_.data())) throw std::runtime_error("cannot make " + path_);
        // Other users pass through it, as through the system's, to a test's folder that lets them in.
        fs::permissions(path_, fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
        if (setenv("TMPDIR", path_.c_str(), 1) != 0) throw std::runtime_error("cannot set TMPDIR");
    }
    OwnTemporaryFolder(const OwnTemporaryFolder&) = delete;
    OwnTemporaryFolder& operator=(const OwnTemporaryFolder&) = delete;
    ~OwnTemporaryFolder() {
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
    const OwnTemporaryFolder temporary;
    return RUN_ALL_TESTS();
}
