#pragma once

#include <QLibrary>

namespace velmora {

// A system library loaded with its first use instead of with the process, for the libraries
// that the start of the application does not need. The library's users define its functions
// themselves (an `extern "C"` definition for each one they call, checked against the library's
// own header) and forward every call to the address resolved here, so their code calls the
// library as its documentation says.
class OnDemandLibrary {
 public:
  // The library "lib<name>.so.<version>", as the dynamic loader finds it.
  OnDemandLibrary(const char* name, int version);

  // Loads the library (once; it is never unloaded) and resolves `function` by `name` in it or
  // in the libraries it brings; false, with a warning, when either is missing.
  template <typename Function>
  bool resolve(Function*& function, const char* name) {
    function = reinterpret_cast<Function*>(address(name));
    return function != nullptr;
  }

  // For a function called while its library is missing although only the library's own objects
  // lead there: a programming error, so the process ends with a message.
  [[noreturn]] static void calledWithoutLibrary(const char* library);

 private:
  QFunctionPointer address(const char* name);

  QLibrary library_;
  bool tried_ = false;
};

}  // namespace velmora
