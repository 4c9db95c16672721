#include "model/project/tracks/stream_refs.h"

SessionNames SessionNamesOf(const std::vector<StreamRefEditor>& refs) {
    SessionNames names;
    for (const StreamRefEditor& ref : refs) names.insert(ref.GetSFRef());
    return names;
}

void MapSessionNames(const std::vector<StreamRefEditor>& refs, const SessionNameMap& names) {
    for (const StreamRefEditor& ref : refs) {
        if (const auto found = names.find(ref.GetSFRef()); found != names.end()) ref.SetSFRef(found->second);
    }
}
