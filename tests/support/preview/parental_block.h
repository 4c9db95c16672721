#pragma once

class PGCEditor;
class ZREditor;

namespace test {

/// Makes `second` the other chain of `first`'s title, in a parental block "film" of a disc made for the
/// US: `first` is let through at level 4, `second` at level 3, and level 1 lets neither through. Each level
/// has a pair of bits to itself in the video manager's table, level L the mask 1 << 2 (8 - L).
void MakeParentalBlock(const ZREditor& root, const PGCEditor& first, const PGCEditor& second);

}  // namespace test
