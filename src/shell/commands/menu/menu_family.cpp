/*
 * Serves the page's menu commands. A call arrives on a task, crosses to the main thread through
 * await_main_thread, and runs there as one plain function on a MenuCall. Most of these functions
 * find a MenuNode in the web view's resource table, read the remaining arguments and check them
 * before they change anything, so a refused call leaves the menu as it was. Changes are made on
 * the shared nodes first, and render_installed is called afterwards. The MenuHub keeps what
 * outlasts a call: handler channels by item id, and the menus in use.
 */
#include "shell/commands/menu/menu_family.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "shell/commands/answers.hpp"
#include "shell/commands/argument_forms.hpp"
#include "shell/commands/arguments.hpp"
#include "shell/commands/channel/channel.hpp"
#include "shell/commands/main_thread_step.hpp"
#include "shell/commands/menu/menu_item_reading.hpp"

namespace shell {

namespace {

using ordered = nlohmann::ordered_json;

// For a known kind that the command does not serve; a name that is no kind at all gets the longer
// message from kind().
constexpr std::string_view kUnexpectedKind = "unexpected menu item kind";

// One command's work, run on the main thread.
struct MenuCall {
    // Must stay declared before `args`, whose initializer reads it: members are initialized in
    // declaration order. The members above `args` are references, so a MenuCall is good only while
    // the handler's call lasts.
    const CommandInvocation& call;
    ShellServices& shell;
    MenuHub& hub;
    const MenuChannelOpener& open_channel;
    ArgumentReader args{call.call.body, call.command};

    MainThreadMenus& menus() const { return hub.main_thread; }
    platform::Platform& platform() const { return shell.platform(); }
    // May be null. node_of reports that as an invalid resource id, while the commands that create
    // resources say "webview not found".
    std::shared_ptr<ResourceRegistry> table() const {
        return shell.resources_of(call.webview_label).webview;
    }

    // The context takes a plain pointer to the table, so the caller keeps the shared pointer from
    // table() in a local variable until the reading is done.
    MenuSpecContext spec_context(std::string_view key, const ResourceRegistry* registry) const {
        return MenuSpecContext{.args = args,
                               .key = key,
                               .table = registry,
                               .ids = menus().ids,
                               .application_name = shell.identity().name,
                               .platform = platform()};
    }

    // The message lists the kinds by hand, so a kind added to kind_from_name has to be added to
    // this text as well.
    Result<MenuEntryKind> kind() const {
        auto name = args.text("kind");
        if (!name) return std::unexpected(name.error());
        if (auto kind = kind_from_name(*name)) return *kind;
        return std::unexpected(args.invalid(
            "kind", "unknown variant `" + *name +
                        "`, expected one of `Menu`, `MenuItem`, `Predefined`, `Submenu`, "
                        "`Check`, `Icon`"));
    }

    // The node "rid" as `kind`: another kind or no such resource is an invalid id.
    Result<std::shared_ptr<MenuNode>> node_of(MenuEntryKind kind) const {
        auto rid = args.whole_u32("rid");
        if (!rid) return std::unexpected(rid.error());
        const auto registry = table();
        if (!registry) return std::unexpected(invalid_resource_id(*rid));
        auto resource = registry->get<MenuResource>(*rid);
        // A failed lookup and a node of another kind get the same answer. Callers may therefore
        // rely on the returned node having exactly the kind they asked for.
        if (!resource || (*resource)->kind != kind) return std::unexpected(invalid_resource_id(*rid));
        return (*resource)->main_thread_node;
    }

    // "rid" and "kind", where the kind must pass `allowed`.
    Result<std::shared_ptr<MenuNode>> node_with_kind(bool (*allowed)(MenuEntryKind)) const {
        // The order decides which error the page sees: a bad "rid" first, then a bad "kind", then
        // a kind the command does not serve, and last an id that does not lead to a node of that
        // kind.
        auto rid = args.whole_u32("rid");
        if (!rid) return std::unexpected(rid.error());
        auto k = kind();
        if (!k) return std::unexpected(k.error());
        if (!allowed(*k)) return fail(std::string(kUnexpectedKind));
        return node_of(*k);
    }

    Result<WindowRef> window() const {
        auto label = args.optional_text("window");
        if (!label) return std::unexpected(label.error());
        // An empty label counts as no label, and both mean the window the call came from.
        const std::string& name = (*label && !(*label)->empty()) ? **label : call.window_label;
        auto found = shell.find_window(name);
        if (!found) return fail("window not found");
        return *found;
    }

    // Opens every channel of the build, then remembers them: a bad value fails before any
    // is remembered.
    Result<void> remember_channels(const MenuBuild& build) const {
        // If the third handler is bad, the two channels opened before it go away with this list
        // and the hub has stored none.
        std::vector<std::pair<std::string, MenuChannel>> opened;
        for (const auto& [id, value] : build.handlers) {
            auto channel = open_channel(value, call, shell);
            // The error names the argument "handler" whichever entry of the build the value
            // belonged to.
            if (!channel) return std::unexpected(args.invalid("handler", channel.error().message));
            opened.emplace_back(id, std::move(*channel));
        }
        for (auto& [id, channel] : opened) hub.channels.remember(id, std::move(channel));
        return {};
    }
};

using MenuCommand = StepResult (*)(MenuCall&);

// The filter for commands that work on a node's `children`; for other kinds node_with_kind answers
// kUnexpectedKind.
bool containers_only(MenuEntryKind kind) { return is_container(kind); }

// Reads, builds, remembers the channels and writes to the table last, so a bad option or handler
// leaves no resource behind.
StepResult create(MenuCall& m) {
    auto kind = m.kind();
    if (!kind) return std::unexpected(kind.error());
    auto options = m.args.optional_value("options");
    if (!options) return std::unexpected(options.error());
    auto handler = m.args.optional_value("handler");
    if (!handler) return std::unexpected(handler.error());
    const auto registry = m.table();
    if (!registry) return fail("webview not found");

    MenuBuild build;
    auto node = read_new_options(m.spec_context("options", registry.get()), *kind, *options, build);
    if (!node) return std::unexpected(node.error());
    // The call's own handler is filed under the new node's id, which is known only after the node
    // has been read.
    if (!handler->is_null()) build.handlers.emplace_back((*node)->id, *handler);
    if (auto remembered = m.remember_channels(build); !remembered)
        return std::unexpected(remembered.error());
    add_to_table(*registry, *node);
    return menu_pair(**node);
}

StepResult create_default(MenuCall& m) {
    const auto registry = m.table();
    if (!registry) return fail("webview not found");
    const AppIdentity& identity = m.shell.identity();
    auto bar = menu::default_menu(menu::DefaultMenuInputs{.package_name = identity.name,
                                                          .version = identity.version,
                                                          .copyright = std::nullopt,
                                                          .publisher = std::nullopt,
                                                          .application_name = identity.name},
                                  m.menus().ids);
    if (!bar) return fail("menu error: " + bar.error().message);
    auto root = nodes_from_bar(*bar);
    add_to_table(*registry, root);
    return menu_pair(*root);
}

// append, prepend and insert: the entries go in at `position` (none: the end).
StepResult add_items(MenuCall& m, std::optional<std::size_t> position) {
    auto container = m.node_with_kind(containers_only);
    if (!container) return std::unexpected(container.error());
    const auto registry = m.table();
    MenuBuild build;
    auto items = m.args.required_value("items");
    if (!items) return std::unexpected(items.error());
    if (auto read = read_item_specs(m.spec_context("items", registry.get()), *items, build); !read)
        return std::unexpected(read.error());
    MenuNode& target = **container;
    // Putting a menu below itself would close a ring of shared pointers, which would never be
    // freed and has no end for a walk down the children. If File holds Recent, adding File to
    // Recent is refused here.
    for (const auto& node : build.nodes) {
        if (contains_or_is(*node, target)) return fail("menu error: a menu cannot contain itself");
    }
    // Counts the whole batch together with what is already there, so the entries go in all
    // together or not at all.
    if (target.children.size() + build.nodes.size() > kMaxMenuChildren)
        return fail("menu error: a menu holds at most " + std::to_string(kMaxMenuChildren) +
                    " entries");
    // The position may equal the number of entries, which means the end: with 3 entries, 3 appends
    // and 4 is refused.
    const std::size_t at = position.value_or(target.children.size());
    if (at > target.children.size())
        return fail("menu error: position " + std::to_string(at) + " is past the end of the menu (" +
                    std::to_string(target.children.size()) + " entries)");
    // The last step whose failure is reported. It comes before the table and the children are
    // touched, so a bad handler changes neither.
    if (auto remembered = m.remember_channels(build); !remembered)
        return std::unexpected(remembered.error());
    for (const auto& node : build.nodes) add_to_table(*registry, node);
    // Inserting the batch as one range keeps its order: prepending A and B to a menu holding C
    // gives A, B, C.
    target.children.insert(target.children.begin() + static_cast<std::ptrdiff_t>(at),
                           build.nodes.begin(), build.nodes.end());
    m.menus().render_installed(m.platform());
    return ordered(nullptr);
}

StepResult append(MenuCall& m) { return add_items(m, std::nullopt); }
// Zero is a real place, the front, unlike the empty position that append passes for the end.
StepResult prepend(MenuCall& m) { return add_items(m, 0); }
StepResult insert(MenuCall& m) {
    auto position = m.args.whole_u32("position");
    if (!position) return std::unexpected(position.error());
    return add_items(m, *position);
}

StepResult remove(MenuCall& m) {
    auto container = m.node_with_kind(containers_only);
    if (!container) return std::unexpected(container.error());
    auto item = m.args.required_value("item");
    if (!item) return std::unexpected(item.error());
    const auto registry = m.table();
    auto entry = read_reference(m.spec_context("item", registry.get()), *item);
    if (!entry) return std::unexpected(entry.error());
    auto& children = (*container)->children;
    // Compares the node pointers, not texts or ids, so a lookalike entry does not match. If the
    // same node is in the menu twice, only the first place is removed.
    const auto found = std::ranges::find(children, *entry);
    if (found == children.end()) return fail("menu error: the item is not in this menu");
    // Only the link from this menu goes; the resource table is not touched here.
    children.erase(found);
    m.menus().render_installed(m.platform());
    return ordered(nullptr);
}

StepResult remove_at(MenuCall& m) {
    auto container = m.node_with_kind(containers_only);
    if (!container) return std::unexpected(container.error());
    auto position = m.args.whole_u32("position");
    if (!position) return std::unexpected(position.error());
    auto& children = (*container)->children;
    // Past the end is answered with null, not with an error as in add_items: with 2 entries,
    // position 2 removes nothing.
    if (*position >= children.size()) return ordered(nullptr);
    // A copy of the shared pointer, not a reference into the vector: it keeps the node alive after
    // the erase, until its triple has been built.
    const auto removed = children[*position];
    children.erase(children.begin() + *position);
    m.menus().render_installed(m.platform());
    return entry_triple(*removed);
}

StepResult items(MenuCall& m) {
    auto container = m.node_with_kind(containers_only);
    if (!container) return std::unexpected(container.error());
    ordered list = ordered::array();
    // Only direct children, in menu order; the entries inside a submenu are not listed.
    for (const auto& child : (*container)->children) list.push_back(entry_triple(*child));
    return list;
}

// The first entry with the id, nearer levels first; shared submenus are searched once.
const MenuNode* find_by_id(const MenuNode& container, const std::string& id) {
    std::set<const MenuNode*> seen{&container};
    std::deque<const MenuNode*> level{&container};
    // The queue makes the search go level by level. With children Edit (holding "copy") and a
    // direct "copy", Edit is queued and the direct entry is returned before Edit is opened. The
    // starting container's own id is not compared.
    while (!level.empty()) {
        const MenuNode* node = level.front();
        level.pop_front();
        for (const auto& child : node->children) {
            if (child->id == id) return child.get();
            if (is_container(child->kind) && seen.insert(child.get()).second)
                level.push_back(child.get());
        }
    }
    return nullptr;
}

StepResult get(MenuCall& m) {
    auto container = m.node_with_kind(containers_only);
    if (!container) return std::unexpected(container.error());
    auto id = m.args.text("id");
    if (!id) return std::unexpected(id.error());
    // `container` still owns the tree, so this plain pointer stays valid while the answer is
    // built.
    const MenuNode* found = find_by_id(**container, *id);
    return found ? entry_triple(*found) : ordered(nullptr);
}

StepResult popup(MenuCall& m) {
    auto container = m.node_with_kind(containers_only);
    if (!container) return std::unexpected(container.error());
    auto window = m.window();
    if (!window) return std::unexpected(window.error());
    auto at_value = m.args.optional_value("at");
    if (!at_value) return std::unexpected(at_value.error());
    // Stays empty when "at" is null, and the platform is then called without a position; any other
    // value must read as one or the call fails.
    std::optional<platform::Position> at;
    if (!at_value->is_null()) {
        auto position = read_position(m.args, "at");
        if (!position) return std::unexpected(position.error());
        at = *position;
    }
    if (auto shown = m.platform().popup_menu(window->id, container_snapshot(**container), at,
                                             m.menus().events);
        !shown)
        return fail("menu error: " + shown.error().message);
    // Recorded only once the menu has been shown. There is one entry for each window, so a later
    // popup on the same window replaces it.
    m.menus().popups[window->id] = *container;
    return ordered(nullptr);
}

StepResult set_as_app_menu(MenuCall& m) {
    auto bar = m.node_of(MenuEntryKind::menu);
    if (!bar) return std::unexpected(bar.error());
    const auto registry = m.table();
    if (!registry) return fail("webview not found");
    // Installing comes first: if the platform refuses, app_menu and startup_menu still describe
    // the menu that was there before.
    if (auto installed =
            m.platform().set_application_menu(bar_snapshot(**bar), m.menus().events);
        !installed)
        return fail("menu error: " + installed.error().message);
    MainThreadMenus& menus = m.menus();
    std::shared_ptr<MenuNode> replaced = std::exchange(menus.app_menu, *bar);
    // Only for the first page menu that follows a startup menu. That call answers with the startup
    // menu's pair, and the next one with the first page menu's pair.
    if (!replaced && menus.startup_menu) {
        // The shell's own menu becomes the page's: a resource of the web view that replaced it,
        // so the page can put it back.
        replaced = nodes_from_bar(*menus.startup_menu);
        // Cleared after its nodes are made, so the startup menu is handed over once and not
        // offered again.
        menus.startup_menu.reset();
        add_to_table(*registry, replaced);
    }
    // Null tells the page that no menu was replaced.
    return replaced ? menu_pair(*replaced) : ordered(nullptr);
}

StepResult set_as_window_menu(MenuCall& m) {
    auto bar = m.node_of(MenuEntryKind::menu);
    if (!bar) return std::unexpected(bar.error());
    auto window = m.window();
    if (!window) return std::unexpected(window.error());
    if (auto installed =
            m.platform().set_window_menu(window->id, bar_snapshot(**bar), m.menus().events);
        !installed)
        return fail("menu error: " + installed.error().message);
    // The lookup creates an empty slot for a window without a menu, so its first menu answers
    // null. It runs after the install, and a refused menu therefore leaves no empty slot.
    std::shared_ptr<MenuNode>& slot = m.menus().window_menus[window->id];
    std::shared_ptr<MenuNode> replaced = std::exchange(slot, *bar);
    return replaced ? menu_pair(*replaced) : ordered(nullptr);
}

StepResult set_as_windows_menu(MenuCall& m) {
    auto submenu = m.node_of(MenuEntryKind::submenu);
    if (!submenu) return std::unexpected(submenu.error());
    MainThreadMenus& menus = m.menus();
    // The old mark is cleared before the new one is set. In the other order, naming the same
    // submenu twice would leave it unmarked. The lock gives null when the earlier submenu is gone,
    // and then there is nothing to clear.
    if (auto previous = menus.windows_menu.lock()) previous->lists_windows = false;
    (*submenu)->lists_windows = true;
    // A weak reference: holding this role does not keep the submenu alive.
    menus.windows_menu = *submenu;
    menus.render_installed(m.platform());
    return ordered(nullptr);
}

StepResult set_as_help_menu(MenuCall& m) {
    // The id is still checked, so one that is not a submenu fails.
    auto submenu = m.node_of(MenuEntryKind::submenu);
    if (!submenu) return std::unexpected(submenu.error());
    // Linux has no system help menu to register with: the submenu is only remembered.
    m.menus().help_menu = *submenu;
    return ordered(nullptr);
}

// Answers from the node that set_text writes, without asking the platform.
StepResult text(MenuCall& m) {
    auto node = m.node_with_kind(has_text);
    if (!node) return std::unexpected(node.error());
    return ordered((*node)->text);
}

StepResult set_text(MenuCall& m) {
    auto node = m.node_with_kind(has_text);
    if (!node) return std::unexpected(node.error());
    auto value = m.args.text("text");
    if (!value) return std::unexpected(value.error());
    // The size counts bytes, not characters, so accented letters and other multi-byte UTF-8 text
    // reach the limit sooner.
    if (value->size() > kMaxMenuText)
        return std::unexpected(m.args.invalid(
            "text", "a menu text is at most " + std::to_string(kMaxMenuText) + " bytes long"));
    (*node)->text = std::move(*value);
    m.menus().render_installed(m.platform());
    return ordered(nullptr);
}

StepResult is_enabled(MenuCall& m) {
    auto node = m.node_with_kind(has_enabled);
    if (!node) return std::unexpected(node.error());
    return ordered((*node)->enabled);
}

StepResult set_enabled(MenuCall& m) {
    auto node = m.node_with_kind(has_enabled);
    if (!node) return std::unexpected(node.error());
    // Read before the node is written, so a missing or wrong flag leaves the old state in place.
    auto value = m.args.flag("enabled");
    if (!value) return std::unexpected(value.error());
    (*node)->enabled = *value;
    // Called whether or not this node belongs to an installed menu; the command does not find that
    // out first.
    m.menus().render_installed(m.platform());
    return ordered(nullptr);
}

StepResult is_checked(MenuCall& m) {
    // The kind is fixed here, so the call needs no "kind" argument, and an entry that is not a
    // check item is answered as an invalid id, not as an unexpected kind.
    auto node = m.node_of(MenuEntryKind::check);
    if (!node) return std::unexpected(node.error());
    return ordered((*node)->checked);
}

StepResult set_checked(MenuCall& m) {
    auto node = m.node_of(MenuEntryKind::check);
    if (!node) return std::unexpected(node.error());
    auto value = m.args.flag("checked");
    if (!value) return std::unexpected(value.error());
    (*node)->checked = *value;
    m.menus().render_installed(m.platform());
    return ordered(nullptr);
}

StepResult set_accelerator(MenuCall& m) {
    auto node = m.node_with_kind(has_accelerator);
    if (!node) return std::unexpected(node.error());
    auto value = m.args.optional_text("accelerator");
    if (!value) return std::unexpected(value.error());
    // Stays empty when no text is given, which removes the shortcut. A text that cannot be read
    // returns before the node is written, so the old shortcut survives.
    std::optional<menu::Shortcut> shortcut;
    if (*value) {
        auto parsed = read_accelerator_text(m.platform(), **value);
        if (!parsed) return std::unexpected(parsed.error());
        shortcut = std::move(*parsed);
    }
    (*node)->shortcut = std::move(shortcut);
    m.menus().render_installed(m.platform());
    return ordered(nullptr);
}

StepResult set_icon(MenuCall& m) {
    // Without captures the lambda converts to the function pointer node_with_kind takes. Unlike
    // set_checked, this command has the call state its "kind".
    auto node = m.node_with_kind([](MenuEntryKind kind) { return kind == MenuEntryKind::icon; });
    if (!node) return std::unexpected(node.error());
    auto value = m.args.optional_value("icon");
    if (!value) return std::unexpected(value.error());
    std::optional<menu::MenuIcon> icon;
    // Null removes the icon. `registry` is a named local so that the table outlives the reading of
    // an icon that refers to it.
    if (!value->is_null()) {
        const auto registry = m.table();
        auto read = read_icon(m.spec_context("icon", registry.get()), *value);
        if (!read) return std::unexpected(read.error());
        icon = std::move(*read);
    }
    (*node)->icon = std::move(icon);
    m.menus().render_installed(m.platform());
    return ordered(nullptr);
}

}  // namespace

MenuChannelOpener streaming_menu_channels() {
    return [](const nlohmann::ordered_json& value, const CommandInvocation& call,
              ShellServices& shell) -> Result<MenuChannel> {
        // This is the free function that opens a channel, not the MenuCall member of the same
        // name. Its error is passed on as it is, and remember_channels adds the argument name.
        auto handle = open_channel(value, call, shell);
        if (!handle) return std::unexpected(handle.error());
        // The channel holds its own copy of the handle, because it is used on later activations,
        // long after this call has been answered.
        return MenuChannel([handle = *handle](const std::string& json_text) {
            // A page that has gone away cannot hear of the activation; nothing else to do.
            (void)handle.send_json(json_text);
        });
    };
}

Result<void> MenuFamily::register_commands(const nlohmann::ordered_json*) {
    // Pairs the names the page calls with plain functions of one shape, so a single handler below
    // can serve the whole list. A new command needs its function and a row here.
    const std::pair<const char*, MenuCommand> commands[] = {
        {"new", create},
        {"create_default", create_default},
        {"append", append},
        {"prepend", prepend},
        {"insert", insert},
        {"remove", remove},
        {"remove_at", remove_at},
        {"items", items},
        {"get", get},
        {"popup", popup},
        {"set_as_app_menu", set_as_app_menu},
        {"set_as_window_menu", set_as_window_menu},
        {"set_as_windows_menu_for_nsapp", set_as_windows_menu},
        {"set_as_help_menu_for_nsapp", set_as_help_menu},
        {"text", text},
        {"set_text", set_text},
        {"is_enabled", is_enabled},
        {"set_enabled", set_enabled},
        {"is_checked", is_checked},
        {"set_checked", set_checked},
        {"set_accelerator", set_accelerator},
        {"set_icon", set_icon},
    };
    for (const auto& named : commands) {
        // A copy, not a structured binding: Clang 14 (the fuzz build) cannot capture those.
        const MenuCommand command = named.second;
        // The opener is captured by reference to the family's member, so the family object must
        // outlive the handlers it registers.
        auto handler = [command, &opener = open_channel_](CommandInvocation call,
                                                          ShellServices& shell) {
            // Looked up on each call and not at registration, so a shell without menus still
            // registers the commands and answers them with a failure.
            MenuHub* hub = shell.menus();
            if (!hub) return answer_failure(call, "menus are not served here");
            // The command calls back before its step returns, so it is finished within the same
            // turn of the main loop.
            answer_step(call, await_main_thread(shell, [&call, &shell, hub, command,
                                                        &opener](StepDone done) {
                MenuCall menu_call{.call = call, .shell = shell, .hub = *hub, .open_channel = opener};
                done(command(menu_call));
            }));
        };
        // Stops at the first name that cannot be added and returns that failure; the names added
        // before it are not taken back here.
        if (auto added = add(named.first, std::move(handler)); !added) return added;
    }
    return {};
}

}  // namespace shell
