#pragma once

#include <vector>

#include "storage/files/file_spec.h"

/// The files and folders that an operation makes. Unless it gets as far as `Keep`, they are deleted again.
class ProvisionalFiles {
public:
    ProvisionalFiles() = default;
    ProvisionalFiles(const ProvisionalFiles&) = delete;
    ProvisionalFiles& operator=(const ProvisionalFiles&) = delete;
    ~ProvisionalFiles();

    /// For one that the operation has just made. A folder goes with its contents.
    void Add(const FileSpec& file) { files_.push_back(file); }
    /// For one that it is about to make, unless it is there already.
    void AddIfMissing(const FileSpec& file);

    void Keep() { files_.clear(); }

private:
    std::vector<FileSpec> files_;
};
