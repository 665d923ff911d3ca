#pragma once

#include <exception>
#include <string>

namespace velmora {

// The one line the user sees for a failure: the Turkish text of an EmailLoginError or a
// VelmoraError case, and one general text for everything else (cancellation included, though
// the store never publishes a cancellation).
std::string userMessage(const std::exception_ptr& error);
std::string userMessage(const std::exception& error);

// The text for errors of no known kind.
inline constexpr const char* kGeneralFailureMessage =
    "Bağlantı tamamlanamadı. Lütfen yeniden dene.";

}  // namespace velmora
