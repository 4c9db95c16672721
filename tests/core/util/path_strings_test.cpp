/*
 * Pins the path helpers by tables of inputs and results. They work on text alone, so none of the
 * paths has to exist. The round-trip test matters most: a path stored relative to a project folder
 * must lead back to its file, even after both have moved.
 */
#include "core/util/path_strings.h"

#include <gtest/gtest.h>

#include "core/util/wide_path_strings.h"

namespace {

TEST(PathStrings, TakesPathsApart) {
    // A backslash is an ordinary character here. Only a single letter with a colon before a slash
    // or the end is a drive, whose root comes back in upper case, so a:b is a plain folder name.
    // An empty path does not count as relative.
    const struct {
        const char *path, *directory, *base, *extension, *root, *without_root, *stripped;
        bool relative;
    } cases[] = {
        {"/a/b.tar.gz", "/a/", "b.tar", "gz", "/", "a/b.tar.gz", "/a/b.tar.gz", false},
        {"/a.d//b\\c", "/a.d/", "b\\c", "", "/", "a.d//b\\c", "/a.d//b\\c", false},
        {"/a/", "/", "", "", "/", "a/", "/a", false},
        {"/", "/", "", "", "/", "", "/", false},
        {"d:/x", "d:/", "x", "", "D:", "/x", "d:/x", false},
        {"D:/", "D:", "", "", "D:", "/", "D:/", false},
        {"a:b/.ses", "a:b/", "", "ses", "a:b", ".ses", "a:b/.ses", true},
        {"clip.mpg", "clip.mpg", "clip", "mpg", "clip.mpg", "", "clip.mpg", true},
        {"", "", "", "", "", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetDirectoryPath(c.path), c.directory);
        EXPECT_EQ(GetBaseName(c.path), c.base);
        EXPECT_EQ(GetExtension(c.path), c.extension);
        EXPECT_EQ(GetRootPath(c.path), c.root);
        EXPECT_EQ(GetPathWithoutRoot(c.path), c.without_root);
        EXPECT_EQ(StripTrailingBackslash(c.path), c.stripped);
        EXPECT_EQ(IsRelativePath(c.path), c.relative);
    }
    // Negative indexes count back from the end, -1 being the component before the last; going too
    // far gives an empty string.
    EXPECT_EQ(GetPathComponent("/a/b/c", -1), "b");
    EXPECT_EQ(GetPathComponent("D:/a", -2), "");
}

TEST(PathStrings, JoinsAndResolvesWholeComponents) {
    const char* const cases[][3] = {
        {"/a/", "/b", "/a/b"},       {"", "/a", "/a"},
        {"/a/", "", "/a/"},          {"/a/b", "../../c/", "/c/"},
        {"/a", "../../x", "/x"},     {"C:", "../x", "C:/x"},
        {"..", "../x", "../../x"},   {"/a/b..", "c", "/a/b../c"},
        {"/a/b.", "./../c", "/a/c"}, {"/a/b", "..", "/a"},
    };
    // Steps above the root are dropped, while those above a relative start are kept. Dots at the
    // end of a longer name, as in b.., are no parent reference.
    for (const auto& [folder, name, joined] : cases) EXPECT_EQ(AddPathComponent(folder, name), joined);
    EXPECT_EQ(ResolveParentReferences("../a/b/../c"), "a/c");
}

TEST(PathStrings, StoredPathsResolveAgainAlsoAfterAMove) {
    const char* const cases[][2] = {
        {"/films/a.mpg", "../a.mpg"},
        {"/card/50%.mpg", "/card/50%25.mpg"},
        {"/films/media/", "../media/"},
        {"/films/project/a.mpg", "../project/a.mpg"},
        {"/films/proj/a\\b%41 映画\xFF.mpg", "a%5Cb%2541 映画\xFF.mpg"},
    };
    for (const auto& [file, stored] : cases) {
        // A file that shares nothing but the root with the folder keeps its absolute path. The
        // folder's name must match as a whole: project is not inside proj. Percent signs and
        // backslashes are escaped, and the stray byte \xFF survives the trip through wide text.
        const std::u16string wide =
            PathToURLPathw(MakeRelativePathw(unicode::ConvertByteToWide(file), u"/films/proj", false));
        EXPECT_EQ(unicode::ConvertWideToByte(wide), stored);

        const std::string path = URLPathToPath(stored);
        if (IsRelativePath(path)) {
            // Joined to the moved folder, the stored path must give the file's moved place; an
            // absolute one still gives the old place.
            EXPECT_EQ(AddPathComponent("/moved/films/proj", path), std::string("/moved") + file);
        } else {
            EXPECT_EQ(path, file);
        }
    }
    EXPECT_EQ(MakeRelativePath("/films/a.mpg", "/films/proj", true), "/films/a.mpg");
    // Escapes that are malformed or stand for a null byte stay as they are.
    EXPECT_EQ(URLPathToPath("%00%zz%5c%4"), "%00%zz\\%4");
}

TEST(PathStrings, DerivesNames) {
    // The letters mpg at the end of the base name are no extension without a dot, so only .avi is
    // replaced.
    EXPECT_EQ(AddExtension("/m/clipmpg.avi", "mpg", true), "/m/clipmpg.mpg");
    EXPECT_EQ(AddExtension("/m/b.", "txt", false), "/m/b.txt");
    EXPECT_EQ(AddExtension("b.txt", "txt", false), "b.txt");
    EXPECT_EQ(MakeNumberedFileName("clip.mpg", 7, 3), "_clip007.mpg");
    EXPECT_EQ(MakeSafeFileName("../a\\b"), "___a_b");
    // The limit counts characters, not bytes: three letters, a space, three dots, a space and four
    // letters make 12.
    EXPECT_EQ(ShortenWithEllipsis("äöü 0123456789 ÄÖÜß", 12), "äöü ... ÄÖÜß");

    const std::string deep = "/" + std::string(240, 'd') + "/";
    EXPECT_EQ(MakeSessionFolderName(deep + "clip.mpg"), deep + "clip_ses");
    const std::string stem(250, 'n');
    // With é, two bytes long, the name would take 250 + 2 + 4 = 256 bytes, so the whole letter
    // goes, not half of it.
    EXPECT_EQ(MakeSessionFileName("/" + stem + "é.v"), "/" + stem + ".ses");
}

}  // namespace
