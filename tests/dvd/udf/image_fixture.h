/*
 * Gives tests an image script and a directory tree that can be laid out with or without real files
 * behind it. Declare() enters a file in the tree alone, while Add() also writes its contents to
 * the host folder; both create the folders above it through Folder(). The entries are handles into
 * the shared trees, so a change through a returned copy, even a const one, is seen from the root.
 * Extents can be asked for once a layout has been made.
 */
#pragma once

#include <gtest/gtest.h>

#include "core/editors/tree_holder.h"
#include "core/util/sector.h"
#include "core/util/unicode.h"
#include "dvd/udf/directory_tree.h"
#include "dvd/udf/udf_builder.h"
#include "model/image/image_additions.h"
#include "model/image/image_info.h"
#include "model/image/image_options.h"
#include "model/image/image_script.h"
#include "support/errors.h"
#include "support/files.h"

namespace test {

/// An image script and a directory tree to fill, with a host folder for the files' contents.
class ImageFixture : public testing::Test {
protected:
    ImageFixture() {
        root.SetFileName("DISC");
        root.SetIsDirectory(true);
        options.SetVolumeId(u"DISC");
    }

    static Image::DirEntry Append(const Image::DirEntry& folder, const std::string& name) {
        const Image::DirEntry entry = folder.GetDirEntryArray().Append();
        entry.SetFileName(name);
        entry.SetUnicodeFileName(unicode::ConvertByteToWide(name));
        return entry;
    }

    /// Makes the folders on the way as needed.
    Image::DirEntry Folder(const std::string& path) {
        if (path.empty()) return root;
        // Recurses towards the root: "a/b" asks for "a", which asks for "". Without a slash, npos
        // + 1 wraps round to 0, so substr() yields the whole path as the name.
        const std::size_t slash = path.rfind('/');
        const Image::DirEntry parent = Folder(slash == path.npos ? "" : path.substr(0, slash));
        Image::DirEntry folder = ChildNamed(parent, path.substr(slash + 1));
        if (!folder.IsValid()) folder = Append(parent, path.substr(slash + 1));
        folder.SetIsDirectory(true);
        return folder;
    }

    /// A file with a size and no contents, for a layout that is not written.
    Image::DirEntry Declare(const std::string& path, std::uint64_t sectors) {
        const std::size_t slash = path.rfind('/');
        const auto file =
            Append(Folder(slash == path.npos ? "" : path.substr(0, slash)), path.substr(slash + 1));
        file.SetRawSize(sectors * kSectorSize);
        file.SetFullPathName(host / path);
        return file;
    }

    Image::DirEntry Add(const std::string& path, std::size_t size) {
        const Image::DirEntry file = Declare(path, 0);
        file.SetRawSize(size);
        // The seed changes with each file, so that files of equal size do not share their
        // contents.
        WriteFile(host / path, RandomBytes(size, ++seed));
        return file;
    }

    // The path starts below the root, whose name was set to DISC by the constructor.
    std::uint32_t ExtentOf(const std::string& path) { return root.FindByPath("DISC/" + path).GetExtent(); }
    void Lay() { UDFBuilder(nullptr, nullptr).layoutImage(root, script); }

    const CapturedDiagnostics diagnostics;
    const TempDir host;
    // The trees come before the handles made from them, because members are initialised in the
    // order of declaration.
    AVTreeHolder script_tree, directory_tree;
    const Image::ImageScript script{EditorEmbryo{script_tree.get(), script_tree.get(), {}}};
    const Image::ImageOptions options = script.GetImageOptions();
    const Image::ImageInfo info = script.GetImageInfo();
    const Image::DirEntryInfo root{directory_tree.get()};
    std::uint32_t seed = 0;
};

}  // namespace test
