#pragma once

#include <memory>
#include <span>

#include "dvd/udf/image_progress.h"

class rt_stream;
struct ImageLayout;

namespace Image {
class DirEntry;
class ImageOptions;
class ImageScript;
class StreamLocator;
}  // namespace Image

/// Turns a directory tree into a disc image: ISO 9660 and, as the script's options ask, Joliet and UDF 1.02,
/// all three describing the same file data. The image is laid out once and then written once for each copy.
///
/// Of a file the tree must give the names, `RawSize`, and either `FullPathName` or `IsStream`.
class UDFBuilder : public ImageProgress {
public:
    /// Either may be null. `locator` supplies the files that are `IsStream`.
    UDFBuilder(DidedStatus* status, Image::StreamLocator* locator);
    ~UDFBuilder() override;

    /// Sorts the tree, gives its entries their legal names, sizes and sectors, and records the totals in the
    /// script's `ImageInfo`. A file that has an `Extent` keeps it. The changes to the tree are
    /// not recorded for undo.
    void layoutImage(const Image::DirEntry& root, const Image::ImageScript& script);

    /// Writes the image from its first sector to its last into `output`, which stands at position 0 and is
    /// left for the caller to flush. `root` is the tree that was laid out.
    void writeImage(const Image::DirEntry& root, rt_stream* output);

    /// Every file, in the order of the disc; empty before the layout.
    std::span<const Image::DirEntry> GetWriteList() const;

private:
    void SizeStructures(ImageLayout& layout, const Image::ImageOptions& options);
    void ReportDeepDirectory(const Image::DirEntry& directory);

    Image::StreamLocator* locator_;
    std::unique_ptr<ImageLayout> layout_;
    bool deep_directories_accepted_ = false;
};
