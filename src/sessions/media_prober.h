#pragma once

class FileSpec;

namespace Stream {
class StreamInfoArray;
}

/// What import needs of the platform decoders.
class MediaProber {
public:
    virtual ~MediaProber() = default;

    /// Appends a description of each stream of the file. False when the file is not recognised.
    virtual bool GetFileInfo(const FileSpec& file, const Stream::StreamInfoArray& infos) = 0;
    /// Throws why the decoders cannot read a file that `GetFileInfo` did not recognise, when they can say.
    virtual void ThrowWhyUnread(const FileSpec& /*file*/) {}
};
