#pragma once

class ZREditor;

/// Writes the three sizes of the disc's picture into the project's jacket folder. False when it has no
/// picture.
bool MakeJacketPictures(const ZREditor& project);
