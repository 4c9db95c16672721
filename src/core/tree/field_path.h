#pragma once

#include <string>
#include <vector>

namespace AVTreeNode {

/// The names of the fields that a reader of a project's file is inside, from the outermost, which say where
/// in the tree a fault lies.
class FieldPath {
public:
    /// Holds `name` on the path for as long as it lives.
    class Entered {
    public:
        Entered(FieldPath& path, const std::string& name) : path_(path) { path_.fields_.push_back(name); }
        Entered(const Entered&) = delete;
        Entered& operator=(const Entered&) = delete;
        ~Entered() { path_.fields_.pop_back(); }

    private:
        FieldPath& path_;
    };

    /// "PGC/Apgc/PGC_PLT/Bcp/Cb"; a path deeper than a line can show keeps its outer fields, which say where
    /// it is, and its last, as "PGC/Apgc/overview/a/.../a/a". Empty before the first field.
    std::string Shown() const;

private:
    std::vector<std::string> fields_;
};

}  // namespace AVTreeNode
