#pragma once

class FileSpec;
class ZREditor;

/// Writes the three sizes of the disc's picture into the project's jacket folder: one frame of the
/// project's jacket picture, encoded as an MPEG-2 still in the video folder and wrapped into a program
/// stream that players find by name. False, writing nothing, when the project has no picture. Throws
/// -27325 when the jacket folder cannot be made, and -27326 naming the file when the source gives no frame.
bool MakeJacketPictures(const ZREditor& project);

/// Wraps one still of the video folder into the ".MP2" file of its base name in the jacket folder.
void WriteJacketProgramStream(const ZREditor& project, const FileSpec& still);

/// Packs the still `input` into an MPEG-2 program stream of 2048-byte packs, one video packet each. An
/// empty input gives an empty output. A failed read, write or flush deletes the output and throws a
/// `FileError` naming the file.
void PackJacketStill(bool ntsc, const FileSpec& input, const FileSpec& output);
