#pragma once

#include <string>

class PGCEditor;

/// Whether the program chain is a title that plays one VOB of the disc at `disc_root` just as it lies there.
/// Of a title that does not, the reason is written to the diagnostic output.
bool CheckPGCPreservable(const PGCEditor& pgc, const std::string& disc_root);
