/*
 * Checks how a program chain types, groups, numbers, selects and measures its tracks.
 * `pgc_.AddTrack` keeps tracks grouped by type, while `Append` adds at the end in any order, which
 * allows mixed arrays. `tracks_` and `pgc_` look at the same tracks, so a change through one shows
 * in the other.
 */
#include "model/project/pgc/pgc_fixture.h"

namespace {

using testing::ElementsAre;
using enum ETrackType;

class TrackTest : public PGCFixture {
protected:
    /// Appends, whatever the type.
    TrackEditor Append(ETrackType type, std::uint32_t logical_sequence = 0) {
        const TrackEditor track = tracks_.InsertByType(tracks_.Size(), type, false);
        track.SetLogicalSequence(logical_sequence);
        return track;
    }

    const TrackArray tracks_ = pgc_.GetTrackArray();
};

TEST_F(TrackTest, TypesAreStoredAsText) {
    const TrackEditor track = pgc_.AddTrack();
    EXPECT_EQ(track.GetType(), None);
    EXPECT_EQ(track.GetDecodingStreamType(), EDecodeStreamType::None);

    track.SetType(Highlight);
    track.SetDecodingStreamType(EDecodeStreamType::PanScan);
    EXPECT_EQ(track.GetTrackType(), "HILITE");
    EXPECT_EQ(track.GetDecodeType(), "PANSCAN");

    // Stored text must match exactly, so lower-case `video` reads as `None`. A decoding value
    // outside the enum reads as `Unrecognized` instead.
    track.SetTrackType("video");
    track.SetDecodingStreamType(static_cast<EDecodeStreamType>(9));
    EXPECT_EQ(track.GetType(), None);
    EXPECT_EQ(track.GetDecodingStreamType(), EDecodeStreamType::Unrecognized);
}

TEST_F(TrackTest, TracksStayGroupedByType) {
    for (const ETrackType type : {Highlight, Video, Subpicture, Audio}) pgc_.AddTrack(type);
    // Goes behind the first video track, to index 1, and takes number 2 within its type.
    const TrackEditor angle = pgc_.AddTrack(Video);
    EXPECT_THAT(Each(tracks_, &TrackEditor::GetType),
                ElementsAre(Video, Video, Audio, Subpicture, Highlight));
    EXPECT_EQ(angle.GetLogicalSequence(), 2u);
    EXPECT_EQ(pgc_.GetTrack(Video, 1), angle);
    EXPECT_EQ(pgc_.GetLastTrackOfType(Video), angle);
    EXPECT_EQ(angle.GetPGC(), pgc_);
    // The index counts within the type, and there is one audio track.
    EXPECT_FALSE(pgc_.GetTrack(Audio, 1).IsValid());
}

TEST_F(TrackTest, VariantsOfASubpictureStreamKeepSharingTheirNumber) {
    Append(Video);
    Append(Audio, 7);
    Append(Audio, 7);
    Append(Subpicture, 4).SetDecodingStreamType(EDecodeStreamType::Wide);
    Append(Subpicture, 4).SetDecodingStreamType(EDecodeStreamType::Letterbox);
    Append(Subpicture, 5);
    Append(Highlight);
    Append(Subpicture);
    Append(Subpicture);

    // Numbering restarts at 1 where the type changes along the array. Audio 7, 7 becomes 1, 2, but
    // subpictures 4, 4, 5 become 1, 1, 2, because the first two are variants of one stream. The
    // pair behind the highlight has no decoding type and becomes 1, 2.
    tracks_.Resequence();
    EXPECT_THAT(Each(tracks_, &TrackEditor::GetLogicalSequence), ElementsAre(1, 1, 2, 1, 1, 2, 1, 1, 2));
    // Five subpicture tracks count as four, since the two variants are one logical track.
    EXPECT_EQ(pgc_.GetLogicalTrackCount(Subpicture), 4u);
    EXPECT_EQ(tracks_.CountSPUDecodeTypes(), 3u);
    // Number 1 belongs to the wide and letterbox variants and also to the first plain track behind
    // the highlight, so all three flags are set. Number 2 has plain tracks alone.
    EXPECT_EQ(tracks_.GetSPUDecodeTypes(1), (TrackArray::SPUDecodeTypes{true, true, true}));
    EXPECT_EQ(tracks_.GetSPUDecodeTypes(2), (TrackArray::SPUDecodeTypes{.other = true}));
}

TEST_F(TrackTest, WithoutAnActiveTrackItsPlaceInTheArrayDecides) {
    EXPECT_FALSE(pgc_.FindActiveTrack(Video).IsValid());
    const TrackEditor first = Append(Video);
    const TrackEditor second = Append(Video);
    // With no active track at all, the last video track is taken. Once the audio track behind them
    // is active, the first one is, until a video track is active itself.
    EXPECT_EQ(pgc_.FindActiveTrack(Video), second);
    Append(Audio).SetActive(true);
    EXPECT_EQ(pgc_.FindActiveTrack(Video), first);
    second.SetActive(true);
    EXPECT_EQ(pgc_.FindActiveTrack(Video), second);
}

TEST_F(TrackTest, DeletesTheSelection) {
    for (const ETrackType type : {Video, Audio, Audio, Subpicture}) Append(type);
    pgc_.SelectAllTracks(true);
    // Leaves three of four tracks selected, the first of them at index 1.
    pgc_.GetFirstVideoTrack().GetOverview().SetSelected(false);
    EXPECT_EQ(pgc_.GetSelectedTrackCount(), 3u);
    EXPECT_EQ(IndexOf(tracks_.GetFirstSelectedTrack()), 1);
    pgc_.DeleteSelectedTracks();
    EXPECT_THAT(Each(tracks_, &TrackEditor::GetType), ElementsAre(Video));
}

TEST_F(TrackTest, EachTypeHasItsOwnEnd) {
    AddTrack(pgc_, Audio);
    AddTrack(pgc_, Audio, {{0, 8}});
    AddTrack(pgc_, Subpicture, {{2, 9}});
    // With no video track that end is 0; audio ends at 8, and the chain at the latest end, 9.
    EXPECT_EQ(pgc_.GetEndOfVideoPresentation(), 0);
    EXPECT_EQ(pgc_.GetEndOfAudioPresentation(), 8);
    EXPECT_EQ(pgc_.GetEndOfPresentation(), 9);
    // The audio segment has a time span but no stream, which does not count as audio.
    EXPECT_FALSE(pgc_.HasAudio());
}

}  // namespace
