#include "core/platform/libsecret_store.h"

#include <libsecret/secret.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include <velmora/build_settings.h>

namespace velmora {

namespace {

constexpr const char* kContentType = "application/octet-stream";

// --- small owners for GLib objects -------------------------------------------------------

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, ObjectUnref>;

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct HashTableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};

struct ValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};

struct ItemListFree {
  void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using ItemList = std::unique_ptr<GList, ItemListFree>;

// An out-parameter for GLib calls that hands its error to an ErrorPtr.
class ErrorSlot {
 public:
  GError** out() { return &error_; }
  ErrorPtr take() { return ErrorPtr(std::exchange(error_, nullptr)); }
  ~ErrorSlot() {
    if (error_ != nullptr) g_error_free(error_);
  }

 private:
  GError* error_ = nullptr;
};

// --- a service proxy that refuses every prompt ---------------------------------------------

GQuark promptRefusedQuark() {
  return g_quark_from_static_string("velmora-secret-prompt-refused");
}

GVariant* refusePromptSync(SecretService*, SecretPrompt*, GCancellable*, const GVariantType*,
                           GError** error) {
  g_set_error_literal(error, promptRefusedQuark(), 1, "prompting is not allowed");
  return nullptr;
}

void refusePromptAsync(SecretService* self, SecretPrompt*, const GVariantType*,
                       GCancellable* cancellable, GAsyncReadyCallback callback, gpointer userData) {
  GTask* task = g_task_new(self, cancellable, callback, userData);
  g_task_return_error(task,
                      g_error_new_literal(promptRefusedQuark(), 1, "prompting is not allowed"));
  g_object_unref(task);
}

GVariant* refusePromptFinish(SecretService*, GAsyncResult* result, GError** error) {
  return static_cast<GVariant*>(g_task_propagate_pointer(G_TASK(result), error));
}

void noPromptClassInit(gpointer klass, gpointer) {
  auto* serviceClass = static_cast<SecretServiceClass*>(klass);
  serviceClass->prompt_sync = refusePromptSync;
  serviceClass->prompt_async = refusePromptAsync;
  serviceClass->prompt_finish = refusePromptFinish;
}

GType noPromptServiceType() {
  static const GType type = g_type_register_static_simple(
      SECRET_TYPE_SERVICE, "VelmoraNoPromptSecretService", sizeof(SecretServiceClass),
      noPromptClassInit, sizeof(SecretService), nullptr, GTypeFlags(0));
  return type;
}

// --- status mapping ------------------------------------------------------------------------

SecretStatus statusFor(const GError* error) {
  if (error == nullptr) return SecretStatus::failure;
  if (error->domain == promptRefusedQuark()) return SecretStatus::interactionNotAllowed;
  if (error->domain == SECRET_ERROR) {
    switch (error->code) {
      case SECRET_ERROR_IS_LOCKED: return SecretStatus::interactionNotAllowed;
      case SECRET_ERROR_NO_SUCH_OBJECT: return SecretStatus::itemNotFound;
      default: return SecretStatus::failure;
    }
  }
  if (error->domain == G_DBUS_ERROR) {
    switch (error->code) {
      case G_DBUS_ERROR_ACCESS_DENIED: return SecretStatus::interactionNotAllowed;
      case G_DBUS_ERROR_SERVICE_UNKNOWN:
      case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
      case G_DBUS_ERROR_NO_SERVER:
      case G_DBUS_ERROR_DISCONNECTED:
      case G_DBUS_ERROR_NO_REPLY:
      case G_DBUS_ERROR_TIMEOUT:
      case G_DBUS_ERROR_TIMED_OUT:
      case G_DBUS_ERROR_BAD_ADDRESS:
      case G_DBUS_ERROR_NO_NETWORK:
      case G_DBUS_ERROR_AUTH_FAILED:
      case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
      case G_DBUS_ERROR_SPAWN_FORK_FAILED:
      case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
      case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
      case G_DBUS_ERROR_SPAWN_FAILED:
      case G_DBUS_ERROR_SPAWN_SETUP_FAILED:
      case G_DBUS_ERROR_SPAWN_CONFIG_INVALID:
      case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
      case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
      case G_DBUS_ERROR_SPAWN_PERMISSIONS_INVALID:
      case G_DBUS_ERROR_SPAWN_FILE_INVALID:
      case G_DBUS_ERROR_SPAWN_NO_MEMORY: return SecretStatus::unavailable;
      default: return SecretStatus::failure;
    }
  }
  // Transport trouble (socket missing, refused, closed, timed out). A remote error that GLib
  // does not know by name is the service answering, so it is a failure, not an absence.
  if (error->domain == G_IO_ERROR) {
    return error->code == G_IO_ERROR_DBUS_ERROR ? SecretStatus::failure : SecretStatus::unavailable;
  }
  return SecretStatus::failure;
}

// One operation's service proxy on the session bus. The operation runs with its own
// thread-default main context, so signals for the proxies are queued there and die with it
// instead of landing on a context that the application iterates. Nothing outlives the
// operation, so GLib drops its shared session connection once the last proxy is gone and the
// next operation finds the bus afresh (a restarted bus or keyring is found again).
class Session {
 public:
  Session() : context_(g_main_context_new()) {
    g_main_context_push_thread_default(context_);
    ErrorSlot slot;
    connection_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, slot.out()));
    if (!connection_) {
      status_ = SecretStatus::unavailable;  // no session bus
      return;
    }
    // A bus that goes away makes us `unavailable`; it must not end the process, which is
    // what GLib does by default when its shared session connection closes.
    g_dbus_connection_set_exit_on_close(connection_.get(), FALSE);
    service_.reset(secret_service_open_sync(noPromptServiceType(), nullptr, SECRET_SERVICE_NONE,
                                            nullptr, slot.out()));
    status_ = service_ ? SecretStatus::success : SecretStatus::unavailable;
  }

  ~Session() {
    service_.reset();
    connection_.reset();
    // Signals that reached the proxies before they went are queued here, each holding a
    // reference to this context and to the connection. Dispatch them now (they find no
    // subscriber), or the context, the connection and the signals would keep each other alive.
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }

  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  SecretStatus status() const { return status_; }
  SecretService* service() const { return service_.get(); }

 private:
  GMainContext* context_;
  GObjectPtr<GDBusConnection> connection_;
  GObjectPtr<SecretService> service_;
  SecretStatus status_ = SecretStatus::failure;
};

}  // namespace

struct LibsecretStore::Impl {
  explicit Impl(Options options) : options(std::move(options)) {
    if (this->options.schemaName.empty()) this->options.schemaName = build::appID;
    schema.name = this->options.schemaName.c_str();
    schema.flags = SECRET_SCHEMA_NONE;
    schema.attributes[0].name = "service";
    schema.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
    schema.attributes[1].name = "account";
    schema.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
  }

  // The attribute table borrows the strings, which must outlive it.
  std::unique_ptr<GHashTable, HashTableUnref> attributes(const std::string& service,
                                                         const std::string& account) const {
    std::unique_ptr<GHashTable, HashTableUnref> table(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(table.get(), const_cast<char*>("service"),
                        const_cast<char*>(service.c_str()));
    g_hash_table_insert(table.get(), const_cast<char*>("account"),
                        const_cast<char*>(account.c_str()));
    return table;
  }

  // Every matching item in every collection, unlocked ones first. Searching never unlocks.
  ItemList search(Session& session, const std::string& service, const std::string& account,
                  SecretStatus& status) const {
    ErrorSlot slot;
    auto table = attributes(service, account);
    GList* items = secret_service_search_sync(session.service(), &schema, table.get(),
                                              SECRET_SEARCH_ALL, nullptr, slot.out());
    ErrorPtr error = slot.take();
    status = error ? statusFor(error.get()) : SecretStatus::success;
    return ItemList(items);
  }

  Options options;
  SecretSchema schema{};
};

LibsecretStore::LibsecretStore() : LibsecretStore(Options{}) {}

LibsecretStore::LibsecretStore(Options options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

LibsecretStore::~LibsecretStore() = default;

SecretReadResult LibsecretStore::get(std::string_view service, std::string_view account) {
  Session session;
  if (session.status() != SecretStatus::success) return {session.status(), {}};

  SecretStatus status;
  ItemList items = impl_->search(session, std::string(service), std::string(account), status);
  if (status != SecretStatus::success) return {status, {}};
  if (!items) return {SecretStatus::itemNotFound, {}};

  SecretStatus outcome = SecretStatus::itemNotFound;
  for (GList* node = items.get(); node != nullptr; node = node->next) {
    auto* item = static_cast<SecretItem*>(node->data);
    if (secret_item_get_locked(item)) {
      if (outcome == SecretStatus::itemNotFound) outcome = SecretStatus::interactionNotAllowed;
      continue;
    }
    ErrorSlot slot;
    if (!secret_item_load_secret_sync(item, nullptr, slot.out())) {
      SecretStatus loadStatus = statusFor(slot.take().get());
      if (loadStatus == SecretStatus::itemNotFound) continue;  // deleted meanwhile
      return {loadStatus, {}};
    }
    std::unique_ptr<SecretValue, ValueUnref> value(secret_item_get_secret(item));
    if (!value) return {SecretStatus::failure, {}};
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    return {SecretStatus::success, std::string(bytes, length)};
  }
  return {outcome, {}};
}

SecretStatus LibsecretStore::set(std::string_view service, std::string_view account,
                                 std::string_view secret) {
  Session session;
  if (session.status() != SecretStatus::success) return session.status();

  ErrorSlot slot;
  GObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
      session.service(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, slot.out()));
  if (ErrorPtr error = slot.take()) {
    SecretStatus status = statusFor(error.get());
    return status == SecretStatus::itemNotFound ? SecretStatus::failure : status;
  }
  // No default collection: making one would take a prompt.
  if (!collection) return SecretStatus::failure;
  // Writing into a locked collection would have the service ask for its password.
  if (secret_collection_get_locked(collection.get())) return SecretStatus::interactionNotAllowed;

  const std::string serviceText(service);
  const std::string accountText(account);
  auto table = impl_->attributes(serviceText, accountText);
  std::unique_ptr<SecretValue, ValueUnref> value(
      secret_value_new(secret.data(), static_cast<gssize>(secret.size()), kContentType));
  const std::string label = serviceText + " (" + accountText + ")";
  GObjectPtr<SecretItem> created(
      secret_item_create_sync(collection.get(), &impl_->schema, table.get(), label.c_str(),
                              value.get(), SECRET_ITEM_CREATE_REPLACE, nullptr, slot.out()));
  if (!created) {
    SecretStatus status = statusFor(slot.take().get());
    return status == SecretStatus::itemNotFound ? SecretStatus::failure : status;
  }

  // Replacing works within one collection. Copies left in other collections (the default
  // alias moved, say) would shadow the new secret on reads, so unlocked ones go.
  SecretStatus searchStatus;
  ItemList items = impl_->search(session, serviceText, accountText, searchStatus);
  const char* createdPath = g_dbus_proxy_get_object_path(G_DBUS_PROXY(created.get()));
  for (GList* node = items.get(); node != nullptr; node = node->next) {
    auto* item = static_cast<SecretItem*>(node->data);
    if (secret_item_get_locked(item)) continue;
    if (std::strcmp(g_dbus_proxy_get_object_path(G_DBUS_PROXY(item)), createdPath) == 0) continue;
    secret_item_delete_sync(item, nullptr, nullptr);
  }
  return SecretStatus::success;
}

SecretStatus LibsecretStore::remove(std::string_view service, std::string_view account) {
  Session session;
  if (session.status() != SecretStatus::success) return session.status();

  SecretStatus status;
  ItemList items = impl_->search(session, std::string(service), std::string(account), status);
  if (status != SecretStatus::success) return status;
  if (!items) return SecretStatus::itemNotFound;

  bool removed = false;
  bool sawLocked = false;
  SecretStatus failure = SecretStatus::success;
  for (GList* node = items.get(); node != nullptr; node = node->next) {
    auto* item = static_cast<SecretItem*>(node->data);
    if (secret_item_get_locked(item)) {
      sawLocked = true;
      continue;
    }
    ErrorSlot slot;
    if (secret_item_delete_sync(item, nullptr, slot.out())) {
      removed = true;
      continue;
    }
    SecretStatus deleteStatus = statusFor(slot.take().get());
    if (deleteStatus == SecretStatus::itemNotFound) continue;  // gone already
    failure = deleteStatus;
  }
  if (failure != SecretStatus::success) return failure;
  if (sawLocked) return SecretStatus::interactionNotAllowed;
  return removed ? SecretStatus::success : SecretStatus::itemNotFound;
}

}  // namespace velmora
