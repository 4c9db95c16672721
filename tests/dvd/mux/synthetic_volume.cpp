/*
 * Fills a title domain with made-up access units, so that planning can be tested without media.
 * AddBlock turns each recipe into a VOB: AddCells goes first because the video, audio and
 * subpicture steps read the play time that it sets. The navigation and DIVX lists are built last.
 * Picture sizes vary, but from a seed taken from the bit rate, so equal recipes give equal
 * streams.
 */
#include "dvd/mux/synthetic_volume.h"

#include <random>

#include "dvd/mux/access_units/audio_au_list.h"
#include "dvd/mux/access_units/divx_au_list.h"
#include "dvd/mux/access_units/pci_au_list.h"
#include "dvd/mux/access_units/spu_au_list.h"
#include "dvd/mux/access_units/video_au_list.h"

namespace test {
namespace {

constexpr Ticks kFrame = SyntheticVolume::kFrame;
constexpr Ticks kGOP = SyntheticVolume::kGOP;

PCMCodingMode ModeOf(const SyntheticAudio& audio) {
    PCMCodingMode mode;
    mode.InitFromChannels(audio.pcm_channels);
    mode.SetBits(audio.pcm_bits, 1);
    return mode;
}

void AddCells(CVNode& vob, const SyntheticVOB& recipe) {
    // GOP 0 always opens a cell, so back() has one to return. Five GOPs at two per cell give cells
    // of 2, 2 and 1 GOPs. gops_per_cell must not be 0.
    for (int gop = 0; gop < recipe.gops; ++gop) {
        if (gop % recipe.gops_per_cell == 0) {
            CCellNode& cell = vob.AppendCell();
            cell.SetCellID(static_cast<std::uint8_t>(vob.GetCellCount()));
            cell.SetStartTime(gop * kGOP);
        }
        CCellNode& cell = vob.GetCells().back();
        cell.SetPlayTime(cell.GetPlayTime() + kGOP);
        CVobuNode& vobu = cell.AppendVOBU();
        vobu.SetStartTime(gop * kGOP);
        vobu.SetPlayTime(kGOP);
    }
    vob.SetPlayTime(recipe.gops * kGOP);
}

void AddVideo(CVNode& vob, const SyntheticVOB& recipe) {
    constexpr int kPresentationOrder[] = {2, 0, 1, 5, 3, 4, 8, 6, 7, 11, 9, 10};
    // One I, three P and eight B pictures weigh 19 in all. At 5 Mbit/s a GOP of 0.48 s gets
    // 300,000 bytes, so a share is about 15,789; each picture then takes 90 to 110 percent of its
    // weight in shares.
    const double share = recipe.video_rate / 8 * TicksToSeconds(kGOP) / (5 + 3 * 2 + 8 * 1);
    std::minstd_rand random(static_cast<std::uint32_t>(recipe.video_rate));

    auto& list = vob.GetAULists().Add(std::make_unique<VideoAUList>(kPALFieldTicks), 0);
    for (int n = 0; n < 12 * recipe.gops; ++n) {
        const int place = n % 12;
        const PictureType type = place == 0       ? PictureType::I
                                 : place % 3 == 0 ? PictureType::P
                                                  : PictureType::B;
        const int weight = type == PictureType::I ? 5 : type == PictureType::P ? 2 : 1;
        const auto size = static_cast<std::uint32_t>(share * weight * (90 + random() % 21) / 100);
        list.AddAU(
            {size,
             n / 12 * kGOP + kPresentationOrder[place] * kFrame,
             kFrame,
             {{type, PictureStructure::Frame, true}, place == 0, false, false, place == 0 ? 30u : 0u}});
    }
    list.ComputeDTS(vob.GetPlayTime());
}

void AddAudio(CVNode& vob, const SyntheticVOB& recipe, std::uint32_t number) {
    constexpr Ticks kHandOver = 3'240'000;
    const Ticks start = recipe.joined_to_previous ? -kHandOver : 0;
    const Ticks end = vob.GetPlayTime() - (recipe.joined_to_next ? kHandOver : 0);

    const SyntheticAudio& audio = recipe.audio[number];
    auto& list =
        vob.GetAULists().Add(audio.type == TrackType::PCM ? std::make_unique<AudioAUList48K>(ModeOf(audio))
                                                          : std::make_unique<AudioAUList48K>(audio.type),
                             number);
    const AudioTicks step = list.GetFrameDuration();
    // Only frames that end in time are added. A VOB of 9.6 s takes 300 AC-3 frames of 32 ms;
    // handing over 0.12 s early leaves room for 296.
    for (AudioTicks time = start * kAudioTicksPerTick; time + step <= end * kAudioTicksPerTick;
         time += step) {
        list.AddAU({audio.frame_size, time});
    }
}

void AddSubpictures(CVNode& vob, std::uint32_t size) {
    auto& list = vob.GetAULists().Add(std::make_unique<SPUAUList>(kPALFieldTicks), 0);
    for (Ticks time = 0; time + kTicksPerSecond <= vob.GetPlayTime(); time += kTicksPerSecond) {
        list.AddAU({size, time, kTicksPerSecond});
    }
}

}  // namespace

SyntheticAudio SyntheticPCM(std::uint16_t channels, std::uint16_t bits) {
    // This is the size of 80 samples per channel, 1/600 s at 48 kHz: 80 * 2 * 16 / 8 = 320 bytes
    // for 16-bit stereo.
    return {TrackType::PCM, 10u * channels * bits, channels, bits};
}

CBlockNode& SyntheticVolume::AddBlock(BlockType type, const std::vector<SyntheticVOB>& vobs) {
    // The vector must not be empty, as its first recipe decides how the whole block joins the one
    // before.
    CBlockNode& block = vobs_.AppendBlock(type, vobs.front().joined_to_previous);
    for (const SyntheticVOB& recipe : vobs) {
        CVNode& vob = block.AppendVNode();
        AddCells(vob, recipe);
        AddVideo(vob, recipe);
        for (std::uint32_t n = 0; n < recipe.audio.size(); ++n) AddAudio(vob, recipe, n);
        if (recipe.subpicture_size != 0) AddSubpictures(vob, recipe.subpicture_size);
        BuildNAVList(vob, kPALFieldTicks);
        BuildDIVXList(vob.GetAULists(), recipe.divx_interval);
    }
    return block;
}

CVNode& SyntheticVolume::AddVOB(const SyntheticVOB& vob) {
    return AddBlock(BlockType::Contiguous, {vob}).GetVNodes().front();
}

}  // namespace test
