#pragma once

#include <memory>
#include <string>

#include "core/platform/secret_store.h"

namespace velmora {

// The secret store on the freedesktop Secret Service (gnome-keyring, KWallet…) via libsecret.
// Items use one schema with the attributes "service" and "account" and live in the collection
// behind the "default" alias.
//
// It never prompts and never unlocks: a locked item or collection answers
// `interactionNotAllowed`, and any prompt the service asks for is refused with the same status.
// No session bus, or nobody owning the service name, is `unavailable`. There is no fallback to
// plain files.
//
// Every call makes its own service proxy on the session bus (DBUS_SESSION_BUS_ADDRESS) and
// blocks on D-Bus round trips (up to the D-Bus timeout when the service hangs), so call it
// from a worker thread, never from the UI thread. Calls keep no state between them and may
// run on several threads at once. The session connection is set not to end the process when
// the bus goes away.
class LibsecretStore final : public SecretStore {
 public:
  struct Options {
    // Name of the item schema (stored as the "xdg:schema" attribute); empty means the
    // application identifier.
    std::string schemaName;
  };

  LibsecretStore();
  explicit LibsecretStore(Options options);
  ~LibsecretStore() override;
  LibsecretStore(const LibsecretStore&) = delete;
  LibsecretStore& operator=(const LibsecretStore&) = delete;

  SecretReadResult get(std::string_view service, std::string_view account) override;
  SecretStatus set(std::string_view service, std::string_view account,
                   std::string_view secret) override;
  SecretStatus remove(std::string_view service, std::string_view account) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace velmora
