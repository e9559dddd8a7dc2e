#pragma once

// Where a toplevel's window frame is, as the user sees it.

#include <gtk/gtk.h>

namespace shell::platform::gtk {

// The frame extents of the mapped toplevel (its native window plus what the window manager
// draws around it), less the invisible shadow margins of client-side decorations: where GTK
// draws its own title bar (every Wayland compositor without server-side decorations, such as
// GNOME's and weston), the native window reaches into the shadow around the frame.
// In logical pixels.
GdkRectangle visible_frame(GtkWindow* window);

}  // namespace shell::platform::gtk
