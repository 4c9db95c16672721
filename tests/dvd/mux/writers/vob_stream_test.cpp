/*
 * Reads the VOB stream in ways that a plain copy does not, in odd steps, after jumps, through a
 * ring and with sector headers, and compares the result with the bytes that Write() left in
 * `bytes_`. Other tests alter a source file after planning and look at the error that reading
 * gives. The last one turns to the checker itself, since the other tests rely on it to notice a
 * bad VOB.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>

#include "core/errors/file_error.h"
#include "core/errors/mux_messages.h"
#include "core/errors/stream_messages.h"
#include "dvd/mux/writers/video_ts_streams.h"
#include "dvd/mux/writers/written_title.h"
#include "model/project/settings/vol_info_editor.h"
#include "storage/rtstream/ring_rt_stream.h"

namespace {

using test::Bytes;
using test::FromHex;
using testing::Contains;
using testing::HasSubstr;
namespace vob = test::vob;

// Only the end is clamped, so `start` must not lie beyond the bytes.
Bytes SliceUpTo(const Bytes& bytes, std::size_t start, std::size_t count) {
    return {bytes.begin() + start, bytes.begin() + std::min(start + count, bytes.size())};
}

/// A multiplexed source, with linear PCM from a file of its own, in two cells.
class VOBStream : public WrittenTitle {
protected:
    VOBStream() { project_.AddTitle(clip_, {MakeNoise("sound.wav", 3, "")}, {1.2}); }

    // Changes the plan and not the project, so it has to follow Plan() or Write(): either of them
    // builds a new plan without these settings.
    void Protect() {
        CDomainNode& domain = plan_->GetLayoutVTSIndex(1);
        domain.SetCopyrighted(true);
        domain.SetCSSEnabled(true);
        domain.SetCGMS(2);
        domain.SetAPS(1);
    }

    const std::string clip_ = test::MakeClip(project_.Folder(), "clip.mpg", {.seconds = 3});
};

TEST_F(VOBStream, GivesTheSameBytesHoweverItIsRead) {
    Write();
    const ref_ptr<rt_stream> stream = Open();
    EXPECT_TRUE(ReadUpTo(*stream, bytes_.size(), 1000) == bytes_);

    for (std::size_t step = 0; step < 40; ++step) {
        // 7 and 40 have no common factor, so the 40 steps visit 40 different places, forwards and
        // backwards: 0, 7, 14, 21, 28, 35, 2 and so on. The 39th part ends at most 38 bytes before
        // the end, where the read comes up short.
        const std::size_t position = step * 7 % 40 * (bytes_.size() / 39);
        ASSERT_EQ(stream->set_read_pos(position), 0);
        EXPECT_EQ(stream->get_read_pos(), position);
        const Bytes expected = SliceUpTo(bytes_, position, 30'000);
        EXPECT_TRUE(ReadUpTo(*stream, 30'000) == expected) << position;
        EXPECT_EQ(stream->get_read_pos(), position + expected.size());
    }

    ring_rt_stream ring(bytes_.size());
    stream->set_read_pos(0);
    EXPECT_EQ(stream->copy_to(ring, 5000).count, 5000u);
    EXPECT_EQ(ring.copy_from(*stream, bytes_.size()).count, bytes_.size() - 5000);
    EXPECT_TRUE(ReadUpTo(ring, bytes_.size()) == bytes_);

    EXPECT_THAT(ReadUpTo(*OpenVIDEO_TSFileStream(*plan_, "VTS_01_4.VOB", false), 1), testing::IsEmpty());
    EXPECT_THROW(OpenVIDEO_TSFileStream(*plan_, "VTS_02_1.VOB", false), QK_X);
}

TEST_F(VOBStream, MarksNothingOnADiscThatIsNotEncrypted) {
    Write();
    Protect();
    EXPECT_TRUE(ReadUpTo(*Open(true), bytes_.size() + 1) == bytes_);
}

TEST_F(VOBStream, MarksHalfThePacksOfAnEncryptedDisc) {
    project_.Root().GetVolInfo().SetDiscEncryptionStatus(DDPMasterDefs::eDiscEncryptionStatus::Encrypted);
    Plan();
    Protect();
    const Bytes framed = ReadUpTo(*Open(true), 4 << 20);

    Bytes packs;
    std::vector<bool> marks;
    for (std::size_t at = 0; at < framed.size(); at += 2054) {
        marks.push_back(framed[at] & 0x40);
        EXPECT_EQ(SliceUpTo(framed, at, 6), FromHex(marks.back() ? "E8 01 00000000" : "A8 01 00000000"));
        // A framed sector is 6 bytes of header and 2048 of pack. The end is reached by adding to a
        // pointer, because an index there would be out of range for the last pack.
        packs.insert(packs.end(), &framed[at + 6], &framed[at + 6] + 2048);
    }
    const vob::VOB title = vob::ExpectSound(packs).vobs.at(1);
    for (const auto& [id, stream] : title.streams) {
        for (const vob::Packet& packet : stream.packets) EXPECT_EQ(packet.scrambled, marks[packet.sector]);
    }
    for (const vob::VOBU& vobu : title.vobus) {
        const pci_gi_t& info = vobu.pci.pci_gi;
        EXPECT_EQ(info.vobu_cat, 0x4000);
        // Half the packs are marked, but no more than one for every 600 ticks. A VOBU of 43,200
        // ticks has a limit of 72: with a `vobu_ea` of 101 it gets 50 marks, and with 201 it gets
        // 72 instead of 100.
        EXPECT_EQ(std::count(marks.begin() + vobu.sector, marks.begin() + vobu.end_sector, true),
                  std::min(vobu.dsi.dsi_gi.vobu_ea / 2, (info.vobu_e_ptm - info.vobu_s_ptm) / 600));
    }

    const ref_ptr<rt_stream> stream = Open(true);
    // Positions count the headers too. The marks must not depend on where reading began.
    stream->set_read_pos(100 * 2054);
    EXPECT_TRUE(ReadUpTo(*stream, 100 * 2054) == SliceUpTo(framed, 100 * 2054, 100 * 2054));
}

TEST_F(VOBStream, NamesASourceThatHasBeenCutShort) {
    Write();
    std::filesystem::resize_file(clip_, 100'000);
    const ref_ptr<rt_stream> stream = Open();
    try {
        ReadUpTo(*stream, bytes_.size());
        FAIL();
    } catch (const FileError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Error reading data from stream clip.mpg. Time = "));
        EXPECT_THAT(error.GetAdditionalEnglishText(), HasSubstr("clip.mpg"));
        EXPECT_EQ(error.GetPath(), clip_);
    }
    // Once it has thrown, the stream reports failure instead of going on with data.
    EXPECT_FALSE(stream->read(bytes_).ok());
}

// Video whose GOPs are no longer where its session says: of the date it was imported at, it is damaged; of a
// later one, it has been written since, and is said to have changed.
TEST_F(WrittenTitle, RefusesVideoThatHasShiftedSinceItsImport) {
    const std::string video = MakeVideo("picture.m2v", true, 48, FixedGOPs(12));
    project_.AddTitle(video, {});
    Write();
    const auto imported = std::filesystem::last_write_time(video);
    Bytes shifted = test::ReadFile(video);
    // The 100 bytes move the groups behind them, and with no zeros among them they cannot form a
    // start code. Writing the file renews its date, which is why the old one is put back before
    // the first read.
    shifted.insert(shifted.begin() + 1000, 100, 0x55);
    test::WriteFile(video, shifted);
    std::filesystem::last_write_time(video, imported);
    EXPECT_QK_X(ReadUpTo(*Open(), bytes_.size()), msg::kNoStartCodeAtGOP);

    std::filesystem::last_write_time(video, imported + std::chrono::minutes(1));
    try {
        ReadUpTo(*Open(), bytes_.size());
        FAIL();
    } catch (const FileError& error) {
        EXPECT_EQ(error.GetValue(), msg::kAssetDateChanged.code);
        EXPECT_EQ(error.GetPath(), video);
        EXPECT_STREQ(error.what(), msg::kChangedSinceAdded);
    }
}

TEST_F(VOBStream, TheCheckerNoticesDamage) {
    const vob::VOB title = Write().vobs.at(1);
    const std::size_t nav = 2048 * title.vobus.at(1).sector;
    // The DSI data starts 1031 bytes into the navigation pack. The places in it, and `nav + 48`,
    // are the low bytes of big-endian sector numbers, so flipping 1 puts them off by one sector.
    // In the last byte of a PTS the lowest bit is a marker, so 2 is flipped to change the time.
    const std::size_t dsi = nav + 1031;
    const std::size_t video = 2048 * title.streams.at(vob::kVideo).packets.front().sector;
    const std::size_t audio = 2048 * title.streams.at(vob::kAC3).packets.at(3).sector;
    const struct {
        std::size_t place;
        std::uint8_t flipped;
        const char* fault;
    } cases[] = {
        {nav + 48, 1, "LBN"},          {dsi + 0x0B, 1, "VOBU_EA"}, {dsi + 0x0F, 1, "1STREF"},
        {dsi + 0x13D, 1, "next VOBU"}, {audio + 5, 1, "too soon"}, {audio + 27, 2, "audio PTS"},
        {audio + 31, 1, "pointer"},    {video + 30, 2, "DTS"},
    };
    for (const auto& [place, flipped, fault] : cases) {
        Bytes damaged = bytes_;
        damaged[place] ^= flipped;
        EXPECT_THAT(vob::Check(damaged).faults, Contains(HasSubstr(fault)));
    }
}

}  // namespace
