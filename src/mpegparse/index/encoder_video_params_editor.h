#pragma once

#include <optional>

#include "model/streams/mpeg/mpv_nav_containers_editor.h"
#include "mpegparse/index/header_containers.h"
#include "storage/files/file_spec.h"

/// The header index of a bare video stream. Its three tables are too large for the session tree, which only
/// says where in a data file they lie. Unlike other editors this one has state: it owns the tables it has
/// loaded.
class EncoderVideoParamsEditor : public Stream::MPVNavContainersEditor {
public:
    EncoderVideoParamsEditor() = default;
    explicit EncoderVideoParamsEditor(const EditorBase& node) : MPVNavContainersEditor(node.Embryo()) {}

    /// What the reference to the data file is resolved against when a table is loaded.
    void SetBaseSpec(const FileSpec& base) { base_ = base; }

    // These load a table unless that has been done, and throw when none is stored.
    SeqHeaderContainer& OpenSeqHeaders(bool writable);
    GOPHeaderContainer& OpenGOPHeaders(bool writable);
    PicHeaderContainer& OpenPicHeaders(bool writable);

    // These begin an empty table when none is stored.
    SeqHeaderContainer& GetSeqHeaders(bool writable);
    GOPHeaderContainer& GetGOPHeaders(bool writable);
    PicHeaderContainer& GetPicHeaders(bool writable);

    /// If any table was modified, appends all three to the data file, which at first is the session file's
    /// path and ".dat", and answers true. After a failure the tree still describes the tables as they were.
    bool Save();

private:
    template <typename Table>
    Table& Open(std::optional<Table>& table, std::string_view name, bool writable);
    template <typename Table>
    Table& GetOrBegin(std::optional<Table>& table, std::string_view name, bool writable);

    bool HasTable(std::string_view name) const;
    FileSpec FindDataFile(const FileSpec& base) const;

    FileSpec base_;
    std::optional<SeqHeaderContainer> sequences_;
    std::optional<GOPHeaderContainer> gops_;
    std::optional<PicHeaderContainer> pictures_;
};
