#pragma once

namespace platform::media {
class MediaInput;
}  // namespace platform::media

namespace DirectShow {

/// Whether the header of a Windows Media or recorded-TV file says that its content is encrypted: it
/// holds a content encryption object, plain or extended. A medium that is not an ASF file is not.
bool IsEncryptedAsf(platform::media::MediaInput& input);

}  // namespace DirectShow
