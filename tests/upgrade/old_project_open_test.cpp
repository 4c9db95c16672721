/*
 * Takes a project of the present version back to the layout of version 11, opens it with OpenZR
 * and checks that each segment still refers to the same stream. The references are collected
 * before the tree is rewritten and again after the upgrade, and the two lists are compared. The
 * old file's bytes are compared as well, since opening must not rewrite it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/tracks/segment_editor.h"
#include "model/project/tracks/track_editor.h"
#include "storage/files/file_spec.h"
#include "support/authored_project.h"
#include "support/files.h"
#include "support/trees.h"
#include "upgrade/project_file.h"

namespace {

using namespace ZREditorMacros;

/// Every segment's reference, as "entry/id", in chain, track and segment order.
std::vector<std::string> SegmentReferences(const ZREditor& project) {
    std::vector<std::string> references;
    const PGCArray chains = project.GetPGCArray();
    for (std::uint32_t i = 0; i < chains.Size(); ++i) {
        const PGCEditor pgc = chains.Get(i);
        for (std::uint32_t t = 0; t < pgc.GetTrackCount(); ++t) {
            const TrackEditor track = pgc.GetTrack(t);
            for (std::uint32_t s = 0; s < track.GetSegmentCount(); ++s) {
                const StreamRefEditor ref = track.GetSegment(s).GetSegmentStreamRef();
                references.push_back(ref.GetSFRef() + "/" + std::to_string(ref.GetStreamID()));
            }
        }
    }
    return references;
}

TEST(OldProjectOpenTest, AVersion11ProjectOpensWithItsSegmentsOnTheirStreams) {
    test::AuthoredProject authored;
    authored.AddTitle(test::Clip{}, {1.0});
    const AVTreeBasePtr current = ReadProject(FileSpec(authored.Path()));
    AVTree& old = current->AsTree();
    const std::vector<std::string> expected = SegmentReferences(ZREditor(&old, {}));
    // Two empty lists would compare equal at the end and prove nothing, so at least one segment is
    // required here.
    ASSERT_FALSE(expected.empty());

    // Version 11 kept a segment's stream in fields of its own.
    ZREditor(&old, {}).SetVersionNumber(11);
    for (AVTreeRef chain : old.Find("PGC").AsArray()) {
        for (AVTreeRef track : chain.AsTree().Find("track").AsArray()) {
            const AVTreeRef segments = track.AsTree().Lookup("Stream");
            // A track may have no segment array. Lookup is used here so that such a track can be
            // tested for and passed over.
            if (!segments.IsArray()) continue;
            for (AVTreeRef segment : segments.AsArray()) {
                AVTree& fields = segment.AsTree();
                // Both values are copied out before streamRef is deleted, as they are read from
                // inside it.
                fields.AddLeaf("sfReference", fields.Find("streamRef/SFRef").GetString());
                fields.AddLeaf("streamID", fields.Find("streamRef/StreamID").GetInt());
                fields.Delete("streamRef");
            }
        }
    }
    const std::string path = authored.Folder() / "old.zr";
    test::WriteFile(path, test::TextOf(old));
    // If a streamRef were left in the text, the upgrade could pass by reading the present layout
    // instead of the old fields.
    ASSERT_EQ(test::TextOf(old).find("streamRef"), std::string::npos);
    const test::Bytes before = test::ReadFile(path);

    AVTree tree;
    OpenZR(tree, FileSpec(path), {}, {}, {});
    const ZREditor project(&tree, {});
    EXPECT_EQ(project.GetVersionNumber(), ZREditor::kCurrentVersion);
    EXPECT_EQ(SegmentReferences(project), expected);
    EXPECT_EQ(test::ReadFile(path), before);  // written at the present version only when next saved
}

}  // namespace
