#include "shell/commands/menu/menu_objects.hpp"

#include <array>
#include <set>
#include <vector>
#include <utility>

namespace shell {

namespace {

constexpr std::array<std::pair<MenuEntryKind, std::string_view>, 6> kKindNames{{
    {MenuEntryKind::menu, "Menu"},
    {MenuEntryKind::menu_item, "MenuItem"},
    {MenuEntryKind::predefined, "Predefined"},
    {MenuEntryKind::submenu, "Submenu"},
    {MenuEntryKind::check, "Check"},
    {MenuEntryKind::icon, "Icon"},
}};

menu::PageItem page_item(const MenuNode& node, menu::PageItem::Kind kind) {
    return menu::PageItem{.id = node.id,
                          .kind = kind,
                          .title = node.text,
                          .enabled = node.enabled,
                          .checked = node.checked,
                          .shortcut = node.shortcut,
                          .icon = node.icon};
}

std::shared_ptr<MenuNode> node_from_entry(const menu::MenuEntry& entry) {
    auto node = std::make_shared<MenuNode>();
    if (const auto* item = std::get_if<menu::StandardItem>(&entry)) {
        node->kind = MenuEntryKind::predefined;
        node->id = item->id;
        node->text = menu::display_title(item->title);
        node->enabled = item->enabled;
        node->standard = *item;
    } else if (const auto* submenu = std::get_if<menu::Submenu>(&entry)) {
        node->kind = MenuEntryKind::submenu;
        node->id = submenu->id;
        node->text = submenu->title;
        node->enabled = submenu->enabled;
        node->icon = submenu->icon;
        for (const auto& child : submenu->items) node->children.push_back(node_from_entry(child));
    } else {
        const auto& page = std::get<menu::PageItem>(entry);
        node->kind = page.kind == menu::PageItem::Kind::check  ? MenuEntryKind::check
                     : page.kind == menu::PageItem::Kind::icon ? MenuEntryKind::icon
                                                               : MenuEntryKind::menu_item;
        node->id = page.id;
        node->text = page.title;
        node->enabled = page.enabled;
        node->checked = page.checked;
        node->shortcut = page.shortcut;
        node->icon = page.icon;
    }
    return node;
}

}  // namespace

std::string_view kind_name(MenuEntryKind kind) {
    for (const auto& [k, name] : kKindNames)
        if (k == kind) return name;
    return "MenuItem";
}

std::optional<MenuEntryKind> kind_from_name(std::string_view name) {
    for (const auto& [k, known] : kKindNames)
        if (known == name) return k;
    return std::nullopt;
}

bool is_container(MenuEntryKind kind) {
    return kind == MenuEntryKind::menu || kind == MenuEntryKind::submenu;
}
bool has_text(MenuEntryKind kind) { return kind != MenuEntryKind::menu; }
bool has_enabled(MenuEntryKind kind) {
    return kind != MenuEntryKind::menu && kind != MenuEntryKind::predefined;
}
bool has_accelerator(MenuEntryKind kind) {
    return kind == MenuEntryKind::menu_item || kind == MenuEntryKind::check ||
           kind == MenuEntryKind::icon;
}

nlohmann::ordered_json menu_pair(const MenuNode& node) {
    return nlohmann::ordered_json::array({node.rid, node.id});
}

nlohmann::ordered_json entry_triple(const MenuNode& node) {
    return nlohmann::ordered_json::array({node.rid, node.id, kind_name(node.kind)});
}

bool contains_or_is(const MenuNode& candidate, const MenuNode& container) {
    // Entries are shared, so the graph may reach a node along many paths: visit each once.
    std::set<const MenuNode*> seen;
    std::vector<const MenuNode*> pending{&candidate};
    while (!pending.empty()) {
        const MenuNode* node = pending.back();
        pending.pop_back();
        if (node == &container) return true;
        if (!seen.insert(node).second) continue;
        for (const auto& child : node->children) pending.push_back(child.get());
    }
    return false;
}

namespace {

// What one snapshot may still show. Shared entries let a small graph stand for a huge tree
// (a submenu holding another twice, forty levels down); past these bounds the platform gets
// empty submenus instead.
struct SnapshotBudget {
    std::size_t entries_left = kMaxShownEntries;
};

menu::MenuEntry entry_snapshot(const MenuNode& node, std::size_t depth, SnapshotBudget& budget);

menu::Submenu container_snapshot(const MenuNode& node, std::size_t depth, SnapshotBudget& budget) {
    menu::Submenu submenu{.id = node.id,
                          .title = node.text,
                          .enabled = node.enabled,
                          .items = {},
                          .icon = node.icon};
    if (depth >= kMaxShownDepth) return submenu;
    for (const auto& child : node.children) {
        if (budget.entries_left == 0) break;
        --budget.entries_left;
        submenu.items.push_back(entry_snapshot(*child, depth + 1, budget));
    }
    return submenu;
}

menu::MenuEntry entry_snapshot(const MenuNode& node, std::size_t depth, SnapshotBudget& budget) {
    switch (node.kind) {
        case MenuEntryKind::predefined: {
            menu::StandardItem item = node.standard;
            item.id = node.id;
            // The usual title keeps its mnemonic; a text of the page's shows as written.
            if (node.text != menu::display_title(node.standard.title)) {
                item.title.clear();
                for (char c : node.text) {
                    item.title += c;
                    if (c == '&') item.title += '&';
                }
            }
            return item;
        }
        case MenuEntryKind::menu:
        case MenuEntryKind::submenu:
            return container_snapshot(node, depth, budget);
        case MenuEntryKind::check:
            return page_item(node, menu::PageItem::Kind::check);
        case MenuEntryKind::icon:
            return page_item(node, menu::PageItem::Kind::icon);
        case MenuEntryKind::menu_item:
            break;
    }
    return page_item(node, menu::PageItem::Kind::plain);
}

}  // namespace

menu::Submenu container_snapshot(const MenuNode& node) {
    SnapshotBudget budget;
    return container_snapshot(node, 0, budget);
}

menu::MenuBar bar_snapshot(const MenuNode& node) {
    SnapshotBudget budget;
    menu::MenuBar bar{.id = node.id, .submenus = {}, .windows_menu_id = {}};
    for (const auto& child : node.children) {
        if (!is_container(child->kind) || budget.entries_left == 0) continue;
        --budget.entries_left;
        bar.submenus.push_back(container_snapshot(*child, 1, budget));
        if (child->lists_windows && bar.windows_menu_id.empty()) bar.windows_menu_id = child->id;
    }
    return bar;
}

void add_to_table(ResourceRegistry& table, const std::shared_ptr<MenuNode>& node) {
    if (node->in_table) return;
    node->rid = table.add(std::make_shared<const MenuResource>(node));
    node->in_table = true;
    for (const auto& child : node->children) add_to_table(table, child);
}

std::shared_ptr<MenuNode> nodes_from_bar(const menu::MenuBar& bar) {
    auto root = std::make_shared<MenuNode>();
    root->kind = MenuEntryKind::menu;
    root->id = bar.id;
    for (const auto& submenu : bar.submenus) {
        root->children.push_back(node_from_entry(submenu));
        root->children.back()->lists_windows = submenu.id == bar.windows_menu_id;
    }
    return root;
}

}  // namespace shell
