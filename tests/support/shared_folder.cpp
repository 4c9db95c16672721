#include "support/shared_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "support/locations.h"
#include "support/shell.h"

namespace test {
namespace {

namespace fs = std::filesystem;

/// Holds a lock on a file, which the system lets go of when the process ends however it ends.
class FileLock {
public:
    explicit FileLock(const std::string& path) : descriptor_(open(path.c_str(), O_RDWR | O_CREAT, 0644)) {
        if (descriptor_ < 0 || flock(descriptor_, LOCK_EX) != 0)
            throw std::runtime_error("cannot lock " + path);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { close(descriptor_); }

private:
    int descriptor_;
};

/// What a kept folder was made with: the size and time of every program, library and resource of the build,
/// the test program among them.
std::string BuildStamp() {
    std::ostringstream stamp;
    for (const std::string& top : {BuildPath("bin"), BuildPath("lib")}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top)) {
            if (!entry.is_regular_file() || entry.is_symlink()) continue;
            stamp << entry.path().string() << ' ' << entry.file_size() << ' '
                  << entry.last_write_time().time_since_epoch().count() << '\n';
        }
    }
    return stamp.str();
}

std::string ReadStamp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void CopyContents(const std::string& from, const std::string& to) {
    OutputOf("cp -a " + Quoted(from) + "/. " + Quoted(to));
}

}  // namespace

void FillOnce(const std::string& name, const TempDir& folder, const std::function<void()>& make) {
    const std::string kept = BuildPath("shared/" + name);
    const std::string stamp_file = kept + ".stamp";
    fs::create_directories(BuildPath("shared"));
    const FileLock lock(kept + ".lock");
    const std::string stamp = BuildStamp();
    if (fs::is_directory(kept) && ReadStamp(stamp_file) == stamp) return CopyContents(kept, folder.Path());

    make();
    if (testing::Test::HasFailure()) return;
    // The stamp goes last, so that a copy cut short by a killed test is never taken for a whole one.
    fs::remove(stamp_file);
    fs::remove_all(kept);
    fs::create_directory(kept);
    CopyContents(folder.Path(), kept);
    std::ofstream(stamp_file, std::ios::binary) << stamp;
}

}  // namespace test
