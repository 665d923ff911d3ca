/*
 * Loads a shared library at the first address lookup and resolves symbols in it, answering null
 * with a warning when the library or the symbol is missing.
 */
#include "core/platform/on_demand_library.h"

#include <cstdio>
#include <cstdlib>

namespace velmora {

OnDemandLibrary::OnDemandLibrary(const char* name, int version)
    : library_(QString::fromLatin1(name), version) {}

QFunctionPointer OnDemandLibrary::address(const char* name) {
  if (!tried_) {
    // Set before the attempt, so a failed load is neither retried nor warned about again; later
    // lookups just return null.
    tried_ = true;
    if (!library_.load()) {
      qWarning("velmora: %s did not load: %s", qPrintable(library_.fileName()),
               qPrintable(library_.errorString()));
    }
  }
  if (!library_.isLoaded()) return nullptr;
  const QFunctionPointer function = library_.resolve(name);
  if (function == nullptr) qWarning("velmora: %s has no %s", qPrintable(library_.fileName()), name);
  return function;
}

void OnDemandLibrary::calledWithoutLibrary(const char* library) {
  std::fprintf(stderr, "velmora: a function of %s was called without the library\n", library);
  std::abort();
}

}  // namespace velmora
