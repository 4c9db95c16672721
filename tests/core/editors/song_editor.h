#pragma once

#include "test_schema/sample/album.h"
#include "test_schema/sample/cover.h"
#include "test_schema/sample/song.h"

namespace Sample {

class SongEditor : public SongEditorBase {
public:
    struct IsLive {
        bool operator()(const SongEditor& song) const { return song.GetLive(); }
    };

    using SongEditorBase::SongEditorBase;

    double GetEnd() const { return GetStart() + GetLength(); }
    AlbumEditor GetAlbum() const;
};

class SongArray : public EditorArray<SongEditor> {
public:
    using EditorArray::EditorArray;

    /// Adds a song that starts where the last one ends.
    SongEditor AppendNext() const;
};

}  // namespace Sample
