#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/util/clock_ticks.h"

class AUIterator;
class CVobuNode;
class PackListIterator;
class TitlePackIterator;

/// Finds the sectors that the NAV packs of one VOB point at: the ends of each VOBU's reference pictures, and
/// the audio and subpictures that play when it starts. It sees the packs once, when they are given their
/// sectors, so that afterwards any NAV pack can be written without those before it.
class NavSyncTracker {
public:
    static constexpr std::size_t kReferencePictures = 3;
    static constexpr std::size_t kAudioStreams = 8;
    static constexpr std::size_t kSubpictureStreams = 32;

    void Reset() { *this = {}; }
    /// Takes the VOB's next pack, which lies at `lbn`.
    void Update(const PackListIterator& pack, std::uint32_t lbn);

    // The values of the DSI: distances in sectors from the NAV pack of `vobu`, whose top bit means backwards.

    /// 0 when the VOBU has no such picture.
    std::uint32_t GetReferenceEndAddress(const CVobuNode& vobu, std::size_t picture) const;
    /// 0 when the VOBU has no audio of that stream.
    std::uint16_t GetAudioSyncAddress(const CVobuNode& vobu, std::size_t stream) const;
    /// 0 for a stream that the VOB does not have, and 0x7FFFFFFF when it shows nothing.
    std::uint32_t GetSubpictureSyncAddress(const CVobuNode& vobu, std::size_t stream) const;

private:
    struct VOBUSectors {
        std::array<std::uint32_t, kReferencePictures> reference_ends{};
        std::size_t reference_count = 0;
        std::array<std::optional<std::uint32_t>, kAudioStreams> audio;
    };

    /// Its times count from the start of the VOB's presentation.
    struct SubpictureUnit {
        Ticks start = 0;
        Ticks end = 0;
        std::uint32_t vobu_lbn = 0;
    };

    void NoteVideo(const PackListIterator& pack, std::uint32_t lbn);
    void NotePictureEnd(const AUIterator& picture, const CVobuNode& vobu, std::uint32_t lbn);
    void NoteAudio(const PackListIterator& pack, std::uint32_t lbn);
    void NoteSubpicture(const PackListIterator& pack);
    const VOBUSectors& SectorsOf(const CVobuNode& vobu) const;

    std::unordered_map<const CVobuNode*, VOBUSectors> sectors_;
    std::array<std::vector<SubpictureUnit>, kSubpictureStreams> subpictures_;
    std::uint32_t nav_lbn_ = 0;
    bool inside_field_pair_ = false;
};

/// Shows the current pack to the tracker of its VOB. To be called for every pack of a VOB set in turn, once
/// the VOBU of a NAV pack has its sector.
void CalculateReferenceFrames(const TitlePackIterator& packs);
