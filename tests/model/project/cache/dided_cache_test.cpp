/*
 * Checks that the disk-backed element cache keeps its records, its memory and its files in
 * agreement. Elements are added in memory and reach CacheDataFiles by saving or trimming; a copy
 * of the cache's tree, opened on the same folder, then shows what a later session would find.
 * Records that do not match a file of the cache's own are dropped, and the files of others must
 * survive. The last test repeats adding and reading while a thread trims.
 */
#include <gtest/gtest.h>

#include "model/project/cache/dided_cache_editor.h"
#include "model/project/root/zr_editor.h"
#include "schema/dided_cache_base/lru_list.h"
#include "schema/dided_cache_base/name_list.h"
#include "storage/files/file_spec.h"
#include "support/edited_tree.h"
#include "support/errors.h"
#include "support/files.h"

namespace {

constexpr std::uint32_t kElementSize = 100;
// High enough that nothing is trimmed until a test lowers a limit.
constexpr std::uint32_t kPlenty = 1'000'000;

class DidedCacheTest : public testing::Test {
protected:
    DidedCacheTest() { cache.Initialize(Folder(), Base(), ".bmp", 0, 0, kPlenty, kPlenty, kPlenty, kPlenty); }

    FileSpec Base() const { return FileSpec(folder.Path()); }
    FileSpec Folder() const { return FileSpec(folder / "Cache"); }
    FileSpec DataFile(const std::string& name) const {
        return Folder().Lookup("CacheDataFiles/" + name + ".bmp");
    }

    std::string Add(std::uint8_t fill) const {
        return cache.AddData(std::make_shared<CacheBuffer>(kElementSize, fill));
    }

    /// The cache as another process would find it in the project file.
    DidedCacheEditor Reopen() {
        // The returned editor points at this member, so each call replaces the tree under the
        // editor that an earlier call returned.
        stored = AVTree(*cache.Tree());
        const DidedCacheEditor reopened(EditorEmbryo::ForRoot(&stored));
        reopened.SetDirectory(Folder(), Base());
        return reopened;
    }

    test::CapturedDiagnostics diagnostics;
    // Declared before the project, so the folder is still there when the project's destruction
    // joins the cleanup thread.
    test::TempDir folder;
    test::EditedTree<ZREditor> project;
    const DidedCacheEditor cache = project->GetProjectCache();
    AVTree stored;
};

TEST_F(DidedCacheTest, SavedElementsComeBackAndLostOnesAreForgotten) {
    const std::string kept = Add(1), lost = Add(2);
    cache.Save();
    // A changed date alone does not make the cache give up the file, and saving twice does not
    // count it twice.
    DataFile(kept).SetModifiedDate(5);
    cache.Save();
    EXPECT_EQ(cache.GetTotalDiskSize(), 2 * kElementSize);

    DataFile(lost).Delete();
    const DidedCacheEditor reopened = Reopen();
    EXPECT_EQ(reopened.GetTotalDiskSize(), kElementSize);
    EXPECT_EQ(*reopened.GetData(kept), CacheBuffer(kElementSize, 1));
    EXPECT_FALSE(reopened.HasData(lost));
    // The name list and the usage list must lose the element together.
    EXPECT_EQ(reopened.GetElName().Size(), 1u);
    EXPECT_EQ(reopened.GetElLRU().Size(), 1u);
}

TEST_F(DidedCacheTest, TrimmingTakesTheLeastRecentlyUsed) {
    const std::string a = Add(1), b = Add(2), c = Add(3);
    // Reading moves a to the back, which leaves the order b, c, a.
    cache.GetData(a);
    EXPECT_EQ(cache.GetElLRU().Back().GetName(), a);

    cache.SetMinRamSize(kElementSize);
    // Trims memory from 300 bytes to 100: b and c go to disk, while a stays in memory and has no
    // file.
    cache.CleanUp();
    EXPECT_EQ(cache.GetTotalRamSize(), kElementSize);
    EXPECT_FALSE(DataFile(a).Exists());
    EXPECT_TRUE(DataFile(b).Exists());

    cache.SetMinDiskSize(kElementSize);
    cache.SetMaxDiskSize(kElementSize + 1);
    // The files of b and c take 200 bytes, over the limit of 101, so the less recently used b is
    // deleted to get down to 100.
    cache.CleanUp();
    EXPECT_FALSE(DataFile(b).Exists());
    EXPECT_FALSE(cache.HasData(b));
    EXPECT_TRUE(cache.HasData(a) && cache.HasData(c));
}

TEST_F(DidedCacheTest, NothingButItsOwnFilesIsEverDeleted) {
    const std::string name = Add(1);
    cache.Save();
    test::WriteFile(folder / "Cache/photo.bmp", test::Bytes(kElementSize));
    // With the extension added, this name leads from CacheDataFiles up to photo.bmp. The recorded
    // size is the file's real size, so a size check alone would not rule it out.
    cache.GetElName().Add("../photo").SetSize(kElementSize);
    const DidedCacheEditor reopened = Reopen();
    EXPECT_EQ(reopened.GetElName().Size(), 1u);
    reopened.RemoveData("../photo");
    reopened.ClearCache();
    EXPECT_FALSE(DataFile(name).Exists());
    EXPECT_TRUE(Folder().Lookup("photo.bmp").Exists());

    // Here the extension itself leads out of the data folder, so no record is kept, not even the
    // one with a proper name.
    cache.SetFileExtension("/../../photo.bmp");
    EXPECT_TRUE(Reopen().GetElName().Empty());
}

// Two projects in one folder share its cache folder, and their files may have the same names. One of another
// size than it wrote is the other project's: it is forgotten and left.
TEST_F(DidedCacheTest, AFileOfItsNameThatAnotherProjectWroteIsLeft) {
    const std::string name = Add(1);
    cache.Save();
    test::WriteFile(DataFile(name).FullPath(), test::Bytes(2 * kElementSize, 7));
    const DidedCacheEditor reopened = Reopen();
    EXPECT_EQ(reopened.GetData(name), nullptr);
    EXPECT_FALSE(reopened.HasData(name));
    EXPECT_EQ(test::ReadFile(DataFile(name).FullPath()), test::Bytes(2 * kElementSize, 7));
}

// Under the thread sanitizer this also shows that the thread keeps away from the tree.
TEST_F(DidedCacheTest, TheThreadTrimsWhileTheProjectIsEdited) {
    cache.SetLimits(10 * kElementSize, 15 * kElementSize, 2 * kElementSize, 4 * kElementSize);
    std::vector<std::string> names;
    // Runs until at least 100 elements were added and the first has been trimmed, which depends on
    // when the thread gets to run.
    while (names.size() < 100 || cache.GetElName().Has(names.front())) {
        // Ends the test if the first element never goes.
        ASSERT_LT(names.size(), 100'000u) << "nothing is trimmed";
        names.push_back(Add(static_cast<std::uint8_t>(names.size())));
        project->GetUniqueName("edit" + std::to_string(names.size()));
        // Index of the element five before the newest, or of the first while there are fewer: 10
        // names give 4, and 3 names give 0.
        const std::size_t recent = names.size() - std::min<std::size_t>(names.size() - 1, 5) - 1;
        // The thread may have trimmed the element already, so a null result is accepted. The fill
        // is the index cut to 8 bits, so element 300 holds 44.
        if (const auto data = cache.GetData(names[recent])) {
            EXPECT_EQ(data->front(), static_cast<std::uint8_t>(recent));
        }
    }
    cache.Save();
    // After saving, the remaining elements are all on disk, and the folder holds no leftover files
    // of trimmed ones.
    EXPECT_EQ(cache.GetTotalDiskSize(), cache.GetElName().Size() * kElementSize);
    EXPECT_EQ(Folder().GetDirectorySize(true), cache.GetTotalDiskSize());
    cache.StartCleanupThread();  // left for the project's destruction to join
}

}  // namespace
