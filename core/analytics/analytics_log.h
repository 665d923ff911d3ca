#pragma once

#include <QLoggingCategory>

namespace velmora {

// "<appId>.analytics". Names no event, parameter or path: only that something failed.
const QLoggingCategory& analyticsLog();

}  // namespace velmora
