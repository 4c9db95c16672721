/*
 * Pushes bytes through stages that wrap an inner stream and checks what comes out behind them.
 * Each test puts a memory stream behind a stage, sends data by one or more of the writing calls,
 * then compares the returned transfer, the bytes that arrived and the callbacks made. A transfer
 * pairs the number of bytes moved with a status, where zero means success. The break and
 * truncation stages split a transfer at a position, while the marking stage changes one bit in
 * sectors it picks from a directory tree.
 */
#include <functional>

#include <gmock/gmock.h>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/recording_messages.h"
#include "core/tree/av_tree.h"
#include "devices/stream/adpid_rt_stream.h"
#include "devices/stream/break_rt_stream.h"
#include "model/image/dir_entry.h"
#include "support/bytes.h"
#include "support/errors.h"
#include "support/memory_stream.h"

namespace {

using test::Bytes;
using testing::ElementsAre;

constexpr std::int32_t kInternal = msg::kInternalSoftwareError.code;

/// Notes where the inner stream stood each time a break was reached.
struct Breaks : dvd_break_callback, layer_break_callback {
    explicit Breaks(test::MemoryStream& stream, std::function<void()> then = {})
        : inner(&stream), action(std::move(then)) {}
    void break_dance(dvd_break_rt_stream&) override { note(); }
    void layer_break(layer_brk_rt_stream&) override { note(); }
    void note() {
        // The size serves as the stream position because these tests fill an empty inner stream
        // from the start. The note is taken before the action runs, so an action that throws still
        // leaves its entry.
        at.push_back(inner->contents.size());
        if (action) action();
    }
    test::MemoryStream* inner;
    std::function<void()> action;
    std::vector<std::size_t> at;
};

struct Ends : endOfTransferCallBack {
    void end_of_transfer() override { ++count; }
    int count = 0;
};

enum class Way { write, write_at, copy_from };

/// `pos` is where the transfer begins, which only `write_at` is told.
rt_stream::transfer Send(rt_stream& stage, Way way, const Bytes& bytes, std::int64_t pos) {
    // Only `write_at` uses `pos`; the other two carry on from where the stage stands. A caller
    // must therefore pass the position the stage has really reached, such as 4096 after a first
    // transfer of 4096 bytes, or the three ways stop being equivalent.
    switch (way) {
        case Way::write: return stage.write(bytes);
        case Way::write_at: return stage.write_at(pos, bytes);
        case Way::copy_from: {
            // The source lives only for this call, so the stage must be done with it when
            // `copy_from` returns.
            test::MemoryStream source(bytes);
            return stage.copy_from(source, bytes.size());
        }
    }
    return {};
}

class BreakStages : public testing::TestWithParam<Way> {};

TEST_P(BreakStages, EveryWayOfWritingIsCutAtTheBreak) {
    const Bytes data = test::RandomBytes(4096);
    // Both stages share one recorder and one inner stream, but a pass writes to only one of them,
    // so the notes come from that stage alone.
    for (const bool layer : {false, true}) {
        test::MemoryStream inner;
        Breaks breaks(inner);
        dvd_break_rt_stream dvd(&breaks, &inner);
        layer_brk_rt_stream master(&breaks, &inner);
        dvd.set_break_position(1000);
        master.set_break_position(1000);
        rt_stream& stage = layer ? static_cast<rt_stream&>(master) : dvd;

        // With 4096 bytes and the break at 1000, the callback sees 1000 bytes behind the stage and
        // the other 3096 follow it. The caller still gets one total for the whole transfer.
        EXPECT_EQ(Send(stage, GetParam(), data, 0), (rt_stream::transfer{4096, 0}));
        EXPECT_THAT(breaks.at, ElementsAre(1000u));
        EXPECT_TRUE(inner.contents == data);
        // Past the break, nothing more is called.
        EXPECT_TRUE(Send(stage, GetParam(), data, 4096).ok());
        EXPECT_EQ(breaks.at.size(), 1u);
    }
}

TEST_P(BreakStages, AWriteThatEndsAtTheBreakCallsItOnceAndOneFromItNever) {
    test::MemoryStream inner;
    Breaks breaks(inner);
    dvd_break_rt_stream stage(&breaks, &inner);
    stage.set_break_position(1000);
    EXPECT_EQ(Send(stage, GetParam(), Bytes(1000, 1), 0), (rt_stream::transfer{1000, 0}));
    EXPECT_THAT(breaks.at, ElementsAre(1000u));
    // A single inner write of 1000 bytes shows that no empty remainder is sent on after the break.
    EXPECT_THAT(inner.writes, ElementsAre(1000u));

    // Forget the first call, so that the check below speaks of the second transfer only.
    breaks.at.clear();
    EXPECT_TRUE(Send(stage, GetParam(), Bytes(10, 2), 1000).ok());
    EXPECT_TRUE(breaks.at.empty());
}

TEST_P(BreakStages, ACallbackFailureEndsTheTransferWithoutTheRest) {
    // Each row pairs what the callback throws with the status the transfer must return: a QK_X
    // passes on its own code, and another standard exception becomes the internal error. Neither
    // may escape from the stage.
    const std::vector<std::pair<std::function<void()>, std::int32_t>> failures{
        {[] { throw QK_X(ErrorFamily::DVD, -5000); }, -5000},
        {[] { throw std::runtime_error("lost"); }, kInternal},
    };
    const test::CapturedDiagnostics quiet;
    for (const auto& [action, status] : failures) {
        test::MemoryStream inner;
        Breaks breaks(inner, action);
        dvd_break_rt_stream stage(&breaks, &inner);
        stage.set_break_position(1000);
        // The 1000 bytes ahead of the break count as moved although the transfer failed; the other
        // 3096 never reach the inner stream.
        EXPECT_EQ(Send(stage, GetParam(), Bytes(4096, 3), 0), (rt_stream::transfer{1000, status}));
        EXPECT_EQ(inner.contents.size(), 1000u);
    }
}

TEST_P(BreakStages, TheTruncationStageStopsAtItsLimit) {
    test::MemoryStream inner;
    // The inner stream already stands at 8192 of the 10,000 allowed, so 10,000 - 8192 = 1808 bytes
    // fit. A plain `write` names no position, so the stage has to take it from the inner stream.
    inner.contents.resize(8192);
    inner.set_write_pos(8192);
    Ends ends;
    truncate_rt_stream stage(&inner, &ends, 10'000);
    EXPECT_EQ(Send(stage, GetParam(), Bytes(4096, 4), 8192),
              (rt_stream::transfer{1808, msg::kTargetMediaFull.code}));
    EXPECT_EQ(ends.count, 1);
    EXPECT_EQ(inner.contents.size(), 10'000u);
    // At the limit nothing more moves, and the status is the internal error, no longer the full
    // medium that the crossing write reported.
    EXPECT_EQ(Send(stage, GetParam(), Bytes(10, 4), 10'000), (rt_stream::transfer{0, kInternal}));
    EXPECT_EQ(inner.contents.size(), 10'000u);

    // Without a notifier, reaching the limit is an internal error; without a limit all passes.
    stage.set_limit_notifier(nullptr);
    // Raising the limit opens the stage again for 12,000 - 10,000 = 2000 bytes.
    stage.set_limit(12'000);
    EXPECT_EQ(Send(stage, GetParam(), Bytes(4096, 4), 10'000), (rt_stream::transfer{2000, kInternal}));
    // Zero turns the limit off; it does not mean a limit of no bytes.
    stage.set_limit(0);
    EXPECT_TRUE(Send(stage, GetParam(), Bytes(4096, 4), 12'000).moved_all(4096));
}

INSTANTIATE_TEST_SUITE_P(Ways, BreakStages, testing::Values(Way::write, Way::write_at, Way::copy_from));

TEST(BreakStage, WithoutAnInnerStreamEveryWriteFails) {
    dvd_break_rt_stream dvd(nullptr);
    // The limit is off here, so the failure can only come from the absent inner stream.
    truncate_rt_stream truncate(nullptr, nullptr, 0);
    const Bytes data(16);
    EXPECT_EQ(dvd.write(data), (rt_stream::transfer{0, kInternal}));
    EXPECT_EQ(truncate.write_at(0, data), (rt_stream::transfer{0, kInternal}));
}

// ---- The ADP_ID marking

constexpr std::size_t kSector = 2048;

// Lays out one sector with start codes at 0, 14, 38 and 1024. The two 0xBF packets fill it
// exactly: 38 + 6 + 0x3D4 = 1024 and 1024 + 6 + 0x3FA = 2048. Everything not put stays zero,
// including byte 1057, so setting its low bit shows up as a change.
Bytes NavPack() {
    Bytes pack(kSector);
    const auto put = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        std::ranges::copy(bytes, pack.begin() + static_cast<std::ptrdiff_t>(at));
    };
    put(0, {0, 0, 1, 0xBA});
    put(14, {0, 0, 1, 0xBB});
    put(38, {0, 0, 1, 0xBF, 0x03, 0xD4, 0x00});
    put(1024, {0, 0, 1, 0xBF, 0x03, 0xFA, 0x01});
    return pack;
}

Bytes VmgSector() {
    Bytes sector(kSector, 0x20);
    const std::string_view id = "DVDVIDEO-VMG";
    std::ranges::copy(id, sector.begin());
    // The low bit of byte 47 starts clear, so marking it is visible.
    sector[47] = 0x10;
    return sector;
}

class AdpIdMarking : public testing::Test {
protected:
    // The extents must agree with the sectors that Volume() lays out, since the stage finds its
    // files through them. VTS_01_1.VOB, for instance, starts at 16 and covers 16, 17 and 18.
    AdpIdMarking() {
        video_ts.SetFileName("VIDEO_TS");
        video_ts.SetIsDirectory(true);
        Add("VIDEO_TS.IFO", 10, 2);
        Add("VIDEO_TS.BUP", 12, 2);
        Add("VTS_01_0.VOB", 14, 2);
        Add("VTS_01_1.VOB", 16, 3);
        Add("VTS_01_2.VOB", 19, 2);
        Add("VTS_01_0.IFO", 21, 1);
    }

    void Add(const std::string& name, std::uint32_t extent, std::uint32_t sectors) {
        const Image::DirEntry file = video_ts.GetDirEntryArray().Append();
        file.SetFileName(name);
        file.SetExtent(extent);
        file.SetSectors(sectors);
    }

    /// A volume of 24 sectors: VMGI_MATs in the IFO and BUP, NAV packs in every VOB sector but 17, which is
    /// video, and a NAV pack also in the VTS IFO, which is no VOB.
    Bytes Volume(std::size_t header = 0) const {
        Bytes volume;
        for (std::uint32_t s = 0; s < 24; ++s) {
            Bytes data = s == 10 || s == 12
                             ? VmgSector()
                             : (s >= 14 && s <= 21 && s != 17 ? NavPack() : Bytes(kSector, 0x55));
            // Sector 11 carries the same identifier but is the second sector of the IFO, so it
            // must stay unmarked.
            if (s == 11) std::ranges::copy(std::string_view("DVDVIDEO-VMG"), data.begin());
            volume.insert(volume.end(), header, static_cast<std::uint8_t>(s));
            volume.insert(volume.end(), data.begin(), data.end());
        }
        return volume;
    }

    // Declared ahead of `video_ts`, which is built on its address.
    AVTree tree;
    const Image::DirEntryInfo video_ts{&tree};
};

using Mark = std::pair<std::size_t, std::size_t>;

/// Where the volume differs from `before`, as (framed sector, byte within the data).
std::vector<Mark> Changes(const Bytes& before, const Bytes& after, std::size_t header = 0) {
    // Bytes beyond the shorter of the two go uncompared, so tests check the size themselves where
    // it matters. With a 6-byte header a frame is 2054 bytes, and index 10 * 2054 + 6 + 47 gives
    // (10, 47). A change inside a header wraps round to a huge offset and fails the comparison.
    std::vector<Mark> changes;
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before[i] != after[i])
            changes.emplace_back(i / (header + kSector), i % (header + kSector) - header);
    return changes;
}

TEST_F(AdpIdMarking, MarksTheVmgiMatsAndEveryNavPackOfTheVobFiles) {
    const Bytes volume = Volume();
    // Through pieces that cut sectors anywhere, then in one write.
    for (const std::size_t piece : {std::size_t{1000}, std::size_t{5000}, volume.size()}) {
        test::MemoryStream inner;
        adpid_rt_stream stage(&inner, video_ts, 0, kSector, 0, true);
        for (std::size_t at = 0; at < volume.size(); at += piece) {
            const std::size_t count = std::min(piece, volume.size() - at);
            ASSERT_TRUE(stage.write(test::Slice(volume, at, count)).moved_all(count));
        }
        ASSERT_EQ(stage.flush(), 0);
        ASSERT_EQ(inner.contents.size(), volume.size());
        EXPECT_THAT(Changes(volume, inner.contents),
                    ElementsAre(Mark(10, 47), Mark(12, 47), Mark(14, 1057), Mark(15, 1057), Mark(16, 1057),
                                Mark(18, 1057), Mark(19, 1057), Mark(20, 1057)))
            << piece;
    }
}

TEST_F(AdpIdMarking, ClearsTheBitWhenTheMarkerIsOffAndCopiesThroughItsOwnBuffer) {
    Bytes volume = Volume();
    // Only these two bits are set beforehand. Clearing the others changes nothing, so just sectors
    // 10 and 15 differ afterwards.
    volume[15 * kSector + 1057] |= 1;
    volume[10 * kSector + 47] |= 1;
    test::MemoryStream source(volume), inner;
    adpid_rt_stream stage(&inner, video_ts, 0, kSector, 0, false);
    ASSERT_TRUE(stage.copy_from(source, volume.size()).moved_all(volume.size()));
    EXPECT_THAT(Changes(volume, inner.contents), ElementsAre(Mark(10, 47), Mark(15, 1057)));
    EXPECT_EQ(inner.contents[15 * kSector + 1057], 0);
}

TEST_F(AdpIdMarking, SectorsWithHeadersPassWholeAndAreMarkedWithinTheirData) {
    constexpr std::size_t kHeader = 6;
    const Bytes volume = Volume(kHeader);
    test::MemoryStream inner;
    adpid_rt_stream stage(&inner, video_ts, kHeader, kSector, 0, true);
    ASSERT_TRUE(stage.write(volume).moved_all(volume.size()));
    ASSERT_EQ(inner.contents.size(), volume.size());
    const auto changes = Changes(volume, inner.contents, kHeader);
    // Two VMGI_MATs and six NAV packs, the same eight marks as without headers.
    ASSERT_EQ(changes.size(), 8u);
    EXPECT_EQ(changes.front(), Mark(10, 47));
    EXPECT_EQ(changes.back(), Mark(20, 1057));
}

TEST_F(AdpIdMarking, PositionedWritesMarkTheirWholeSectors) {
    const Bytes volume = Volume();
    test::MemoryStream inner;
    adpid_rt_stream stage(&inner, video_ts, 0, kSector, 0, true);
    // The later sectors go first, so the stage must work out the sector number from the position
    // and not from the bytes seen so far. The inner stream ends after sector 15, which is why
    // later marks are absent from the comparison.
    ASSERT_TRUE(stage.write_at(14 * kSector, test::Slice(volume, 14 * kSector, 2 * kSector)).ok());
    ASSERT_TRUE(stage.write_at(0, test::Slice(volume, 0, 14 * kSector)).ok());
    EXPECT_THAT(Changes(volume, inner.contents),
                ElementsAre(Mark(10, 47), Mark(12, 47), Mark(14, 1057), Mark(15, 1057)));
}

}  // namespace
