/*
 * Translates a window definition into the platform's window and web view records. The window
 * record is built from scratch, while the web view record belongs to the caller and has only some
 * of its fields overwritten. Most values are copied as they are; the position pair, title-bar
 * style, developer tools flag, data directory and proxy address need a decision or a conversion.
 * Focus and background colour go into both records.
 */
#include "shell/window/window_attributes.hpp"

namespace shell::window {

platform::TitleBarProperties title_bar_properties(TitleBarStyle style) {
    // There is no default label, so compilers can warn when a style is added without a case. The
    // visible style leaves the switch and shares the final return with values outside the
    // enumeration.
    switch (style) {
        case TitleBarStyle::transparent:
            return {true, false};
        case TitleBarStyle::overlay:
            return {true, true};
        case TitleBarStyle::visible:
            break;
    }
    return {false, true};
}

// Overflow prevention, traffic light position, window effects and parent are not carried over, so
// a caller that needs them must read the definition itself. A new field reaches the platform
// record only once a copy is added here.
platform::WindowAttributes window_attributes_from(const WindowDefinition& definition) {
    platform::WindowAttributes attributes;
    attributes.title = definition.title;
    attributes.width = definition.width;
    attributes.height = definition.height;
    attributes.min_width = definition.min_width;
    attributes.min_height = definition.min_height;
    attributes.max_width = definition.max_width;
    attributes.max_height = definition.max_height;
    // A position needs both coordinates; one alone is ignored.
    if (definition.x && definition.y) {
        // With x = 100 and no y, both keep the values the platform record starts with.
        attributes.x = definition.x;
        attributes.y = definition.y;
    }
    attributes.center = definition.center;
    attributes.resizable = definition.resizable;
    attributes.maximizable = definition.maximizable;
    attributes.minimizable = definition.minimizable;
    attributes.closable = definition.closable;
    attributes.fullscreen = definition.fullscreen;
    attributes.maximized = definition.maximized;
    attributes.focus = definition.focus;
    attributes.focusable = definition.focusable;
    attributes.visible = definition.visible;
    attributes.decorations = definition.decorations;
    attributes.transparent = definition.transparent;
    attributes.always_on_top = definition.always_on_top;
    attributes.always_on_bottom = definition.always_on_bottom;
    attributes.visible_on_all_workspaces = definition.visible_on_all_workspaces;
    attributes.content_protected = definition.content_protected;
    attributes.skip_taskbar = definition.skip_taskbar;
    attributes.shadow = definition.shadow;
    attributes.theme = definition.theme;
    // One style decides two attributes, so they are taken together from the mapping above and stay
    // consistent.
    const platform::TitleBarProperties title_bar = title_bar_properties(definition.title_bar_style);
    attributes.title_bar_transparent = title_bar.transparent;
    attributes.full_size_content_view = title_bar.full_size_content_view;
    attributes.hidden_title = definition.hidden_title;
    attributes.background_color = definition.background_color;
    return attributes;
}

void fill_webview_attributes(const WindowDefinition& definition,
                             platform::WebViewAttributes& attributes) {
    attributes.user_agent = definition.user_agent;
    attributes.drag_drop_enabled = definition.drag_drop_enabled;
    attributes.incognito = definition.incognito;
    attributes.javascript_disabled = definition.javascript_disabled;
    // A definition that does not mention developer tools gets them switched off.
    attributes.devtools = definition.devtools.value_or(false);
    attributes.zoom_hotkeys_enabled = definition.zoom_hotkeys_enabled;
    attributes.focus = definition.focus;
    attributes.background_color = definition.background_color;
    // The caller's record may already hold a directory, so it is cleared first; otherwise a
    // definition without one would inherit the old value. The proxy address below follows the same
    // pattern.
    attributes.data_directory.reset();
    if (definition.data_directory) attributes.data_directory = definition.data_directory->string();
    attributes.data_store_identifier = definition.data_store_identifier;
    attributes.proxy_url.reset();
    if (definition.proxy_url) attributes.proxy_url = definition.proxy_url->href();
}

}  // namespace shell::window
