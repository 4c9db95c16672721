/*
 * Lists the entries of an image's directory tree in several orders and sorts each directory by
 * name. The lists are vectors of their own, but their entries refer to the nodes of the tree, so
 * setting a value through a listed entry changes the image. ChildrenOf is the base of the other
 * walks and turns an invalid entry into an empty list, which spares the callers a check.
 */
#include "dvd/udf/directory_tree.h"

#include <algorithm>
#include <numeric>

#include "core/tree/av_tree.h"

namespace {

using Image::DirEntry;

void AppendFilesBelow(const DirEntry& directory, EntryList& files) {
    for (const DirEntry& child : ChildrenOf(directory)) {
        child.GetIsDirectory() ? AppendFilesBelow(child, files) : files.push_back(child);
    }
}

void SortChildren(const DirEntry& directory) {
    std::vector<std::string> names;
    for (const DirEntry& child : ChildrenOf(directory)) names.push_back(child.GetFileName());
    // A directory already in order is left untouched.
    if (std::ranges::is_sorted(names)) return;

    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting indices keeps the nodes in place until the order is known: the names C, A, B give 1,
    // 2, 0. Equal names keep their relative order.
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });

    // Taking from the end and appending shifts no other node, as moving each into place would.
    AVTreeArray& array = *directory.GetDirEntryArray().Array();
    std::vector<AVTreeBasePtr> nodes(names.size());
    // Each node is taken while it is the last one, so the indices of those before it stay valid.
    for (std::size_t i = nodes.size(); i-- > 0;) nodes[i] = array.Take(i);
    for (const std::size_t i : order) array.Add(std::move(nodes[i]));
}

}  // namespace

EntryList ChildrenOf(const DirEntry& directory) {
    if (!directory.IsValid()) return {};
    const Image::DirEntryArray array = directory.FindDirEntryArray();
    EntryList children;
    children.reserve(array.Size());
    for (const DirEntry& child : array) children.push_back(child);
    return children;
}

EntryList FilesIn(const DirEntry& directory) {
    EntryList files = ChildrenOf(directory);
    std::erase_if(files, [](const DirEntry& child) { return child.GetIsDirectory(); });
    return files;
}

DirEntry ChildNamed(const DirEntry& directory, std::string_view name) {
    return directory.IsValid() ? directory.FindFile(name, Image::NameMatch::Exact) : DirEntry();
}

EntryList DirectoriesByLevel(const DirEntry& root) {
    EntryList directories{root};
    // The list grows while it is walked, so it is read by index: push_back may move the elements
    // and invalidate iterators.
    for (std::size_t i = 0; i < directories.size(); ++i) {
        for (const DirEntry& child : ChildrenOf(directories[i])) {
            if (child.GetIsDirectory()) directories.push_back(child);
        }
    }
    return directories;
}

EntryList AllFiles(const DirEntry& root) {
    EntryList files;
    AppendFilesBelow(root, files);
    return files;
}

void SortDirectories(const DirEntry& root) {
    for (const DirEntry& directory : DirectoriesByLevel(root)) SortChildren(directory);
}
