#pragma once

// Web views: what one is created from (its scripts, schemes and handlers) and the documents
// it shows.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/error.hpp"
#include "shell/platform/scheme.hpp"
#include "shell/platform/values.hpp"

namespace shell::platform {

using WebViewId = std::uint64_t;

// Names a website data store (cookies, storage, caches) of web views.
using DataStoreId = std::array<std::uint8_t, 16>;

// Finishes an operation that completes later, on the main thread.
using Completion = std::function<void(Result<void>)>;

struct UserScript {
    std::string source;
    bool main_frame_only = true;
    // The script world it runs in: empty for the page's own; any other name is a world of
    // its own, whose globals page code never sees (the document's nodes are shared).
    std::string world;
};

enum class DragKind { enter, over, drop, leave };

struct FileDrag {
    DragKind kind = DragKind::enter;
    std::vector<std::string> paths;  // absolute paths; empty for over and leave
    double x = 0, y = 0;             // physical pixels, relative to the web view
};

// One document of a web view's main frame. The generation counts documents: every committed
// load starts a new one; a same-document navigation (fragment, history.pushState) keeps it and
// only changes the address.

struct PageDocument {
    std::string address;  // empty before the first document commits
    DocumentGeneration generation = 0;
};

struct WebViewAttributes {
    std::string url;  // the resolved address to load
    std::optional<std::string> user_agent;
    std::vector<UserScript> scripts;          // document start, in this order
    std::vector<SchemeAttachment> schemes;    // attached in this order
    bool drag_drop_enabled = true;
    bool incognito = false;
    bool javascript_disabled = false;
    bool devtools = false;
    bool zoom_hotkeys_enabled = false;
    // Takes its window's keyboard focus when made; without it, only a window where no other
    // web view holds the focus gives it the focus.
    bool focus = true;
    std::optional<Rgba> background_color;
    std::optional<std::string> data_directory;
    std::optional<std::string> proxy_url;
    // A data store of its own (used when no data_directory is given).
    std::optional<DataStoreId> data_store_identifier;
    // Where the web view sits in its window's content area; none: it fills the area and
    // follows its size.
    std::optional<LogicalRect> bounds;

    // A text posted to the "ipc" message handler, with the document of the main frame that was
    // committed when it was posted: the address of the load in progress never counts.
    std::function<void(std::string text, PageDocument sender)> script_message;
    // A text longer than this (in UTF-16 code units as the page counts, or in UTF-8 bytes) is
    // dropped unread: script_message never sees it, script_message_dropped is told its length.
    std::size_t max_script_message_bytes = 64 * 1024 * 1024;
    std::function<void(std::size_t length, PageDocument sender)> script_message_dropped;
    // The script world whose scripts see the "ipc" message handler; empty: the page's own,
    // where the page code of every frame, sub-frames included, can post to it.
    std::string message_handler_world;
    // Every navigation of the main frame or a sub-frame: true allows it.
    std::function<bool(const std::string& address)> decide_navigation;
    // Files dragged over the web view (only when drag_drop_enabled).
    std::function<void(const FileDrag&)> file_drag;
};

enum class EditCommand { undo, redo, cut, copy, paste, select_all };

}  // namespace shell::platform
