#pragma once

#include <optional>
#include <string>
#include <variant>

#include "core/model/email_challenge.h"

namespace velmora {

// The sign-up details the registration screen attaches to a code check, so the account can be
// created in the same step.
struct RegistrationDetails {
  std::string firstName;
  std::string lastName;
  std::string password;
};

// One step of the e-mail sign-in, handed to AppStore::perform().
struct EmailAction {
  // Send a six-digit code to the address; a new request replaces the pending challenge.
  struct Request {
    std::string email;
    bool registering = false;
  };
  struct Verify {
    EmailChallenge challenge;
    std::string code;
    std::optional<RegistrationDetails> registration;
  };
  // Create the account with the token an earlier verification returned.
  struct Complete {
    std::string token;
    std::string firstName;
    std::string lastName;
    std::string password;
  };
  struct Password {
    std::string email;
    std::string password;
  };
  // Reload the account of a sign-in the service accepted but whose account read failed.
  struct Retry {};

  std::variant<Request, Verify, Complete, Password, Retry> step;
};

}  // namespace velmora
