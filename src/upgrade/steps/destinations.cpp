/*
 * Replaces search pointer, title and chapter identifiers in command destinations with the names of
 * chains and entry points. ResolveDestinations walks the command arrays of chains, entry points
 * and highlight buttons and hands them to one shared Destinations, whose indexes are built from
 * all chains and serve the whole walk. The chains must still hold their identifiers, so this has
 * to run before DropPTTReferences. Cell and button commands are looked for where MoveCellCommands
 * and MoveHighlightCommands put them, so both of those have to run earlier.
 */
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/tree/av_tree_base.h"
#include "upgrade/steps/raw_nodes.h"
#include "upgrade/steps/upgrade_steps.h"

namespace Deduva::UpgradeSteps {
namespace {

using namespace RawNodes;

using NameIndex = std::unordered_map<std::string, std::string>;

/// A chain or entry point without the identifier matches no reference.
std::optional<std::string> Identifier(const AVTreeMultiNode& node, std::string_view field) {
    const ConstAVTreeRef value = node.Lookup(field);
    if (!value) return std::nullopt;
    return ScalarText(value);
}

void Remember(NameIndex& index, std::optional<std::string> key, const std::string& name) {
    if (key) index.try_emplace(std::move(*key), name);  // the first match wins
}

/// Old destinations named search pointers, titles and chapters by identifier. Each identifier is read
/// once, when a destination first needs its kind.
class Destinations {
public:
    // Keeps a reference, so the array must outlive this object. An index copies names and
    // identifiers when it is built; changes made to the chains after that go unseen.
    explicit Destinations(AVTreeArray& chains) : chains_(chains) {}

    void ConvertCommands(AVTreeArray& commands) {
        for (AVTreeRef command : commands) {
            AVTree& components = RequiredTree(AsTree(command), "components");
            std::string main = OptionalText(components, "mainDestination");
            std::string sub = OptionalText(components, "subDestination");
            // With main "tt2" and sub "ptt5", main becomes the name of the entry chain whose title
            // identifier is "tt2", and sub the name of the entry point whose chapter identifier is
            // "ptt5". Text with none of the three prefixes passes through unchanged.
            if (main.starts_with("srp")) {
                main = BySRP(main);
            } else if (main.starts_with("ptt")) {
                ApplyPTT(main, &sub);
            } else if (main.starts_with("tt")) {
                main = ByTitle(main);
            }
            // Tested after the main destination, because a chapter found there has replaced the
            // sub destination, and it is the replacement that counts.
            if (sub.starts_with("srp")) {
                sub = BySRP(sub);
            } else if (sub.starts_with("ptt")) {
                ApplyPTT(sub, nullptr);
            } else if (sub.starts_with("tt")) {
                sub = ByTitle(sub);
            }
            Write(components, "mainDestination", main);
            Write(components, "subDestination", sub);
        }
    }

private:
    // One element per chain, in array order and even when it has no chapters, since ApplyPTT
    // depends on going through the chains in turn.
    struct ChainEntries {
        std::string chain;
        NameIndex entries;  ///< chapter identifier → entry point name
    };

    static void Write(AVTree& components, std::string_view field, const std::string& value) {
        // OptionalText gives an empty string for an absent field, so a destination that was never
        // there is not added here as an empty one.
        if (value.empty()) return DeleteIfPresent(components, field);
        if (const AVTreeRef present = components.Lookup(field)) return present.Set(AVTreeNode::Value(value));
        // Reached when a chapter in the main destination supplies a sub destination to a command
        // that had none.
        components.Add(std::make_unique<AVTreeLeaf>(std::string(field), AVTreeNode::Value(value)));
    }

    std::string BySRP(const std::string& value) {
        if (!srps_) {
            srps_.emplace();
            for (AVTreeRef chain : chains_)
                Remember(*srps_, Identifier(AsTree(chain), "srpIDReference"), chain.Name());
        }
        const auto found = srps_->find(value);
        // An identifier that no chain carries stays in the command as it was.
        return found == srps_->end() ? value : found->second;
    }

    std::string ByTitle(const std::string& value) {
        if (!titles_) {
            titles_.emplace();
            for (AVTreeRef chain_ref : chains_) {
                const AVTree& chain = AsTree(chain_ref);
                const ConstAVTreeRef entry = chain.Lookup("entryType");
                // Chains without a true entryType are left out; otherwise one that shares the
                // title's identifier and stands earlier in the array would take its place in the
                // index.
                if (!entry || !ScalarBool(entry)) continue;
                Remember(*titles_, Identifier(chain, "ttIDReference"), chain_ref.Name());
            }
        }
        const auto found = titles_->find(value);
        return found == titles_->end() ? value : found->second;
    }

    /// Each chain in turn, with the value that the chains before it left: a chain whose chapter has the
    /// identifier makes a sub destination that entry point's name, and a main destination the chain's name
    /// with the entry point as its sub, as the commands of today name a chapter.
    void ApplyPTT(std::string& value, std::string* sub) {
        if (!chapters_) {
            chapters_.emplace();
            for (AVTreeRef chain : chains_) {
                ChainEntries& chain_entries = chapters_->emplace_back(ChainEntries{chain.Name(), {}});
                for (AVTreeRef entry : RequiredArray(AsTree(chain), "entryPoint")) {
                    Remember(chain_entries.entries, Identifier(AsTree(entry), "pttIDReference"),
                             entry.Name());
                }
            }
        }
        // The loop does not stop at a match. If chain "A" has "ptt3" on entry point "C1", main
        // "ptt3" becomes "A" with sub "C1", and the next chain is searched for "A", no longer for
        // "ptt3".
        for (const ChainEntries& chain : *chapters_) {
            const auto found = chain.entries.find(value);
            if (found == chain.entries.end()) continue;
            if (sub) {
                *sub = found->second;
                value = chain.chain;
            } else {
                value = found->second;
            }
        }
    }

    AVTreeArray& chains_;
    std::optional<NameIndex> srps_;
    std::optional<NameIndex> titles_;
    std::optional<std::vector<ChainEntries>> chapters_;
};

}  // namespace

void ResolveDestinations(AVTree& root) {
    AVTreeArray& chains = RequiredArray(root, "PGC");
    Destinations destinations(chains);
    for (AVTreeRef chain_ref : chains) {
        AVTree& chain = AsTree(chain_ref);
        destinations.ConvertCommands(RequiredArray(chain, "PreCommand"));
        destinations.ConvertCommands(RequiredArray(chain, "PostCommand"));
        for (AVTreeRef entry : RequiredArray(chain, "entryPoint")) {
            if (const AVTreeRef commands = AsTree(entry).Lookup("CellCommand")) {
                destinations.ConvertCommands(AsArray(commands));
            }
        }
        for (AVTreeRef track_ref : RequiredArray(chain, "track")) {
            AVTree& track = AsTree(track_ref);
            // A track without a type is skipped here and raises no error.
            if (OptionalText(track, "trackType") != "HILITE") continue;
            for (AVTreeRef segment : SegmentsOfTrack(track)) {
                const AVTreeRef buttons = AsTree(segment).Lookup("buttons");
                if (!buttons) continue;
                for (AVTreeRef button : buttons.AsMultiNode()) {
                    if (!button.IsMultiNode()) continue;
                    if (const AVTreeRef commands = button.AsMultiNode().Lookup("Command")) {
                        destinations.ConvertCommands(AsArray(commands));
                    }
                }
            }
        }
    }
}

}  // namespace Deduva::UpgradeSteps
