#include "core/tree/field_path.h"

namespace AVTreeNode {
namespace {

constexpr std::size_t kOuterFieldsShown = 4;
constexpr std::size_t kInnerFieldsShown = 2;

}  // namespace

std::string FieldPath::Shown() const {
    std::string path;
    for (std::size_t index = 0; index < fields_.size(); ++index) {
        const bool hidden = index >= kOuterFieldsShown && index + kInnerFieldsShown < fields_.size();
        if (hidden && index > kOuterFieldsShown) continue;
        path += (path.empty() ? "" : "/") + (hidden ? std::string("...") : fields_[index]);
    }
    return path;
}

}  // namespace AVTreeNode
