#include "platform/media/container_damage.h"

#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "support/media.h"

namespace {

// Whole films of each container that the walks know, and of others that they leave alone, whatever their
// length: the Matroska film of 12 seconds holds more clusters than the walk reads.
TEST(ContainerDamage, AWholeFilmOfAnyContainerIsNotDamaged) {
    const std::string film = "-f lavfi -i testsrc=s=160x120:r=25:d=1 -f lavfi -i sine=r=48000:d=1 ";
    const std::string h264 = "-c:v libx264 -preset veryfast -pix_fmt yuv420p ";
    const std::pair<const char*, std::string> forms[] = {
        {"walked_long.mkv",
         "-f lavfi -i testsrc=s=160x120:r=25:d=12 -f lavfi -i sine=r=48000:d=12 " + h264 + "-c:a ac3"},
        {"walked.webm", film + "-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -c:a libopus"},
        {"walked_fragments.mov", film + h264 + "-c:a aac -movflags frag_keyframe+empty_moov"},
        {"walked_faststart.mp4", film + h264 + "-c:a aac -movflags +faststart"},
        {"walked.mpg", film + "-target pal-dvd"},
        {"walked.avi", film + "-c:v mpeg4 -c:a mp3"},
    };
    for (const auto& [name, arguments] : forms) {
        const std::optional<platform::media::HeaderFieldFault> fault =
            platform::media::FindContainerDamage(test::CachedMedia(name, arguments));
        EXPECT_FALSE(fault) << name << ": " << fault->Text();
    }
}

}  // namespace
