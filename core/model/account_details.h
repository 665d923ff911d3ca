#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/model/viewer_profile.h"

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

  friend bool operator==(const AccountDetails&, const AccountDetails&) = default;
};

}  // namespace velmora
