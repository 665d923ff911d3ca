#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The top-level dictionary of a property list (XML or binary, told apart by its bytes), read
// with libplist: each key with its value when that is a string, or nothing for any other kind
// of value. Nothing when the bytes are no property list or its top level is not a dictionary.
std::optional<std::map<std::string, std::optional<std::string>, std::less<>>>
readPropertyListStringDictionary(std::string_view bytes);

}  // namespace velmora
