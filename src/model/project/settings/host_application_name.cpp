#include "model/project/settings/host_application_name.h"

#include <algorithm>
#include <string_view>

std::uint32_t GetHostApplicationName(char16_t* buffer, std::uint32_t* length) {
    constexpr std::u16string_view kName = kHostApplicationName;
    if (length) *length = static_cast<std::uint32_t>(kName.size());
    if (buffer) *std::ranges::copy(kName, buffer).out = u'\0';
    return 0;
}
