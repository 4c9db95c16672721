#pragma once

class DidedStatus;
class FileSpec;
class rt_stream;
struct ImageSizes;

/// Writes the first `sizes.total` bytes of a finished image file to a target's stream: all of them, or it
/// throws.
void CopySourceImage(const FileSpec& file, const ImageSizes& sizes, rt_stream& out, DidedStatus& status);
