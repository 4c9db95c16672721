#pragma once

#include <string>

#include "sessions/media_prober.h"

class CAVDecoders;

/// The decoders, for a file that is to be read as layers: a picture that they would show flat, or could not
/// show, as its layers cannot be read, is refused, and the refusal says why. Import through it, and the one
/// reading of the file both imports its layers and finds what is wrong with them.
class LayeredPictures final : public MediaProber {
public:
    explicit LayeredPictures(CAVDecoders& decoders) : decoders_(decoders) {}

    bool GetFileInfo(const FileSpec& file, const Stream::StreamInfoArray& infos) override;
    void ThrowWhyUnread(const FileSpec& file) override;

    /// Why the file was refused, in a sentence of its own such as "It is cut short"; empty while it was not.
    const std::string& Refusal() const { return refusal_; }

private:
    /// Throws, and keeps the refusal, when the decoders say why the file's layers could not be read, or
    /// else for `otherwise` when it is not empty.
    void Refuse(const FileSpec& file, std::string otherwise);

    CAVDecoders& decoders_;
    std::string refusal_;
};
