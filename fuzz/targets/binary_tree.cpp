// The binary form of a tree. What is read has to survive being saved.

#include "storage/rtstream/binary_tree.h"

#include <sstream>

#include "fuzz/harness.h"
#include "storage/rtstream/span_rt_stream.h"
#include "support/trees.h"

void fuzz::Run(Input input) {
    span_rt_stream file(input);
    AVTreeBasePtr root;
    Attempt([&] { root = ReadBinary(file); });
    const auto* const tree = dynamic_cast<const AVTreeMultiNode*>(root.get());
    if (!tree) return;

    std::stringstream saved;
    WriteBinary(saved, *tree);
    Require(test::TextOf(*ReadBinary(saved)) == test::TextOf(*tree), "a saved tree reads back the same");
}
