#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>

#include "core/tree/av_tree_base.h"

namespace AVTreeNode {

/// A fault in the text form. `what()` is the reader's own account, with the line counted from 0; the parts
/// say it to a user.
class TextFormError : public std::runtime_error {
public:
    TextFormError(const std::string& what, int line, std::string field, std::string fault)
        : std::runtime_error(what), line_(line), field_(std::move(field)), fault_(std::move(fault)) {}

    /// Counted from 1, as an editor counts.
    int Line() const { return line_ + 1; }
    /// The path of the field being read, as "PGC/Apgc/PGC_PLT/Bcp/Cb"; empty before the first.
    const std::string& Field() const { return field_; }
    /// What is wrong, as "the file ends where a value belongs".
    const std::string& Fault() const { return fault_; }
    /// "line 161, field PGC/Apgc/overview: a value is missing".
    std::string Describe() const;

private:
    int line_ = 0;
    std::string field_;
    std::string fault_;
};

/// Reads one node in the text form, named or not, and stops after its last token.
/// A fault in the text is a `TextFormError`.
AVTreeBasePtr Create(std::istream& in);

}  // namespace AVTreeNode
