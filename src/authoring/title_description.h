#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "authoring/title_media.h"
#include "core/media/track_type.h"

class PGCEditor;
class ZREditor;

namespace authoring {

/// What is said of a title once it is added: a line for each stream that it plays, beside the file that the
/// stream came from, such as "clip.mpg: audio, AC-3 48000 Hz 2 channels, 0:00:10.00". It is taken of the
/// media before a transcode, which leaves the sources behind.
class TitleDescription {
public:
    explicit TitleDescription(const TitleMedia& media);

    /// Of the sources as they were imported; once `transcoded`, of the streams that the title's tracks now
    /// play, as the disc holds them, each marked "(transcoded)" where it was, and sound of more channels than
    /// the result's as mixed down. Sound that the transcode kept as its container held it is not marked.
    std::vector<std::string> Lines(const ZREditor& project, const PGCEditor& title, bool transcoded) const;

    /// Of each sound as imported, and whether a transcode may keep it as it is.
    struct SoundFacts {
        std::uint32_t channels = 0;
        std::uint32_t sample_rate = 0;
        std::uint32_t bit_rate = 0;
        bool keepable = false;
        TrackType coding = TrackType::None;
    };

private:
    std::vector<std::string> imported_;
    FileSpec video_;
    std::vector<FileSpec> audio_;
    std::vector<SoundFacts> sounds_;
};

}  // namespace authoring
