#pragma once

#include <string>

namespace Stream {
class SessionFileEditor;
}

namespace test {

/// The template of a version-5 session (tests/upgrade/fixtures/clip_v5.ses.in), with what our import of the
/// same media found in its bytes: the sizes, the durations, and the maps of streams 2 and 3, in the fields
/// that version 5 had.
std::string OldSessionOf(std::string old_template, const Stream::SessionFileEditor& imported);

/// Every `token` of `text` replaced by `value`.
void ReplaceAll(std::string& text, const std::string& token, const std::string& value);

}  // namespace test
