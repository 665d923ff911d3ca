#pragma once

#include <exception>

#include <QString>

namespace velmora {

// The text a failed account load, edit, password save or viewer switch shows: the Turkish text
// of its AccountEditError, EmailLoginError or VelmoraError case, else the general failure text.
QString accountFailureText(const std::exception_ptr& error);

}  // namespace velmora
