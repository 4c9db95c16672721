#pragma once

class PGCEditor;
class ZREditor;

namespace PGCStreamInfo {

/// Readies the copy of a project that is about to be built: drops empty structures, gives every title set a
/// title, and works out the seamless flags, the stream control tables and the types of the titles.
void PrepareProject(const ZREditor& project);

/// Grants each entry point the seamless join that the user asked for, where one is possible.
void ApplySeamlessFlags(const PGCEditor& pgc);

/// Fills the audio and the subpicture stream control table from the streams that the domain declares. Throws
/// `QK_X` when the subpicture tracks make up a different number of streams.
void BuildStreamControl(const ZREditor& project, const PGCEditor& pgc);

}  // namespace PGCStreamInfo
