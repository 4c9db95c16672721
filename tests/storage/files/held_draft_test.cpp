/*
 * Checks how a writer claims a draft name beside its target and what happens to drafts that
 * earlier writers left behind. A held draft keeps its name for as long as the object lives, so two
 * of them in one scope stand for two running writers.
 */
#include "storage/files/held_draft.h"

#include <filesystem>

#include <gmock/gmock.h>

#include "core/errors/file_error.h"
#include "support/files.h"

namespace {

using FileUtilities::HeldDraft;
using platform::FileKind;

// The order of a directory listing is unspecified, so callers compare without regard to order.
std::vector<std::string> Names(const test::TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename());
    return names;
}

TEST(HeldDraft, TakesTheFirstNameThatNoRunningWriterHoldsAndClearsTheOthers) {
    const test::TempDir dir;
    const FileSpec place(dir / ".d.iso.draft");
    // Left by killed writers, or not drafts of this file at all.
    for (const char* name : {".d.iso.draft", ".d.iso.draft_1", ".d.iso.draft_12", ".d.iso.draft_01",
                             ".d.iso.draft_x", ".d.iso.drafts", ".e.iso.draft"}) {
        test::WriteFile(dir / name, "left");
    }
    // It has a draft's name but is a folder, and the writer below asks for regular files, so it
    // must survive the clearing. Of the files, the plain name, _1 and _12 count as drafts; _01 and
    // _x do not.
    std::filesystem::create_directory(dir / ".d.iso.draft_2");

    const HeldDraft running(place, FileKind::Regular, place);
    EXPECT_EQ(running.Spec(), place);
    EXPECT_THAT(Names(dir), testing::UnorderedElementsAre(".d.iso.draft", ".d.iso.draft_01", ".d.iso.draft_x",
                                                          ".d.iso.drafts", ".e.iso.draft", ".d.iso.draft_2"));

    // The draft of a writer that still runs stays, and the next writer takes another name.
    const HeldDraft next(place, FileKind::Regular, place);
    EXPECT_EQ(next.Spec().LeafName(), ".d.iso.draft_1");
    EXPECT_TRUE(running.Spec().Exists());
}

TEST(HeldDraft, KeepsAStaleDraftThatItsRecoveryRefuses) {
    const test::TempDir dir;
    const FileSpec place(dir / ".disc.draft");
    std::filesystem::create_directories(dir / ".disc.draft/replaced/VIDEO_TS");

    // The exception from the recovery step does not reach the caller; it means that this draft is
    // kept. Without a recovery step the same folder is deleted with its contents.
    FileUtilities::RemoveStaleDrafts(place, FileKind::Folder, [](const FileSpec& stale) {
        throw FileError(StorageErr::kFileInUse, stale);
    });
    EXPECT_TRUE(std::filesystem::exists(dir / ".disc.draft/replaced/VIDEO_TS"));
    FileUtilities::RemoveStaleDrafts(place, FileKind::Folder);
    EXPECT_FALSE(std::filesystem::exists(dir / ".disc.draft"));
}

}  // namespace
