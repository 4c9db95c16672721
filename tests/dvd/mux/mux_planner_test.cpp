/*
 * Runs the multiplexer over synthetic volumes and checks the pack sequence as a player would meet
 * it. A test adds VOBs to the volume first and calls Mux afterwards; ExpectPlayable then walks the
 * packs in sector order for clock and address rules, and runs a buffer model over the pack list of
 * each track. Further tests look at cell openings, stills, seamless joins, angle blocks and
 * refusals, and the last two work through the arithmetic and limits of interleaving. Times are
 * ticks of the 27 MHz clock.
 */
#include "dvd/mux/mux_planner.h"

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include <gmock/gmock.h>

#include "core/errors/edit_disc_errors.h"
#include "core/errors/mux_messages.h"
#include "core/util/tickler.h"
#include "dvd/mux/access_units/pci_au_list.h"
#include "dvd/mux/access_units/video_au_list.h"
#include "dvd/mux/interleave/ilvu_addresses.h"
#include "dvd/mux/interleave/jump_model.h"
#include "dvd/mux/packs/pack_iterators.h"
#include "dvd/mux/packs/pack_list_planner.h"
#include "dvd/mux/scheduling/mux_scheduler.h"
#include "dvd/mux/synthetic_volume.h"
#include "dvd/plan/pgc_time.h"
#include "dvd/plan/vobu_iterator.h"
#include "support/errors.h"

namespace {

using test::SyntheticAudio;
using test::SyntheticPCM;
using test::SyntheticVOB;
using testing::HasSubstr;

// The time one pack takes at the mux rate, rounded up: 2048 * 216e6 / 10'080'000 = 43'885.7.
constexpr Ticks kPackTime = 43'886;
// An AC-3 frame lasts 32 ms at 48 kHz, so 1792 bytes a frame are 448 kbit/s.
const SyntheticAudio kAC3At448{TrackType::AC3, 1792};

// A decoder buffer run forwards: bytes arrive with their pack, and each unit leaves whole at its DTS.
void ExpectBufferHolds(const PackList& packs) {
    SCOPED_TRACE(ToString(packs.GetKey()));
    const TrackType type = packs.GetKey().type;
    // 232 KB for video and 52 KB for subpictures; the other lists are held to 4 KB.
    const std::int64_t capacity = type == TrackType::Video ? 237'568 : type == TrackType::SPU ? 53'248 : 4096;

    AUIterator next_out = packs.GetAUList().Begin();
    std::int64_t content = 0;
    for (PackListIterator pack = packs.Begin(); !pack.AtEnd(); pack.Next()) {
        std::uint32_t offset = 0;
        for (const Chunk& chunk : pack.Plan().GetChunks()) {
            // Headers and padding count here too, because they take up transfer time even though
            // they never enter the buffer.
            offset += chunk.size;
            if (chunk.kind != ChunkKind::AUData) continue;
            const double arrived = pack.GetSCR() + offset * 216e6 / 10'080'000;
            // Units that were due before this chunk has fully arrived leave first, which makes
            // room for it.
            for (; !next_out.AtEnd() && next_out.GetDTS() < arrived; next_out.Next())
                content -= next_out.GetSize();
            // A chunk whose unit has already been taken out would have arrived after its decoding
            // time.
            ASSERT_LE(next_out.GetIndex(), chunk.au_index) << "late data in pack " << pack.GetIndex();
            content += chunk.size;
            ASSERT_LE(content, capacity) << "pack " << pack.GetIndex();
        }
        ASSERT_EQ(offset, 2048u);
    }
    // Once the remaining units have left, a content of 0 shows that each byte was delivered
    // exactly once: lost data would leave it negative, repeated data positive.
    for (; !next_out.AtEnd(); next_out.Next()) content -= next_out.GetSize();
    EXPECT_EQ(content, 0);
}

// A subpicture decoder takes no more than ten packs in about 48.8 ms.
void ExpectSubpictureBurstsSpread(const PackList& packs) {
    // The minimum of 1'316'571 ticks equals 30 pack times. Adding 10 on the left keeps the
    // unsigned count from wrapping, so lists of ten packs or fewer pass without a check.
    for (std::uint32_t index = 0; index + 10 < packs.GetPackCount(); ++index)
        ASSERT_GE(packs.GetSCR(index + 10) - packs.GetSCR(index), 1'316'571) << "pack " << index;
}

void ExpectPlayable(CVOBSNode& vobs) {
    std::map<const CVNode*, Ticks> last_scr;
    const CVobuNode* vobu = nullptr;
    // The clock starts at 0 and runs on across the VOBs; those of an angle block start together.
    std::optional<Ticks> latest_scr;
    Ticks vob_start = 0;
    for (TitlePackIterator packs(vobs); !packs.AtEnd(); ++packs) {
        const PackListIterator& pack = packs.CurrentPack();
        const TrackType type = pack.GetKey().type;
        // Each VOB keeps its own last SCR, since packs of several VOBs alternate within an
        // interleaved block. Starting at minus one pack time lets a first pack at 0 meet the
        // spacing rule below.
        const auto [last, first_of_vob] = last_scr.try_emplace(&pack.GetList().GetVOB(), -kPackTime);
        if (first_of_vob) {
            ASSERT_EQ(type, TrackType::NAV);
            if (!latest_scr) {
                ASSERT_EQ(pack.GetSCR(), 0);
            } else if (pack.GetSCR() != vob_start) {
                ASSERT_GE(pack.GetSCR(), *latest_scr + kPackTime);
            }
            vob_start = pack.GetSCR();
        }
        latest_scr = std::max(latest_scr.value_or(pack.GetSCR()), pack.GetSCR());
        ASSERT_GE(pack.GetSCR(), last->second + kPackTime) << "sector " << packs.GetIndex();
        last->second = pack.GetSCR();

        if (type == TrackType::NAV) {
            // VOBUs follow one another without gaps: each NAV pack sits right where the packs of
            // the previous VOBU end.
            ASSERT_EQ(packs.GetIndex(), vobu ? vobu->GetLBN() + vobu->GetPackCount() : 0);
            vobu = &pack.GetVOBU();
            ASSERT_EQ(vobu->GetLBN(), packs.GetIndex());
        }
        if (type == TrackType::Video) {
            // Video must stay inside the VOBU whose NAV pack came last; audio and subpictures are
            // not held to that here.
            ASSERT_EQ(&pack.GetVOBU(), vobu);
        }
        if (IsAudioType(type)) {
            ASSERT_TRUE(pack.Plan().HasPTS());
        }
    }
    for (const CVNode* vob : vobs.ListVNodes()) {
        // Offsets must fall on the 90 kHz clock, one tick of which is 300 of these.
        EXPECT_EQ(vob->GetTimeOffset() % 300, 0);
        for (const auto& [key, packs] : vob->GetPackLists()) {
            ExpectBufferHolds(packs);
            if (key.type == TrackType::SPU) ExpectSubpictureBurstsSpread(packs);
        }
    }
}

class MuxPlannerTest : public testing::Test {
protected:
    void Mux() { MuxPlanner(volume_.VOBS(), Tickler()); }

    void MuxAndCheck() {
        Mux();
        ExpectPlayable(volume_.VOBS());
    }

    // Holds what the planner reports, so that tests can search the text.
    test::CapturedDiagnostics diagnostics_;
    test::SyntheticVolume volume_;
};

// One run covers all five VOBs, so the clock and sector rules are also checked across their
// borders. Two subpictures of 40'000 bytes do not fit the 53'248-byte buffer together, so each has
// to wait for the one before it.
TEST_F(MuxPlannerTest, KeepsEveryKindOfStreamWithinItsBuffer) {
    volume_.AddVOB({.video_rate = 8e6, .audio = {kAC3At448, kAC3At448}});
    volume_.AddVOB({.video_rate = 3e4, .audio = {{TrackType::MPA, 1152}}});
    volume_.AddVOB({.video_rate = 4e6, .audio = {SyntheticPCM(2, 16), SyntheticPCM(2, 24)}});
    volume_.AddVOB({.audio = {{TrackType::DTS, 2013}, {TrackType::DTS, 1006}}, .divx_interval = 12});
    volume_.AddVOB({.gops_per_cell = 3, .audio = std::vector<SyntheticAudio>(8), .subpicture_size = 40'000});
    MuxAndCheck();
}

TEST_F(MuxPlannerTest, LooksAheadWhereTheSimpleScheduleOverflows) {
    volume_.AddVOB({.gops = 25,
                    .gops_per_cell = 4,
                    .video_rate = 3'501'000,
                    .audio = {SyntheticPCM(6, 16), kAC3At448, kAC3At448, kAC3At448},
                    .divx_interval = 12});
    MuxAndCheck();
    // Without this line the test would also pass if the simple schedule had coped, and the
    // fallback would go untested.
    EXPECT_THAT(diagnostics_.Text(), HasSubstr("Simple muxer failed.  Trying advanced muxer."));
}

bool IsFramedAudio(TrackType type) { return type == TrackType::AC3 || type == TrackType::MPA; }

// The first AC-3 or MPEG audio pack that follows the NAV pack opening a cell, in each stream: its payload
// must start a frame and hold that one frame alone. An MPEG audio pack that opens a VOBU starts a frame.
void ExpectCellsOpenWithOneWholeFrame(CVOBSNode& vobs) {
    int cells = 0;
    std::map<TrackKey, bool> waiting;
    std::map<TrackKey, const CVobuNode*> last_vobu;
    for (TitlePackIterator packs(vobs); !packs.AtEnd(); ++packs) {
        const PackListIterator& pack = packs.CurrentPack();
        const CVobuNode& vobu = pack.GetVOBU();
        SCOPED_TRACE(ToString(pack.GetKey()) + " at sector " + std::to_string(packs.GetIndex()));
        // The exchange stores the current VOBU and compares the former one, so the condition holds
        // just for the first pack of a stream in each VOBU.
        if (pack.GetKey().type == TrackType::MPA && std::exchange(last_vobu[pack.GetKey()], &vobu) != &vobu) {
            EXPECT_EQ(pack.GetPosition().GetOffset(), 0u);
        }
        if (pack.GetKey().type == TrackType::NAV) {
            // Only the NAV pack of a cell's first VOBU arms the streams; those of later VOBUs
            // change nothing.
            if (&vobu != &vobu.GetParent().GetVOBUs().front()) continue;
            ++cells;
            for (const auto& [key, list] : pack.GetList().GetVOB().GetPackLists())
                if (IsFramedAudio(key.type)) waiting[key] = true;
        } else if (std::exchange(waiting[pack.GetKey()], false)) {
            EXPECT_EQ(pack.GetPosition().GetOffset(), 0u);
            EXPECT_EQ(pack.GetPayloadBytes(), pack.GetList().GetAUList().GetFixedSize());
        }
    }
    // Guards against a run with no cell borders, in which nothing would have been tested.
    EXPECT_GT(cells, 1);
}

TEST_F(MuxPlannerTest, OpensEachCellWithOneWholeFrameInEveryAC3AndMPEGAudioStream) {
    volume_.AddVOB({.gops = 16, .gops_per_cell = 3, .video_rate = 3e6, .audio = {{}, {}}});
    volume_.AddVOB({.gops = 12,
                    .gops_per_cell = 2,
                    .video_rate = 6e6,
                    .audio = {kAC3At448, {}, SyntheticPCM(2, 16)},
                    .subpicture_size = 20'000});
    volume_.AddVOB({.gops = 14,
                    .gops_per_cell = 3,
                    .video_rate = 4e6,
                    .audio = {{TrackType::MPA, 672}, {TrackType::MPA, 1152}, {}}});
    volume_.AddVOB({.gops = 10, .gops_per_cell = 2, .video_rate = 7e6, .audio = {{TrackType::MPA, 576}}});
    MuxAndCheck();
    ExpectCellsOpenWithOneWholeFrame(volume_.VOBS());
}

// Video at 9.8 Mbit/s leaves less than 0.3 of the 10.08 Mbit/s mux rate, far too little for PCM
// audio.
TEST_F(MuxPlannerTest, RefusesMoreThanTheMuxRateAndSaysWhere) {
    volume_.AddVOB({.video_rate = 9.8e6, .audio = {SyntheticPCM(2, 16)}});
    EXPECT_THAT([&] { Mux(); }, testing::Throws<pgc_error>(testing::Property(&QK_X::GetValue, -20404)));
    EXPECT_THAT(diagnostics_.Text(),
                testing::AllOf(HasSubstr(" at time 00:00:0"), HasSubstr("Multiplexer history:\nLBN = ")));
}

TEST_F(MuxPlannerTest, SendsTheFirstPackOfAVOBAtLeastTheLeadEarlyOnA90kHzTick) {
    CVNode& vob = volume_.AddVOB({.gops = 2});
    CreatePackLists(vob, Tickler());
    // The pack lists have to exist before the scheduler is made. The lead of 5'400'050 ticks is no
    // multiple of 300 and is widened to 5'400'300, never shortened. When the scheduler is done,
    // its clock stands at the SCR of the first pack and not of the last.
    MuxScheduler scheduler(vob, 5'400'050, vob.GetPlayTime());
    while (!scheduler.IsDone()) ASSERT_FALSE(scheduler.Step());
    EXPECT_EQ(vob.GetPackLists().at(kNAVTrack).GetSCR(0), -5'400'300);
    EXPECT_EQ(scheduler.GetClock(), -5'400'300);
}

// The VOB is put together by hand: ten VOBUs of one second and a single picture of two fields,
// which has to last for all of them. The play time is set before ComputeDTS, which reads it.
TEST_F(MuxPlannerTest, EndsAStillWithItsEndCodeAndFillsTheRestWithNAVPacks) {
    CVNode& vob = volume_.VOBS().AppendBlock(BlockType::Contiguous).AppendVNode();
    CCellNode& cell = vob.AppendCell();
    for (int n = 0; n < 10; ++n) {
        CVobuNode& vobu = cell.AppendVOBU();
        vobu.SetStartTime(n * kTicksPerSecond);
        vobu.SetPlayTime(kTicksPerSecond);
    }
    vob.SetPlayTime(10 * kTicksPerSecond);
    auto& video = vob.GetAULists().Add(std::make_unique<VideoAUList>(kPALFieldTicks), 0);
    video.AddAU({200'000, 0, 2 * kPALFieldTicks, {{PictureType::I, PictureStructure::Frame}}});
    video.ComputeDTS(vob.GetPlayTime());
    BuildNAVList(vob, kPALFieldTicks);

    MuxAndCheck();
    // One NAV pack and 99 packs for the 200'000 bytes of the picture. The other nine VOBUs hold
    // just their NAV pack, hence 109 for the VOB.
    EXPECT_EQ(cell.GetVOBUs().front().GetPackCount(), 100u);
    EXPECT_EQ(vob.GetPackCount(), 109u);
    std::ostringstream listing;
    DumpTitlePacks(listing, volume_.VOBS());
    EXPECT_THAT(listing.str(), HasSubstr("Chunk #2; Sequence End Code; size =  4"));
}

TEST_F(MuxPlannerTest, FinishesAVOBBeforeASeamlessSuccessorStartsToArrive) {
    CVNode& first = volume_.AddVOB({.video_rate = 7e6, .audio = {kAC3At448}, .joined_to_next = true});
    CVNode& second = volume_.AddVOB({.video_rate = 7e6, .audio = {kAC3At448}, .joined_to_previous = true});
    MuxAndCheck();
    // How long before it plays the second VOB starts to arrive.
    const Ticks lead = second.GetTimeOffset() - second.GetPackLists().at(kNAVTrack).GetSCR(0);
    // The first VOB's clock ends at its play time, and the second claims the channel for the
    // length of the lead before that. The last pack of the first must be through by then.
    EXPECT_LE(first.GetCells().back().GetVOBUs().back().GetLastSCR() + kPackTime, first.GetPlayTime() - lead);
}

TEST_F(MuxPlannerTest, InterleavesAnglesSoThatAPlayerCanChangeBetweenAnyTwoUnits) {
    // The angles differ in video rate alone. Their GOP counts must agree, because an angle block
    // with unequal durations is refused.
    const auto angle = [](double rate) {
        return SyntheticVOB{.gops = 40,
                            .gops_per_cell = 21,
                            .video_rate = rate,
                            .audio = {kAC3At448},
                            .subpicture_size = 5000,
                            .joined_to_previous = true,
                            .joined_to_next = true};
    };
    CVNode& lead_in = volume_.AddVOB({.video_rate = 4e6, .audio = {kAC3At448}, .joined_to_next = true});
    auto& angles = volume_.AddBlock(BlockType::Angle, {angle(6e6), angle(2e6), angle(5e6)}).GetVNodes();
    volume_.AddVOB({.audio = {kAC3At448}, .joined_to_previous = true});
    MuxAndCheck();

    const CVobuNode& last_of_lead_in = lead_in.GetCells().back().GetVOBUs().back();
    EXPECT_TRUE(last_of_lead_in.GetUnitEnd());
    // The end of the lead-in is treated as a unit as well; 8e6 is the highest rate that
    // JumpMaxRate allows, the one for short jumps.
    EXPECT_EQ(last_of_lead_in.GetMuxRate(), 8e6);

    struct UnitStart {
        const CVNode* vob;
        int number;
        Ticks scr;
        std::uint32_t audio_packs_before;
    };
    // Keyed by the sector of the NAV pack that opens a unit, so the relative addresses in the
    // VOBUs can be resolved and checked against it.
    std::map<std::uint32_t, UnitStart> starts;
    for (TitlePackIterator packs(volume_.VOBS()); !packs.AtEnd(); ++packs) {
        const PackListIterator& pack = packs.CurrentPack();
        if (pack.GetKey() != kNAVTrack || !pack.GetVOBU().GetUnitStart()) continue;
        // The index of the next audio pack in its own list equals the number of audio packs
        // already sent.
        starts[packs.GetIndex()] = {&pack.GetList().GetVOB(), pack.GetVOBU().GetILVUNum(), pack.GetSCR(),
                                    packs.FindTrack({TrackType::Audio, 0})->GetIndex()};
    }

    int changes = 0;
    for (CVNode& vob : angles) {
        for (const CVobuNode& vobu : VOBUIterator(vob)) {
            if (vobu.GetNextILVUStart() == kNoNextILVUStart) continue;
            // Addresses are relative to the VOBU's own sector. The sector after the end of a unit
            // must open another unit, whichever angle that belongs to.
            EXPECT_TRUE(starts.contains(vobu.GetLBN() + vobu.GetILVUEnd() + 1));
            const UnitStart& own = starts.at(vobu.GetLBN() + vobu.GetNextILVUStart());
            EXPECT_TRUE(own.vob == &vob && own.number == vobu.GetILVUNum() + 1);
            if (vobu.GetAngleAddress(0) == kNoAngleDestination) continue;

            // The viewer's own angle is among the destinations. Wherever the player lands, unit
            // number, clock and audio packs sent must match those of staying put, so that nothing
            // is skipped or repeated.
            for (std::size_t n = 0; n < angles.size(); ++n, ++changes) {
                const UnitStart& other = starts.at(vobu.GetLBN() + vobu.GetAngleAddress(n));
                EXPECT_EQ(std::tie(other.number, other.scr, other.audio_packs_before),
                          std::tie(own.number, own.scr, own.audio_packs_before));
                EXPECT_EQ(other.vob, &angles[n]);
            }
        }
    }
    // Shows that the loops above compared a good number of destinations and did not skip them all.
    EXPECT_GT(changes, 200);
    EXPECT_EQ(angles[0].GetCells()[0].GetVOBUs().back().GetAngleAddress(1), kNoAngleDestination);
}

// In contrast to angles, the VOBs of a plain interleaved block may differ in length, here 12 GOPs
// against 20.
TEST_F(MuxPlannerTest, InterleavesCutsOfDifferentLengths) {
    volume_.AddBlock(BlockType::Interleaved,
                     {{.gops = 12, .video_rate = 3e6}, {.gops = 20, .video_rate = 4e6}});
    MuxAndCheck();
}

// The volume carries over between the two halves. With a preserved VOB alone Mux returns without
// an error; once an ordinary VOB joins it, the mixture is refused with an exception.
TEST_F(MuxPlannerTest, LeavesAPreservedSetAloneAndRefusesAMixedOne) {
    volume_.AddVOB({}).SetPreserved(true);
    Mux();
    EXPECT_TRUE(volume_.VOBS().IsEmpty());

    volume_.AddVOB({});
    EXPECT_THROW(Mux(), EditDisc::errCannotEditThisDisc);
}

TEST_F(MuxPlannerTest, AVOBOffersAPackPlannerForEachListUnlessPreserved) {
    CVNode& vob = volume_.AddVOB({.audio = {kAC3At448}, .subpicture_size = 100});
    std::map<TrackKey, ref_ptr<PackListPlanner>> planners;
    vob.CreatePackPlanners(planners);
    std::vector<TrackKey> planned;
    for (const auto& [key, planner] : planners) planned.push_back(key);
    std::vector<TrackKey> listed;
    for (const auto& [key, list] : vob.GetAULists()) listed.push_back(key);
    EXPECT_EQ(planned, listed);
    EXPECT_EQ(planned.size(), 4u);  // NAV, video, AC-3 and subpictures

    std::map<TrackKey, ref_ptr<PackListPlanner>> none;
    CVNode& preserved = volume_.AddVOB({});
    preserved.SetPreserved(true);
    preserved.CreatePackPlanners(none);
    EXPECT_TRUE(none.empty());

    // Put together by hand with a video list but without units, play time or NAV data, so there is
    // no plan to build planners on.
    CVNode& unplanned = volume_.VOBS().AppendBlock(BlockType::Contiguous).AppendVNode();
    unplanned.AppendCell();
    unplanned.GetAULists().Add(std::make_unique<VideoAUList>(kPALFieldTicks), 0);
    EXPECT_QK_X(unplanned.CreatePackPlanners(none), msg::kUnplannedVOB);
}

// A unit of 1000 sectors is read in 1.4894 s; a jump of 12000 sectors takes 0.3377 s more.
TEST(Interleave, AUnitMustLastWhileItIsReadAndTheJumpAfterItIsMade) {
    // 1000 sectors are 16'384'000 bits, read at 11 Mbit/s. In the table, the rate allowed falls as
    // the jump grows, and reaches 0 at 20000 sectors, where no unit may be followed by a jump.
    EXPECT_EQ(ReadTime(1000), 40'215'273);
    const struct {
        std::uint32_t skip;
        double max_rate;
        Ticks time;
    } kJumps[] = {{0, 8e6, 6'957'900},        {4999, 8e6, 6'957'900},  {5000, 8e6, 8'307'900},
                  {12000, 7.5e6, 9'117'900},  {19999, 7e6, 9'657'900}, {20000, 0, kTicksPerSecond},
                  {90000, 0, kTicksPerSecond}};
    for (const auto& [skip, max_rate, time] : kJumps) {
        EXPECT_EQ(JumpMaxRate(skip), max_rate) << skip;
        EXPECT_EQ(JumpTime(skip), time) << skip;
    }

    EXPECT_NEAR(ILVUBitRate(1000, 40'500'000), 10'922'667, 1);
    EXPECT_NEAR(ILVUBitRate(1000, ReadTime(1000) + JumpTime(12000)), 8'966'948, 1);
    // The limit is the lower of two rates. Here 7.5e6 for the jump is less than the 8'966'948 the
    // unit could sustain; in the next line the short unit's own 4'029'063 is less than 8e6.
    EXPECT_EQ(LegalBitRate(1000, 12000), 7.5e6);
    EXPECT_NEAR(LegalBitRate(100, 0), 4'029'063, 1);
    EXPECT_EQ(LegalBitRate(1000, 20000), 0);
}

// Each case breaks one rule: a single angle, angles of 20 and 21 GOPs, a lead-in of just 3 GOPs, a
// lead-in at too high a rate, and angles at 8.5 Mbit/s, above the 8e6 allowed for even the
// shortest jump. The volume is built anew for each, so no case affects the next.
TEST(Interleave, RefusesWhatAPlayerCouldNotFollow) {
    const struct {
        SyntheticVOB lead_in;
        std::vector<SyntheticVOB> angles;
        const char* text;
    } kCases[] = {
        {{}, {{}}, msg::kBadInterleavedVOBCount.text},
        {{}, {{.gops = 20}, {.gops = 21}}, msg::kAngleDurationsDiffer.text},
        {{.gops = 3}, {{}, {}}, msg::kPreUnitTooShort.text},
        {{.video_rate = 9e6},
         {{}, {}},
         "The 1.92 seconds prior to an interleaved block must be re-encoded below 7.8MBits/second."},
        {{},
         {{.gops = 200, .video_rate = 8.5e6}, {.gops = 200, .video_rate = 8.5e6}},
         msg::kUnableToInterleave.text},
    };
    const test::CapturedDiagnostics quiet;
    for (const auto& [lead_in, angles, text] : kCases) {
        test::SyntheticVolume volume;
        volume.AddVOB(lead_in);
        volume.AddBlock(BlockType::Angle, angles).SetBlockFlag(true);
        EXPECT_THAT([&] { MuxPlanner(volume.VOBS(), Tickler()); },
                    testing::ThrowsMessage<QK_X>(testing::StrEq(text)));
    }
}

}  // namespace
