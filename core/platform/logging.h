#pragma once

#include <QLoggingCategory>

namespace velmora {

// Logging categories under the application identifier ("<appId>.repository"). Never log a
// token, a password, a panel or stream address, or a device or challenge secret.
const QLoggingCategory& repositoryLog();
const QLoggingCategory& vaultLog();

}  // namespace velmora
