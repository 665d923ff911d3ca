// libsecret, with the GIO and GObject libraries it brings, loaded with the first use of the
// keyring rather than with the process: the start of the application does not need them, and
// the keyring's first use (the session's restore) runs on the repository's thread. The secret
// store calls these functions as their headers declare them; this file defines each of them,
// and the first call loads libsecret and resolves them all in it and its libraries. GLib
// itself stays linked: the toolkit's event loop loads it anyway.

#include <libsecret/secret.h>

#include "core/platform/on_demand_library.h"

namespace {

// Every libsecret, GIO and GObject function the secret store calls.
#define VELMORA_LIBSECRET_FUNCTIONS(X)   \
  X(g_bus_get_sync)                      \
  X(g_dbus_connection_set_exit_on_close) \
  X(g_dbus_error_quark)                  \
  X(g_dbus_proxy_get_object_path)        \
  X(g_dbus_proxy_get_type)               \
  X(g_io_error_quark)                    \
  X(g_object_unref)                      \
  X(g_task_get_type)                     \
  X(g_task_new)                          \
  X(g_task_propagate_pointer)            \
  X(g_task_return_error)                 \
  X(g_type_check_instance_cast)          \
  X(g_type_register_static_simple)       \
  X(secret_collection_for_alias_sync)    \
  X(secret_collection_get_locked)        \
  X(secret_error_get_quark)              \
  X(secret_item_create_sync)             \
  X(secret_item_delete_sync)             \
  X(secret_item_get_locked)              \
  X(secret_item_get_secret)              \
  X(secret_item_load_secret_sync)        \
  X(secret_service_get_type)             \
  X(secret_service_open_sync)            \
  X(secret_service_search_sync)          \
  X(secret_value_get)                    \
  X(secret_value_new)                    \
  X(secret_value_unref)

struct Functions {
#define VELMORA_LIBSECRET_MEMBER(name) decltype(&::name) name = nullptr;
  VELMORA_LIBSECRET_FUNCTIONS(VELMORA_LIBSECRET_MEMBER)
#undef VELMORA_LIBSECRET_MEMBER
};

// The functions, resolved once per process; null when the library or one of them is missing.
const Functions* load() {
  static const Functions* const loaded = []() -> const Functions* {
    static velmora::OnDemandLibrary library("secret-1", 0);
    static Functions table;
    bool complete = true;
#define VELMORA_LIBSECRET_RESOLVE(name) complete = library.resolve(table.name, #name) && complete;
    VELMORA_LIBSECRET_FUNCTIONS(VELMORA_LIBSECRET_RESOLVE)
#undef VELMORA_LIBSECRET_RESOLVE
    return complete ? &table : nullptr;
  }();
  return loaded;
}

// For every function but g_bus_get_sync, which each of the store's calls begins with: the
// others take or follow from objects that only a loaded library made.
const Functions& functions() {
  const Functions* loaded = load();
  if (loaded == nullptr) velmora::OnDemandLibrary::calledWithoutLibrary("libsecret");
  return *loaded;
}

}  // namespace

extern "C" {

// No connection (the store's "unavailable") when the library is not there.
GDBusConnection* g_bus_get_sync(GBusType bus_type, GCancellable* cancellable, GError** error) {
  const Functions* loaded = load();
  return loaded != nullptr ? loaded->g_bus_get_sync(bus_type, cancellable, error) : nullptr;
}

void g_dbus_connection_set_exit_on_close(GDBusConnection* connection, gboolean exit_on_close) {
  functions().g_dbus_connection_set_exit_on_close(connection, exit_on_close);
}

GQuark g_dbus_error_quark(void) {
  return functions().g_dbus_error_quark();
}

const gchar* g_dbus_proxy_get_object_path(GDBusProxy* proxy) {
  return functions().g_dbus_proxy_get_object_path(proxy);
}

GType g_dbus_proxy_get_type(void) {
  return functions().g_dbus_proxy_get_type();
}

GQuark g_io_error_quark(void) {
  return functions().g_io_error_quark();
}

void g_object_unref(gpointer object) {
  functions().g_object_unref(object);
}

GType g_task_get_type(void) {
  return functions().g_task_get_type();
}

GTask* g_task_new(gpointer source_object, GCancellable* cancellable, GAsyncReadyCallback callback,
                  gpointer callback_data) {
  return functions().g_task_new(source_object, cancellable, callback, callback_data);
}

gpointer g_task_propagate_pointer(GTask* task, GError** error) {
  return functions().g_task_propagate_pointer(task, error);
}

GTypeInstance* g_type_check_instance_cast(GTypeInstance* instance, GType iface_type) {
  return functions().g_type_check_instance_cast(instance, iface_type);
}

GType g_type_register_static_simple(GType parent_type, const gchar* type_name, guint class_size,
                                    GClassInitFunc class_init, guint instance_size,
                                    GInstanceInitFunc instance_init, GTypeFlags flags) {
  return functions().g_type_register_static_simple(parent_type, type_name, class_size, class_init,
                                                   instance_size, instance_init, flags);
}

SecretCollection* secret_collection_for_alias_sync(SecretService* service, const gchar* alias,
                                                   SecretCollectionFlags flags,
                                                   GCancellable* cancellable, GError** error) {
  return functions().secret_collection_for_alias_sync(service, alias, flags, cancellable, error);
}

gboolean secret_collection_get_locked(SecretCollection* self) {
  return functions().secret_collection_get_locked(self);
}

GQuark secret_error_get_quark(void) {
  return functions().secret_error_get_quark();
}

SecretItem* secret_item_create_sync(SecretCollection* collection, const SecretSchema* schema,
                                    GHashTable* attributes, const gchar* label, SecretValue* value,
                                    SecretItemCreateFlags flags, GCancellable* cancellable,
                                    GError** error) {
  return functions().secret_item_create_sync(collection, schema, attributes, label, value, flags,
                                             cancellable, error);
}

gboolean secret_item_delete_sync(SecretItem* self, GCancellable* cancellable, GError** error) {
  return functions().secret_item_delete_sync(self, cancellable, error);
}

gboolean secret_item_get_locked(SecretItem* self) {
  return functions().secret_item_get_locked(self);
}

SecretValue* secret_item_get_secret(SecretItem* self) {
  return functions().secret_item_get_secret(self);
}

gboolean secret_item_load_secret_sync(SecretItem* self, GCancellable* cancellable, GError** error) {
  return functions().secret_item_load_secret_sync(self, cancellable, error);
}

GType secret_service_get_type(void) {
  return functions().secret_service_get_type();
}

SecretService* secret_service_open_sync(GType service_gtype, const gchar* service_bus_name,
                                        SecretServiceFlags flags, GCancellable* cancellable,
                                        GError** error) {
  return functions().secret_service_open_sync(service_gtype, service_bus_name, flags, cancellable,
                                              error);
}

GList* secret_service_search_sync(SecretService* service, const SecretSchema* schema,
                                  GHashTable* attributes, SecretSearchFlags flags,
                                  GCancellable* cancellable, GError** error) {
  return functions().secret_service_search_sync(service, schema, attributes, flags, cancellable,
                                                error);
}

const gchar* secret_value_get(SecretValue* value, gsize* length) {
  return functions().secret_value_get(value, length);
}

SecretValue* secret_value_new(const gchar* secret, gssize length, const gchar* content_type) {
  return functions().secret_value_new(secret, length, content_type);
}

void secret_value_unref(gpointer value) {
  functions().secret_value_unref(value);
}

void g_task_return_error(GTask* task, GError* error) {
  functions().g_task_return_error(task, error);
}

}  // extern "C"
