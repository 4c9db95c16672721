/*
 * Plans packs from access units of known sizes and checks what each 2048-byte pack ends up
 * holding. The units come from a SyntheticVolume recipe, or from the test itself where exact sizes
 * matter. RunPackPlanner leaves its PackList in the VOB under the track's key, and the tests walk
 * it with a PackListIterator. The list lives in the VOB and the VOB in its volume, so the volume
 * has to outlive both list and iterator.
 */
#include <gmock/gmock.h>

#include "core/errors/media_format_messages.h"
#include "core/errors/mux_messages.h"
#include "dvd/mux/access_units/audio_au_list.h"
#include "dvd/mux/access_units/video_au_list.h"
#include "dvd/mux/packs/pack_list_iterator.h"
#include "dvd/mux/packs/pack_list_planner.h"
#include "dvd/mux/synthetic_volume.h"
#include "support/errors.h"

namespace {

using test::SyntheticPCM;
using test::SyntheticVolume;
using enum ChunkKind;
using Layout = std::vector<std::pair<ChunkKind, std::uint32_t>>;

// The key has to name a list that the VOB already holds, since the result of Find is dereferenced
// at once.
const PackList& PlanPacks(CVNode& vob, TrackKey key) {
    RunPackPlanner(vob, *vob.GetAULists().Find(key.type, key.number), key.number);
    return vob.GetPackLists().at(key);
}

// The packs of I pictures of these sizes, which end before their VOBU does.
std::vector<Layout> PackPictures(const std::vector<std::uint32_t>& sizes) {
    SyntheticVolume volume;
    CVNode& vob = volume.AddVOB({.gops = 1});
    // This list stays outside the VOB's own AU lists, so the planner is given these pictures and
    // not the synthetic video.
    VideoAUList video(kPALFieldTicks);
    for (const std::uint32_t size : sizes) {
        video.AddAU({size,
                     video.GetCount() * SyntheticVolume::kFrame,
                     SyntheticVolume::kFrame,
                     {{PictureType::I, PictureStructure::Frame}}});
    }
    video.ComputeDTS(vob.GetPlayTime());
    RunPackPlanner(vob, video, 0);

    std::vector<Layout> layouts;
    for (PackListIterator pack = vob.GetPackLists().at(kVideoTrack).Begin(); !pack.AtEnd(); pack.Next()) {
        layouts.emplace_back();
        for (const Chunk& chunk : pack.Plan().GetChunks())
            layouts.back().emplace_back(chunk.kind, chunk.size);
    }
    return layouts;
}

TEST(VideoPacks, FillTheSectorAroundStampsAndEndCodes) {
    // The chunks of each pack add up to 2048. A gap of 7 bytes becomes stuffing, one of 8 a
    // padding packet. A picture of 2009 bytes would leave 3, too few for the 4-byte end code, so
    // its last byte moves on with the code. In the last case the remaining 2020 bytes would fit
    // behind a 23-byte header but not behind the 33-byte one that stamps need, so 5 of them wait
    // for the next pack.
    const struct {
        std::vector<std::uint32_t> pictures;
        std::vector<Layout> packs;
    } kCases[] = {
        {{2001}, {{{Header, 36}, {Stuffing, 7}, {AUData, 2001}, {SequenceEndCode, 4}}}},
        {{2000}, {{{Header, 36}, {AUData, 2000}, {SequenceEndCode, 4}, {PESPadding, 8}}}},
        // No room for the end code.
        {{2009},
         {{{Header, 36}, {Stuffing, 4}, {AUData, 2008}},
          {{Header, 23}, {AUData, 1}, {SequenceEndCode, 4}, {PESPadding, 2020}}}},
        // No room for both the stamps and the start of their picture.
        {{2012 + 2020, 100},
         {{{Header, 36}, {AUData, 2012}},
          {{Header, 23}, {AUData, 2015}, {PESPadding, 10}},
          {{Header, 33}, {AUData, 5}, {AUData, 100}, {SequenceEndCode, 4}, {PESPadding, 1906}}}},
    };
    for (const auto& [pictures, packs] : kCases) EXPECT_EQ(PackPictures(pictures), packs);
}

TEST(VideoPacks, StampOnlyTheFirstPictureThatStartsInAPack) {
    SyntheticVolume volume;
    CVNode& vob = volume.AddVOB({.gops = 1});
    VideoAUList video(kPALFieldTicks);
    for (const PictureType type : {PictureType::I, PictureType::P, PictureType::I}) {
        video.AddAU({type == PictureType::I ? 2500u : 100u,
                     video.GetCount() * SyntheticVolume::kFrame,
                     SyntheticVolume::kFrame,
                     {{type, PictureStructure::Frame}, type == PictureType::I}});
    }
    video.ComputeDTS(vob.GetPlayTime());
    RunPackPlanner(vob, video, 0);

    PackListIterator pack = vob.GetPackLists().at(kVideoTrack).Begin();
    pack.Next();
    EXPECT_FALSE(pack.Plan().HasPTS());
    EXPECT_EQ(pack.GetPayloadBytes(), 2500u - 2012 + 100);
    pack.Next();
    EXPECT_EQ(pack.Plan().GetStartTime(), 2 * SyntheticVolume::kFrame);
    EXPECT_EQ(pack.Plan().GetTime(), SyntheticVolume::kFrame);
}

TEST(AudioPacks, CarryWholeSamplePairsOrWholeDTSFrames) {
    // A PCM sample pair takes 8 bytes for 2 channels of 16 bits (251 * 8 = 2008), 12 for 24 bits
    // (167 * 12 = 2004) and 30 for 6 channels of 20 bits (67 * 30 = 2010). AC-3 frames may be
    // split: 2013 bytes are two of 768 and 477 of a third.
    const std::pair<test::SyntheticAudio, std::uint32_t> kCases[] = {{SyntheticPCM(2, 16), 2008},
                                                                     {SyntheticPCM(2, 24), 2004},
                                                                     {SyntheticPCM(6, 20), 2010},
                                                                     {{TrackType::DTS, 1006}, 2012},
                                                                     {{TrackType::AC3, 768}, 2013}};
    for (const auto& [audio, payload] : kCases) {
        SyntheticVolume volume;
        EXPECT_EQ(PlanPacks(volume.AddVOB({.gops = 1, .audio = {audio}}), {audio.type, 0})
                      .Begin()
                      .GetPayloadBytes(),
                  payload);
    }
}

TEST(AudioPacks, EachHoldAFrameStartWhereverTheStreamEnds) {
    const AudioAUList48K kinds[] = {AudioAUList48K(TrackType::AC3), AudioAUList48K(TrackType::MPA)};
    for (const AudioAUList48K& kind : kinds) {
        for (const std::uint32_t size : {768u, 960u, 1152u, 1792u}) {
            // Each count moves the end of the stream to another place in its last pack. At 65 AC-3
            // frames of 32 ms, the audio lasts 2.08 s and outruns the VOB's 1.92 s.
            for (std::uint32_t frames = 1; frames <= 65; ++frames) {
                SyntheticVolume volume;
                CVNode& vob = volume.AddVOB({.gops = 4});
                AudioAUList48K audio = kind;
                while (audio.GetCount() < frames)
                    audio.AddAU({size, audio.GetCount() * audio.GetFrameDuration()});
                RunPackPlanner(vob, audio, 0);

                const PackList& packs = vob.GetPackLists().at({audio.GetType(), 0});
                std::uint64_t bytes = 0;
                for (PackListIterator pack = packs.Begin(); !pack.AtEnd(); pack.Next()) {
                    ASSERT_TRUE(pack.Plan().HasPTS());
                    ASSERT_EQ(pack.Plan().GetChunks().front().size, pack.IsFirstPackOfList() ? 31u : 28u);
                    bytes += pack.Plan().GetStreamBytes();
                }
                ASSERT_EQ(bytes, audio.GetTotalSize());
                ASSERT_EQ(vob.GetPackCount(), packs.GetPackCount());
            }
        }
    }
}

TEST(AudioPacks, OfMPEGAudioOpenEachVOBUWithAWholeFrame) {
    SyntheticVolume volume;
    const PackList& packs = PlanPacks(volume.AddVOB({.audio = {{TrackType::MPA, 672}}}), {TrackType::MPA, 0});
    const CVobuNode* vobu = nullptr;
    for (PackListIterator pack = packs.Begin(); !pack.AtEnd(); pack.Next()) {
        // The exchange stores this pack's VOBU and returns the previous one; starting from null
        // makes the first pack count as an opening one.
        const bool opens_vobu = std::exchange(vobu, &pack.GetVOBU()) != &pack.GetVOBU();
        EXPECT_TRUE(!opens_vobu || pack.GetPosition().GetOffset() == 0) << pack.GetIndex();
    }
    EXPECT_QK_X(packs.Clone(), msg::kPackListCopied);
}

TEST(AudioPacks, AreRefusedAtRatesThatPacksCannotCarry) {
    const test::CapturedDiagnostics quiet;
    SyntheticVolume volume;
    // Tracks are numbered by their place in the recipe whatever their type, so the DTS track is 1.
    // Its frames are one byte larger than the 1006 accepted above.
    CVNode& vob = volume.AddVOB({.audio = {{TrackType::AC3, 2560}, {TrackType::DTS, 1007}}});
    EXPECT_QK_X(PlanPacks(vob, {TrackType::AC3, 0}), msg::kAC3BitRateIllegal);
    EXPECT_QK_X(PlanPacks(vob, {TrackType::DTS, 1}), msg::kIllegalDTSDataRate);
}

}  // namespace
