#pragma once

// Reading what a page describes for the menu commands: the "options" of new and the
// `MenuItemSpec` arrays of "items" (a reference [rid, kind] to an existing entry, or a
// description object). Everything is read and checked into fresh nodes first; nothing that
// exists changes here, so a failure leaves every menu as it was.
//
// A description is taken, in this order, as a predefined entry (it has "item"), a check entry
// ("checked"), an icon entry ("icon"), a submenu ("items") or a plain entry ("text"). A
// description with the member that marks a form must be valid in that form: a malformed one
// fails the call rather than quietly becoming an entry of a later form.
//
// Main thread only: references reach existing nodes.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/base/error.hpp"
#include "shell/commands/arguments.hpp"
#include "shell/commands/menu/menu_objects.hpp"
#include "shell/menu/default_menu.hpp"
#include "shell/platform/platform.hpp"

namespace shell {

// What one command builds before anything changes.
struct MenuBuild {
    std::vector<std::shared_ptr<MenuNode>> nodes;  // the entries, in the page's order
    // Channel values ("handler") to remember, by entry id, once the build is taken.
    std::vector<std::pair<std::string, nlohmann::ordered_json>> handlers;
};

struct MenuSpecContext {
    const ArgumentReader& args;
    std::string_view key;            // the argument being read ("options" or "items")
    const ResourceRegistry* table;   // the calling web view's; null when it is gone
    menu::MenuIdGenerator& ids;      // ids for entries that the page gives none
    std::string_view application_name;  // for the titles of predefined entries
    platform::Platform& platform;    // asked whether it can bind a shortcut
};

// An accelerator text as a shortcut the platform can bind; fails with "menu error: {reason}".
Result<menu::Shortcut> read_accelerator_text(platform::Platform& platform, std::string_view text);

// The node that new makes of `options` (an object, or null for none).
Result<std::shared_ptr<MenuNode>> read_new_options(const MenuSpecContext& context,
                                                   MenuEntryKind kind,
                                                   const nlohmann::ordered_json& options,
                                                   MenuBuild& build);

// The entries of an "items" array, appended to build.nodes.
Result<void> read_item_specs(const MenuSpecContext& context, const nlohmann::ordered_json& items,
                             MenuBuild& build);

// An "icon" value: a whole number names an image of the web view's table, a text an icon of
// the desktop's theme.
Result<menu::MenuIcon> read_icon(const MenuSpecContext& context, const nlohmann::ordered_json& value);

// A [rid, kind] reference: the node, checked against the kind.
Result<std::shared_ptr<MenuNode>> read_reference(const MenuSpecContext& context,
                                                 const nlohmann::ordered_json& value);

}  // namespace shell
