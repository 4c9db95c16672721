#pragma once

#include <string>

#include "core/media/stream_class.h"
#include "schema/old_streams/src_basic_params.h"
#include "schema/old_streams/stream_file.h"
#include "schema/old_streams/stream_info.h"
#include "schema/stream/e_stream_file_type.h"

namespace Stream {
class StreamInfoEditor;
}

namespace OldStreams {

class SrcVideoParamsEditor;

/// Writes what the analysis of a video source found into the present description of its stream: all of it
/// but whether a group of pictures lacks its sequence header, which the old layouts tell in other ways.
void CopySourceVideoParams(const SrcVideoParamsEditor& video, const Stream::StreamInfoEditor& info);

/// One stream of an old session file.
class StreamInfoEditor : public StreamInfoEditorBase {
public:
    using StreamInfoEditorBase::StreamInfoEditorBase;

    /// The present class of the old stream type. A stream read through parts of a program stream is read
    /// through its map.
    Stream::eStreamClassType GetStreamClassType(bool has_parts) const;
};

/// The file of one stream of an old session file.
class StreamFileEditor : public StreamFileEditorBase {
public:
    using StreamFileEditorBase::StreamFileEditorBase;

    /// The reference of that name: one of "RawFile", "SrcFile", "WAVFile", "MovieFile", "EDLFile",
    /// "MPVSegFile" and "ThumbFile" (made, empty, when absent), or "ParamDataFile" of a stream of type 9.
    /// For any other name, `fallback`.
    FileRef GetSourceFile(const FileRef& fallback, const std::string& name) const;

    /// The stream that owns this file; `std::bad_cast` when the parent is something else.
    StreamInfoEditor GetStreamInfo() const;
};

/// What the analysis of an old source file found.
class SrcBasicParamsEditor : public SrcBasicParamsEditorBase {
public:
    using SrcBasicParamsEditorBase::SrcBasicParamsEditorBase;

    Stream::eStreamFileType GetStreamFileType() const;
    /// The present class of the source's stream type, for the old projects' own stream descriptions.
    Stream::eStreamClassType GetStreamClassType() const;
};

}  // namespace OldStreams
