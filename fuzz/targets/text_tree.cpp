// The text form of a tree, read and printed.

#include "fuzz/harness.h"
#include "support/trees.h"

void fuzz::Run(Input input) {
    AVTreeBasePtr root;
    Attempt([&] { root = test::ParseNode(std::string(AsText(input))); });
    if (root) test::TextOf(*root);
}
