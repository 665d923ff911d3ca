#pragma once

#include <simdjson.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/model/velmora_error.h"

// Shared pieces of the fuzz targets. A broken property aborts, which libFuzzer reports as a
// crash and saves the input that caused it.
namespace velmora::fuzzing {

[[noreturn]] inline void failed(const char* file, int line, const char* what) {
  std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
  std::abort();
}

#define FUZZ_CHECK(condition)                                                     \
  do {                                                                            \
    if (!(condition)) ::velmora::fuzzing::failed(__FILE__, __LINE__, #condition); \
  } while (false)

// A new directory under the system's temporary one, named after `stem`, removed with all it
// holds when the program exits. The list the exit handler reads is never destroyed: exit
// handlers run after the static objects made before they were registered have gone.
inline std::filesystem::path temporaryRoot(std::string_view stem) {
  static std::vector<std::filesystem::path>* const made = [] {
    std::atexit([] {
      for (const std::filesystem::path& root : *made) {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
      }
    });
    return new std::vector<std::filesystem::path>;
  }();
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  return made->emplace_back(pattern);
}

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline bool sameJSON(simdjson::dom::element a, simdjson::dom::element b);

inline bool sameJSON(simdjson::dom::object x, simdjson::dom::object y) {
  if (x.size() != y.size()) return false;
  auto i = x.begin();
  for (auto j = y.begin(); j != y.end(); ++i, ++j) {
    if (i.key() != j.key() || !sameJSON(i.value(), j.value())) return false;
  }
  return true;
}

// Structural equality of two parsed values: same kinds, same scalars (numbers by kind and
// value), same keys in the same order.
inline bool sameJSON(simdjson::dom::element a, simdjson::dom::element b) {
  using simdjson::dom::element_type;
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case element_type::ARRAY: {
      auto x = a.get_array().value_unsafe();
      auto y = b.get_array().value_unsafe();
      if (x.size() != y.size()) return false;
      auto i = x.begin();
      for (auto j = y.begin(); j != y.end(); ++i, ++j) {
        if (!sameJSON(*i, *j)) return false;
      }
      return true;
    }
    case element_type::OBJECT:
      return sameJSON(a.get_object().value_unsafe(), b.get_object().value_unsafe());
    case element_type::INT64: return a.get_int64().value_unsafe() == b.get_int64().value_unsafe();
    case element_type::UINT64:
      return a.get_uint64().value_unsafe() == b.get_uint64().value_unsafe();
    case element_type::DOUBLE:
      return a.get_double().value_unsafe() == b.get_double().value_unsafe();
    case element_type::STRING:
      return a.get_string().value_unsafe() == b.get_string().value_unsafe();
    case element_type::BOOL: return a.get_bool().value_unsafe() == b.get_bool().value_unsafe();
    case element_type::NULL_VALUE: return true;
  }
  return false;
}

// Calls `body`; a VelmoraError of one of the `allowed` cases is an expected refusal (false),
// any other exception breaks the readers' contract of throwing only those.
template <class Body>
bool refusedOnlyAs(std::initializer_list<VelmoraError::Case> allowed, Body&& body) {
  try {
    body();
    return true;
  } catch (const VelmoraError& error) {
    for (const auto c : allowed) {
      if (error.errorCase() == c) return false;
    }
    failed(__FILE__, __LINE__, "a reader threw a VelmoraError of a case it does not name");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "unexpected exception: %s\n", error.what());
    failed(__FILE__, __LINE__, "a reader threw something other than a VelmoraError");
  }
}

}  // namespace velmora::fuzzing
