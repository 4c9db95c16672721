/*
 * Checks that file descriptions are reused while a KeptDescriptions object lives, and how long
 * that reuse lasts. Each question goes through a new front, and a counting factory shows whether a
 * decoder had to be made to answer it. The tests cover nesting, files that change between
 * questions, and files that cannot be described.
 */
#include "decoders/front/kept_descriptions.h"

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "decoders/factory/decoder_factory.h"
#include "decoders/factory/ds_decoder_factory.h"
#include "decoders/media_info.h"
#include "decoders/win_decoders.h"
#include "storage/files/file_spec.h"
#include "support/files.h"
#include "support/foreign_media.h"

namespace {

/// The decoders over media graphs, counted as each is made.
class CountingFactory : public DecoderFactory {
public:
    // The count lives in the fixture, because the factory itself is handed over to
    // DecoderFactoryList and the tests keep no pointer to it.
    explicit CountingFactory(int& made) : made_(made) {}
    std::unique_ptr<AVDecoderAPI> CreateDecoder() override {
        ++made_;
        return decoders_.CreateDecoder();
    }

private:
    DSDecoderFactory decoders_;
    int& made_;
};

class KeptDescriptionsTest : public testing::Test {
protected:
    void SetUp() override {
        // The expected counts rely on the fronts getting their decoders from this factory.
        DecoderFactoryList::Register(std::make_unique<CountingFactory>(decoders_made));
        CWinDecoders::Register();
        std::filesystem::copy_file(test::PathOf(test::kH264Mkv), film);
    }
    void TearDown() override { CWinDecoders::Unregister(); }

    /// The width of the film's picture as a front of its own describes it; 0 when it does not.
    static std::int32_t WidthOf(const std::string& path) {
        // A new front for each call means that a repeated answer cannot come from the front's own
        // state. The record is read before the front is destroyed.
        CWinDecoders front;
        const MediaInfo* record = front.GetMediaInfo(FileSpec(path));
        return record && !record->video.empty() ? record->video.front().width : 0;
    }

    int decoders_made = 0;
    test::TempDir folder;
    const std::string film = folder / "film.mkv";
};

TEST_F(KeptDescriptionsTest, AFileIsDescribedOnceWhileOneLives) {
    EXPECT_EQ(WidthOf(film), 1280);
    EXPECT_EQ(WidthOf(film), 1280);
    // Without a KeptDescriptions, each of the two questions made its own decoder.
    EXPECT_EQ(decoders_made, 2);
    {
        const KeptDescriptions kept;
        // A second one inside the first must neither fail nor start a separate store: the two
        // questions below add one decoder together.
        const KeptDescriptions nested;
        EXPECT_EQ(WidthOf(film), 1280);
        EXPECT_EQ(WidthOf(film), 1280);
        EXPECT_EQ(decoders_made, 3);
    }
    // Nothing is kept for a later command, which may find the file changed in a way that its version
    // does not show.
    EXPECT_EQ(WidthOf(film), 1280);
    EXPECT_EQ(decoders_made, 4);
}

TEST_F(KeptDescriptionsTest, AFileChangedSinceItWasDescribedIsDescribedAgain) {
    const std::string other = folder / "other.avi";
    std::filesystem::copy_file(test::PathOf(test::kDvAvi), other);
    for (const test::FileChange& change : test::kFileChanges) {
        SCOPED_TRACE(change.name);
        // Puts the original film back, since the round before left it changed.
        std::filesystem::copy_file(test::PathOf(test::kH264Mkv), film,
                                   std::filesystem::copy_options::overwrite_existing);
        const KeptDescriptions kept;
        EXPECT_EQ(WidthOf(film), 1280);
        change.make(other, film);
        EXPECT_EQ(WidthOf(film), 720);
        // The new description is kept in its turn, so this repeat makes no decoder.
        EXPECT_EQ(WidthOf(film), 720);
    }
    // Each round makes two decoders, one for the original and one after the change. The total of 4
    // therefore also fixes the number of changes at two.
    EXPECT_EQ(decoders_made, 4);
}

TEST_F(KeptDescriptionsTest, WhatCannotBeDescribedIsAskedAgain) {
    const KeptDescriptions kept;
    test::WriteFile(film, std::string(4096, 'x'));
    EXPECT_EQ(WidthOf(film), 0);
    EXPECT_EQ(WidthOf(film), 0);
    // A failure is not kept: both questions made a decoder, even with a KeptDescriptions alive.
    EXPECT_EQ(decoders_made, 2);
}

}  // namespace
