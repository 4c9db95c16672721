/*
 * Builds ISO 9660 images from a tree of nodes and has them read by isoinfo and by the project's
 * own reader. The image object supplies the file system and the place of each file, but not the
 * files' data, so a helper assembles the complete bytes. The same bytes go to disk for isoinfo and
 * stay in memory for the mount. A second test pins the depth limit for folders.
 */
#include "storage/iso9660/data_image.h"

#include <map>

#include <gmock/gmock.h>

#include "core/errors/file_system_messages.h"
#include "core/util/sector.h"
#include "storage/disc/disc_file_systems.h"
#include "support/disc.h"
#include "support/errors.h"
#include "support/memory_stream.h"
#include "support/shell.h"

namespace {

using namespace iso9660;
using test::Bytes;
using testing::HasSubstr;

/// The image's bytes: its file system, then each file at its extent.
Bytes ImageOf(const DataImage& image, const std::map<std::string, Bytes>& contents) {
    // Zero-filled at full size, so gaps and the unused ends of sectors read as zeros.
    Bytes bytes(std::size_t{image.TotalSectors()} * kSectorSize);
    std::ranges::copy(image.FileSystem(), bytes.begin());
    // Receives itself as an argument because a lambda cannot call itself by name. Paths are built
    // without a leading slash, to match the keys of contents.
    const auto place = [&](const auto& self, const DataNode& node, const std::string& path) -> void {
        for (const DataNode& child : node.children) {
            const std::string child_path = path + child.identifier;
            if (child.directory) {
                self(self, child, child_path + "/");
            } else {
                // Throws if a node has no entry in contents, so a mismatch between the tree and
                // the map ends the test.
                const Bytes& data = contents.at(child_path);
                EXPECT_EQ(child.sectors, SectorsFor(data.size())) << child_path;
                // An extent is a sector number, so it is multiplied by the sector size to get a
                // byte offset.
                std::ranges::copy(data, bytes.begin() + std::ptrdiff_t{child.extent} * kSectorSize);
            }
        }
    };
    place(place, image.Root(), "");
    return bytes;
}

DataNode Folder(std::string identifier, std::vector<DataNode> children) {
    return {.identifier = std::move(identifier), .directory = true, .children = std::move(children)};
}

TEST(DataImages, AreReadByAnotherProgramAndByOurReader) {
    // Has to come before the mount at the end, which needs a reader registered for this kind of
    // disc.
    RegisterDiscFileSystems();
    std::map<std::string, Bytes> contents{
        {"ZETA.TXT", test::RandomBytes(3000, 1)}, {"A/B.DAT", {}}, {"A/C/D.BIN", test::RandomBytes(5000, 2)}};
    std::vector<DataNode> many;  // Their records fill more than one sector of the folder.
    // A record is at least 33 bytes plus 13 for a name like FILE100.TXT;1, so 70 of them take 3220
    // bytes, more than a 2048-byte sector. The first file is empty, another edge case.
    for (int i = 0; i < 70; ++i) {
        const std::string name = "FILE" + std::to_string(100 + i) + ".TXT";
        contents["MANY/" + name] = test::RandomBytes(i * 5, i + 3);
        many.push_back({.identifier = name, .size = contents["MANY/" + name].size()});
    }
    // Given out of alphabetical order, with a nested folder ahead of a file, so that the readers
    // do not merely see the input order again.
    DataNode root = Folder(
        "", {{.identifier = "ZETA.TXT", .size = 3000},
             Folder("MANY", many),
             Folder("A", {Folder("C", {{.identifier = "D.BIN", .size = 5000}}), {.identifier = "B.DAT"}}),
             Folder("EMPTY", {})});
    const DataImage image(std::move(root), {.volume_identifier = "DATA", .date = 1'100'000'000});

    const test::TempDir folder;
    const std::string path = folder / "data.iso";
    test::MemoryStream stream(ImageOf(image, contents));
    test::WriteFile(path, stream.contents);

    const std::string volume = test::OutputOf("isoinfo -d -i " + path);
    EXPECT_THAT(volume, HasSubstr("Volume id: DATA"));
    EXPECT_THAT(volume, HasSubstr("Volume size is: " + std::to_string(image.TotalSectors())));
    const std::string listed = test::OutputOf("isoinfo -f -i " + path);
    EXPECT_THAT(listed, HasSubstr("/A/C/D.BIN;1\n"));
    EXPECT_THAT(listed, HasSubstr("/EMPTY\n"));
    EXPECT_THAT(listed, HasSubstr("/MANY/FILE169.TXT;1\n"));
    EXPECT_EQ(test::OutputOf("isoinfo -i " + path + " -x '/A/C/D.BIN;1'"),
              std::string(contents["A/C/D.BIN"].begin(), contents["A/C/D.BIN"].end()));
    // The path table names the folders by level, then parent, then name.
    EXPECT_THAT(test::OutputOf("isoinfo -p -i " + path), testing::ContainsRegex("A\n.*EMPTY\n.*MANY\n.*C\n"));

    // The reader must return names without the ;1 that isoinfo shows. EMPTY contains no file and
    // so has no key here; the isoinfo listing above is what checks it.
    EXPECT_EQ(test::FilesBelow(test::Mount(COMMON_ALL::VT_DVD_HFS_FILE, stream)), contents);
}

TEST(DataImages, AFolderBelowTheEighthLevelIsRefused) {
    // The root is level 1, so L2 to L9 beneath it make nine levels. Taking the first child of L2
    // drops one level, and root plus L3 to L9 is exactly the eight allowed.
    DataNode deepest = Folder("L9", {});
    for (int level = 8; level >= 2; --level) deepest = Folder("L" + std::to_string(level), {deepest});
    EXPECT_QK_X(DataImage(Folder("", {deepest}), {}), msg::kDirectoriesTooDeep);
    EXPECT_NO_THROW(DataImage(Folder("", {deepest.children.front()}), {}));
}

}  // namespace
