#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/model/viewer_profile.h"
#include "core/text/unicode.h"

namespace velmora {

// The contact data and viewer profiles of the signed-in account as the service returns them.
struct AccountDetails {
  std::string firstName;
  std::string lastName;
  std::string email;
  std::string phone;
  std::vector<ViewerProfile> profiles;  // in reply order
  std::optional<bool> canSetPassword;   // absent when the service did not say

  AccountDetails() = default;
  AccountDetails(std::string firstName, std::string lastName, std::string email, std::string phone,
                 std::vector<ViewerProfile> profiles)
      : firstName(std::move(firstName)),
        lastName(std::move(lastName)),
        email(std::move(email)),
        phone(std::move(phone)),
        profiles(std::move(profiles)) {}

  // Texts under canonical equivalence; profiles element by element in order.
  friend bool operator==(const AccountDetails& a, const AccountDetails& b) {
    using text::canonicallyEqual;
    return canonicallyEqual(a.firstName, b.firstName) && canonicallyEqual(a.lastName, b.lastName) &&
           canonicallyEqual(a.email, b.email) && canonicallyEqual(a.phone, b.phone) &&
           a.profiles == b.profiles && a.canSetPassword == b.canSetPassword;
  }
};

}  // namespace velmora
