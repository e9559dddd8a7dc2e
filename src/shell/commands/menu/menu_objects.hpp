#pragma once

// The menus a page builds: a menu (bar), submenus and entries, each a resource of the calling
// web view with a resource id and an id text. Entries may sit in several containers at once.
//
// Thread rule: a MenuNode is read and changed on the main thread only. A MenuResource may be
// looked up on any thread (its kind and node pointer never change), but its node is touched
// only inside a main-thread step. The platform never sees nodes: it renders snapshots.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/base/error.hpp"
#include "shell/commands/resource_registry.hpp"
#include "shell/menu/menu_model.hpp"

namespace shell {

enum class MenuEntryKind { menu, menu_item, predefined, submenu, check, icon };

// "Menu", "MenuItem", "Predefined", "Submenu", "Check", "Icon".
std::string_view kind_name(MenuEntryKind kind);
std::optional<MenuEntryKind> kind_from_name(std::string_view name);

// Bounds on what a page may build.
inline constexpr std::size_t kMaxMenuText = 1024;       // bytes of a text or an id
inline constexpr std::size_t kMaxMenuChildren = 1000;   // entries of one container
inline constexpr std::size_t kMaxMenuNesting = 8;       // levels of nested descriptions
inline constexpr std::size_t kMaxMenuNodesPerCall = 4000;
// What the platform is shown of one menu at most; deeper or further entries are left out.
inline constexpr std::size_t kMaxShownDepth = 16;
inline constexpr std::size_t kMaxShownEntries = 10000;

struct MenuNode {
    MenuEntryKind kind = MenuEntryKind::menu_item;
    std::string id;
    ResourceId rid = 0;  // set when the node is put into its table
    bool in_table = false;
    std::string text;
    bool enabled = true;
    bool checked = false;                     // check entries
    std::optional<menu::Shortcut> shortcut;   // entries with an accelerator
    std::optional<menu::MenuIcon> icon;       // icon entries and submenus
    menu::StandardItem standard;              // predefined entries: kind, shortcut, about
    std::vector<std::shared_ptr<MenuNode>> children;  // menus and submenus
    bool lists_windows = false;  // a submenu below whose items the open windows are listed
};

// The resource that the page names by rid.
struct MenuResource final : Resource {
    explicit MenuResource(std::shared_ptr<MenuNode> node)
        : kind(node->kind), main_thread_node(std::move(node)) {}
    const MenuEntryKind kind;
    // Main thread only (see above).
    const std::shared_ptr<MenuNode> main_thread_node;
};

bool is_container(MenuEntryKind kind);
bool has_text(MenuEntryKind kind);         // every kind but menus; predefined included
bool has_enabled(MenuEntryKind kind);      // submenus and every entry but predefined ones
bool has_accelerator(MenuEntryKind kind);  // plain, check and icon entries

// [rid, id] and [rid, id, kind].
nlohmann::ordered_json menu_pair(const MenuNode& node);
nlohmann::ordered_json entry_triple(const MenuNode& node);

// Whether `candidate` is `container` or holds it at any depth: adding it would make a loop.
bool contains_or_is(const MenuNode& candidate, const MenuNode& container);

// Snapshots for the platform. A menu used as a bar shows its submenus: the top of a menu bar
// holds menus only.
menu::Submenu container_snapshot(const MenuNode& node);
menu::MenuBar bar_snapshot(const MenuNode& node);

// Puts `node` and every node below it that has no table yet into `table` (a node that has
// one already has its whole subtree there).
void add_to_table(ResourceRegistry& table, const std::shared_ptr<MenuNode>& node);

// The nodes of a menu bar model, for the shell's own menu when the page takes it over.
std::shared_ptr<MenuNode> nodes_from_bar(const menu::MenuBar& bar);

}  // namespace shell
