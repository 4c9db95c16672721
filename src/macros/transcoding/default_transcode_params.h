#pragma once

class ZREditor;

namespace ZevavZR {

/// Sets the formats that media are transcoded to, from the project's type and television system.
void SetDefaultTranscodeParams(const ZREditor& root);

}  // namespace ZevavZR
