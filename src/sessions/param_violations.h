#pragma once

#include <set>
#include <utility>

#include "core/errors/dided_message.h"

namespace SourceMedia {

/// One reason why a stream cannot go onto the disc as it is.
struct ParamViolation {
    DidedMessage message;
    bool flagged = false;  ///< Set for a wrong MPEG-1 aspect ratio only.
};

struct ParamViolationLess {
    bool operator()(const ParamViolation& a, const ParamViolation& b) const { return Key(a) < Key(b); }

private:
    static std::pair<std::int32_t, std::int32_t> Key(const ParamViolation& violation) {
        return {static_cast<std::int32_t>(violation.message.family), violation.message.code};
    }
};

/// Holds each message once.
class ParamViolationSet : public std::set<ParamViolation, ParamViolationLess> {
public:
    void Add(const DidedMessage& message) { insert({message, false}); }
    void AddFlagged(const DidedMessage& message) { insert({message, true}); }
    bool Has(const DidedMessage& message) const { return contains({message}); }
};

}  // namespace SourceMedia
