#pragma once

class ImageOutput;
class ImageProgress;
struct ImageLayout;

namespace Image {
class StreamLocator;
}

/// Writes the data of the files and the gaps between them. A file with `SkipExtent` is on the medium already
/// and is stepped over. `locator` may be null when no file is `IsStream`.
void WriteFileData(const ImageLayout& layout, Image::StreamLocator* locator, ImageOutput& output,
                   ImageProgress& progress);
