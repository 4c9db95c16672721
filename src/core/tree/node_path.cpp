// The path syntax of `AVTreeMultiNode::Find`.

#include <algorithm>
#include <charconv>

#include "core/tree/av_tree.h"
#include "core/util/ascii.h"

namespace {

constexpr std::size_t kLongestStep = 63;

bool Consume(std::string_view& path, char c) {
    if (!path.starts_with(c)) return false;
    path.remove_prefix(1);
    return true;
}

std::string_view TakeRun(std::string_view& path, bool (*belongs)(char)) {
    const std::string_view head = path.substr(0, kLongestStep);
    const std::string_view run(head.begin(), std::ranges::find_if_not(head, belongs));
    path.remove_prefix(run.size());
    return run;
}

// Follows the identifier or index that begins the path.
ConstAVTreeRef Step(const ConstAVTreeRef& from, std::string_view& path) {
    if (path.empty() || !ascii::IsWordCharacter(path.front()) || !from.ExistingNode()) return {};
    const AVTreeMultiNode& container = from.AsMultiNode();
    if (!ascii::IsDigit(path.front())) return container.Lookup(TakeRun(path, ascii::IsWordCharacter));

    const std::string_view digits = TakeRun(path, ascii::IsDigit);
    std::size_t index = container.Size();
    std::from_chars(digits.data(), digits.data() + digits.size(), index);
    return index < container.Size() ? container.At(index) : ConstAVTreeRef();
}

ConstAVTreeRef BracketedStep(const ConstAVTreeRef& from, std::string_view& path, char closer) {
    const ConstAVTreeRef child = Step(from, path);
    return Consume(path, closer) ? child : ConstAVTreeRef();
}

}  // namespace

ConstAVTreeRef AVTreeMultiNode::Find(std::string_view path) const {
    ConstAVTreeRef current = *this;
    while (!path.empty()) {
        if (!current.IsMultiNode()) return {};
        if (Consume(path, '/') || Consume(path, '.')) continue;

        if (Consume(path, current.IsArray() ? '[' : '{')) {
            current = BracketedStep(current, path, current.IsArray() ? ']' : '}');
        } else {
            current = Step(current, path);
        }
    }
    return current.ExistingNode() == this ? ConstAVTreeRef() : current;
}
