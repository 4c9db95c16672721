#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class DudUvediru;
class FileSpec;

namespace authoring {

/// A key that `PlayProject` presses, as a player's remote does, each at once: its name as given, and what
/// pressing it does, false when the preview refuses it.
struct PlayKey {
    std::string name;
    std::function<bool(DudUvediru&)> press;  ///< Empty for `on`, which plays on to the next cell start.
};

/// The key of that name ("next", "button=3", ...), or none where no key has it.
std::optional<PlayKey> PlayKeyNamed(const std::string& name);

struct PlayRequest {
    std::vector<PlayKey> keys;   ///< Pressed in order, each once what the last one did has settled.
    std::uint64_t until_ms = 0;  ///< Milliseconds of play after which it stops, keys pressed or not.
    std::string pictures;        ///< The absolute folder for a picture of each line that has one, or empty.
};

/// Plays the project file `project` as its disc would play, from First Play, on a clock of its own, field by
/// field, and gives `print` each line of what happens: where the disc stands and the registers changed, each
/// key pressed, and how the play ended. The project and its folder are left as they were; a play that fails
/// takes back the pictures that it wrote and the folders that it made for them.
void PlayProject(const FileSpec& project, const PlayRequest& request,
                 const std::function<void(const std::string&)>& print);

}  // namespace authoring
