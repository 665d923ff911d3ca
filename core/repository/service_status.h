#pragma once

#include <string_view>

#include "core/json/json_readers.h"

namespace velmora {

// What a status of the service API means for a path, once token refresh is out of the way
// (a 401 never reaches this). 2xx gives the body's JSON object (its reader's errors pass
// through); anything else throws the error of the path's family: StripeBillingError under
// "/me/billing/stripe/", AccountEditError or EmailLoginError for the account-edit paths,
// VelmoraError otherwise.
JSONObjectReply mapServiceReply(std::string_view path, int status, JSONBytes body);

}  // namespace velmora
