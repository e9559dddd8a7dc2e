// One instance per user session: the application registers its identifier on the session bus
// through GApplication; a second start finds it there, asks it to activate (which brings its
// windows forward) and ends. Windows stay plain GtkWindows: the GApplication only carries the
// name on the bus and the "activate" message.

#include <cstdio>
#include <cstdlib>

#include "shell/platform/gtk/gtk_backend.hpp"

namespace shell::platform::gtk {

namespace {

void on_activate(GApplication*, gpointer self) {
    call_guarded("activate", [&] {
        auto* backend = static_cast<GtkBackend*>(self);
        // The window the user used last, else the first one.
        WindowRecord* window = backend->active_window();
        if (!window) window = backend->first_window();
        if (window) gtk_window_present(window->window.get());
    });
}

}  // namespace

InstanceRole GtkBackend::claim_single_instance_impl() {
    // Without a session bus address GLib would try to start a bus of its own through X11;
    // a session that has no bus runs every start on its own instead.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address == nullptr || *address == '\0') return InstanceRole::primary;
    // A start for a WebDriver session is that session's own: handing it to a running instance
    // would leave the driver without its browser. It also takes no name that a later
    // ordinary start should find.
    if (options_.automation) return InstanceRole::primary;

    instance_ = GObjectPtr<GApplication>::adopt(
        g_application_new(options_.application_id.c_str(), G_APPLICATION_DEFAULT_FLAGS));
    GError* raw_error = nullptr;
    if (!g_application_register(instance_.get(), nullptr, &raw_error)) {
        // A bus that refuses the name: run as before, alone.
        std::fprintf(stderr, "shell: running without single-instance support: %s\n",
                     raw_error ? raw_error->message : "registration failed");
        g_clear_error(&raw_error);
        instance_.reset();
        return InstanceRole::primary;
    }
    if (g_application_get_is_remote(instance_.get())) {
        g_application_activate(instance_.get());
        // The message is queued on the bus connection; send it before this process ends.
        if (GDBusConnection* bus = g_application_get_dbus_connection(instance_.get()))
            g_dbus_connection_flush_sync(bus, nullptr, nullptr);
        return InstanceRole::handed_over;
    }
    g_signal_connect(instance_.get(), "activate", G_CALLBACK(on_activate), this);
    return InstanceRole::primary;
}

}  // namespace shell::platform::gtk
