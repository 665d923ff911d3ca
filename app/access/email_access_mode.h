#pragma once

#include <optional>

#include <QString>

namespace velmora {

// How the e-mail access form lets a person in: a one-time code sent to the address, the
// account's password, or a new account confirmed by a code. QML names them by raw value.
enum class EmailAccessMode { code, password, register_ };

QString rawValue(EmailAccessMode mode);
std::optional<EmailAccessMode> emailAccessModeFromRawValue(const QString& text);

}  // namespace velmora
