#include "shell/runtime/shell.hpp"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "shell/commands/builtin_families.hpp"
#include "shell/menu/default_menu.hpp"
#include "shell/runtime/bridge_host.hpp"
#include "shell/runtime/builtin_events.hpp"
#include "shell/window/window_attributes.hpp"

namespace shell {

namespace {

// How long a command waits for the main thread to answer a window query.
constexpr auto kMainThreadAnswerTimeout = std::chrono::seconds(5);
constexpr unsigned kTaskPoolThreads = 2;

AppIdentity identity_of(const ApplicationContext& context) {
    return AppIdentity{context.package_info.name, context.package_info.version.to_string(),
                       context.settings.identifier};
}

}  // namespace

Shell::Shell(StartupSettings settings, ApplicationContext context, window::BuildKind build)
    : settings_(std::move(settings)),
      context_(std::move(context)),
      build_kind_(build),
      identity_(identity_of(context_)),
      custom_schemes_(std::make_shared<window::CustomSchemeTable>()),
      local_origin_(window::frontend_base(context_.settings.build, build), custom_schemes_),
      // The table the context carries becomes the authority every bridge call is checked
      // against; from here on it is only reached under its lock.
      authority_(std::move(context_.authority)) {}

Shell::~Shell() { channel_port_->close(); }

Result<int> Shell::build_and_run(StartupSettings settings, ApplicationContext context,
                                 const PlatformFactory& make_platform, window::BuildKind build) {
    // Page bodies and images of megabytes come and go. glibc raises its mmap threshold each
    // time such a block is freed, so the next ones come from its heap, where freed memory
    // stays with the process; a fixed threshold keeps every block from 1 MiB on a mapping of
    // its own, given back to the system the moment it is freed.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    // The shell's own steps of the start-up sequence, in order; steps before the loop that
    // fail are returned, and the program treats them as fatal.
    std::unique_ptr<Shell> shell(new Shell(std::move(settings), std::move(context), build));
    if (auto built = shell->build(make_platform); !built) return std::unexpected(built.error());

    // A second start hands over to the running instance and ends here, before any window.
    // (Off the loop's thread run() fails below, so there is nothing to claim.)
    auto& platform = *shell->platform_;
    if (platform.is_main_thread() &&
        platform.claim_single_instance() == platform::InstanceRole::handed_over) {
        return 0;
    }

    // Record the main thread and run the loop on it; when it is ready: windows, then setup.
    auto exit_code = platform.run([&shell_ref = *shell, &platform] {
        if (auto ready = shell_ref.on_ready(); !ready) {
            std::fprintf(stderr, "Failed to setup app: %s\n", ready.error().message.c_str());
            platform.request_exit(101);
        }
    });
    // The loop has ended: clean up (stop the task pool, drop windows) before returning.
    shell->tasks_.reset();
    return exit_code;
}

Result<void> Shell::build(const PlatformFactory& make_platform) {
    // Default menu: no menu was given and the default-menu setting is on.
    if (!settings_.menu && settings_.use_default_menu) {
        menu::MenuIdGenerator ids;
        auto bar = menu::default_menu(
            menu::DefaultMenuInputs{
                .package_name = context_.package_info.name,
                .version = identity_.version,
                .copyright = context_.settings.bundle.copyright,
                .publisher = context_.settings.bundle.publisher,
                .application_name = context_.settings.product_name.value_or(
                    context_.package_info.name),
            },
            ids);
        if (!bar) return std::unexpected(bar.error());
        settings_.menu = std::move(*bar);
    }

    // The native application object and its event loop.
    auto created = make_platform(context_);
    if (!created) return std::unexpected(created.error());
    platform_ = std::move(*created);

    // Menu events become messages on the loop's queue, handled on the main thread in order:
    // a page entry's id goes to the channel that its page gave, a toggled check entry's state
    // into the page's menu. The shell's own items act by themselves and send none.
    platform::MenuEvents menu_events{
        .activated =
            [this](const std::string& item_id) {
                platform_->post([this, item_id] { menus_.channels.deliver(item_id); });
            },
        .check_toggled =
            [this](const std::string& item_id, bool checked) {
                platform_->post([this, item_id, checked] {
                    menus_.main_thread.on_check_toggled(item_id, checked, *platform_);
                });
            },
    };
    menus_.main_thread.events = menu_events;

    // The menu bar, before any window exists.
    if (settings_.menu) {
        if (auto installed = platform_->set_application_menu(*settings_.menu, menu_events);
            !installed) {
            return std::unexpected(installed.error());
        }
        application_menu_ = settings_.menu;
        menus_.main_thread.startup_menu = settings_.menu;
    }

    tasks_ = std::make_unique<TaskPool>(kTaskPoolThreads);
    bridge_ = std::make_unique<BridgeHost>(*this, settings_, context_, build_kind_, local_origin_,
                                           *custom_schemes_, authority_, families_);

    // The built-in command families, in their fixed order, then the channel family; each is
    // initialised as it is registered, then all once more (a no-op after the first time).
    for (auto& family : builtin_families()) {
        if (auto registered = register_family(std::move(family)); !registered) return registered;
    }
    if (auto registered = register_family(channel_family()); !registered) return registered;
    if (settings_.extra_families) {
        for (auto& family : settings_.extra_families()) {
            if (auto registered = register_family(std::move(family)); !registered) return registered;
        }
    }
    for (auto& family : families_) {
        const auto section = context_.settings.plugins.find(family->name());
        if (auto again = family->initialise(
                section == context_.settings.plugins.end() ? nullptr : &section->second);
            !again) {
            return again;
        }
    }
    return {};
}

Result<void> Shell::register_family(std::unique_ptr<CommandFamily> family) {
    const auto section = context_.settings.plugins.find(family->name());
    if (auto initialised = family->initialise(
            section == context_.settings.plugins.end() ? nullptr : &section->second);
        !initialised) {
        return fail("failed to initialise command family " + family->name() + ": " +
                    initialised.error().message);
    }
    families_.push_back(std::move(family));
    return {};
}

Result<void> Shell::on_ready() {
    for (const auto& definition : context_.settings.app.windows) {
        if (!definition.create) continue;
        if (auto created = create_window(definition); !created) return created;
    }
    if (settings_.setup) return settings_.setup(*this);
    return {};
}

Result<void> Shell::check_new_label(const std::string& label) const {
    if (auto valid = window::check_label(label); !valid) return valid;
    std::lock_guard lock(registry_mutex_);
    if (std::ranges::any_of(windows_, [&](const WindowRecord& w) { return w.label == label; }))
        return fail("a window with the label `" + label + "` already exists");
    if (std::ranges::any_of(webviews_, [&](const WebViewRecord& w) { return w.label == label; }))
        return fail("a webview with the label `" + label + "` already exists");
    return {};
}

// Main thread: at start-up for the definitions of the context, and later for the window
// commands. The window and its web view share the definition's label.
Result<void> Shell::create_window(const window::WindowDefinition& definition) {
    if (auto fresh = check_new_label(definition.label); !fresh) return fresh;
    // Before the native window exists: a definition whose address fails makes no window.
    auto address = webview_address(definition);
    if (!address) return std::unexpected(address.error());

    auto attributes = window::window_attributes_from(definition);
    if (definition.parent) {
        const auto parent = find_window(*definition.parent);
        if (!parent) return fail("parent window not found: " + *definition.parent);
        attributes.parent = parent->id;
    }

    const std::string label = definition.label;
    auto events =
        window_events_on_main(events_, label, [this, label] { on_window_destroyed(label); });
    auto window = platform_->create_window(attributes, std::move(events));
    if (!window) return fail("failed to create window: " + window.error().message);
    if (auto attached = attach_webview(label, *window, definition, *address, std::nullopt);
        !attached) {
        // The window goes with the web view it was made for. It was never registered, so its
        // destruction ends nothing.
        platform_->destroy_window(*window);
        return attached;
    }
    {
        std::lock_guard lock(registry_mutex_);
        windows_.push_back(WindowRecord{label, *window});
    }
    // Both exist now, so a listener of either creation hears of both.
    raise_created_on_main(events_, label, label);
    return {};
}

Result<void> Shell::create_webview(const std::string& window_label,
                                   const window::WindowDefinition& definition) {
    if (auto fresh = check_new_label(definition.label); !fresh) return fresh;
    const auto window = find_window(window_label);
    if (!window) return fail("window not found");
    // The definition's place, in logical pixels of the window's content area.
    platform::LogicalRect bounds{{definition.x.value_or(0), definition.y.value_or(0)},
                                 {definition.width, definition.height}};
    auto address = webview_address(definition);
    if (!address) return std::unexpected(address.error());
    if (auto attached = attach_webview(window->label, window->id, definition, *address, bounds);
        !attached)
        return attached;
    const auto created = builtin_event::webview_created(definition.label);
    return events_.emit_event(created.name, created.payload);
}

Result<std::string> Shell::webview_address(const window::WindowDefinition& definition) const {
    return window::resolve_window_address(definition.url, local_origin_.frontend_base());
}

Result<void> Shell::attach_webview(const std::string& window_label, platform::WindowId window,
                                   const window::WindowDefinition& definition,
                                   const std::string& address,
                                   std::optional<platform::LogicalRect> bounds) {
    // The web view's address and origin text are fixed here, before it exists.
    platform::WebViewAttributes webview_attributes;
    window::fill_webview_attributes(definition, webview_attributes);
    webview_attributes.url = address;
    webview_attributes.bounds = bounds;
    const std::string label = definition.label;
    const std::string origin_text = window::window_origin_text(address);
    if (auto prepared =
            bridge_->prepare_webview(label, window_label, origin_text, webview_attributes);
        !prepared) {
        return prepared;
    }
    webview_attributes.decide_navigation = [this, label](const std::string& target) {
        return decide_navigation(label, target);
    };
    webview_attributes.file_drag = file_drag_events_on_main(events_, label);
    auto webview = platform_->create_webview(window, std::move(webview_attributes));
    if (!webview) return fail("failed to create webview: " + webview.error().message);

    std::lock_guard lock(registry_mutex_);
    webviews_.push_back(WebViewRecord{label, window_label, *webview, origin_text});
    return {};
}

Result<void> Shell::close_webview(const std::string& label) {
    const auto webview = find_webview(label);
    if (!webview) return fail("webview not found");
    {
        std::lock_guard lock(registry_mutex_);
        std::erase_if(webviews_, [&](const WebViewRecord& w) { return w.label == label; });
    }
    platform_->close_webview(webview->id);
    return {};
}

Result<void> Shell::reparent_webview(const std::string& label, const std::string& window_label) {
    const auto webview = find_webview(label);
    if (!webview) return fail("webview not found");
    const auto window = find_window(window_label);
    if (!window) return fail("window not found");
    if (auto moved = platform_->reparent_webview(webview->id, window->id); !moved) return moved;
    std::lock_guard lock(registry_mutex_);
    for (auto& record : webviews_) {
        if (record.label == label) record.window_label = window_label;
    }
    return {};
}

std::vector<WebViewRef> Shell::webview_refs() const {
    std::lock_guard lock(registry_mutex_);
    std::vector<WebViewRef> refs;
    for (const auto& webview : webviews_)
        refs.push_back(WebViewRef{webview.label, webview.window_label, webview.id});
    return refs;
}

void Shell::on_window_destroyed(const std::string& label) {
    bool last = false;
    std::vector<std::string> gone_webviews;
    {
        std::lock_guard lock(registry_mutex_);
        // A window that never made it into the registry (its web view failed) ends nothing.
        const auto removed =
            std::erase_if(windows_, [&](const WindowRecord& w) { return w.label == label; });
        for (const auto& webview : webviews_) {
            if (webview.window_label == label) gone_webviews.push_back(webview.label);
        }
        // Their resource tables go with them.
        std::erase_if(webviews_,
                      [&](const WebViewRecord& w) { return w.window_label == label; });
        last = removed > 0 && windows_.empty();
    }
    for (const auto& webview : gone_webviews) events_.forget_webview(webview);
    // The last window is gone: exit without a code of its own, which ends the loop with 0.
    if (last) platform_->request_exit(0);
}

bool Shell::decide_navigation(const std::string& webview_label, const std::string& address) {
    {
        std::lock_guard lock(registry_mutex_);
        const bool registered = std::ranges::any_of(
            webviews_, [&](const WebViewRecord& w) { return w.label == webview_label; });
        if (!registered) return true;
    }
    return std::ranges::all_of(families_, [&](const std::unique_ptr<CommandFamily>& family) {
        return family->allows_navigation(address);
    });
}

std::optional<WindowRef> Shell::find_window(std::string_view label) const {
    std::lock_guard lock(registry_mutex_);
    for (const auto& window : windows_) {
        if (window.label == label) return WindowRef{window.label, window.id};
    }
    return std::nullopt;
}

std::vector<std::string> Shell::window_labels() const {
    std::lock_guard lock(registry_mutex_);
    std::vector<std::string> labels;
    for (const auto& window : windows_) labels.push_back(window.label);
    return labels;
}

std::optional<WebViewRef> Shell::find_webview(std::string_view label) const {
    std::lock_guard lock(registry_mutex_);
    for (const auto& webview : webviews_) {
        if (webview.label == label) return WebViewRef{webview.label, webview.window_label, webview.id};
    }
    return std::nullopt;
}

Result<void> Shell::post_script_to_document(std::string_view webview_label,
                                            platform::DocumentGeneration document,
                                            std::string script) {
    if (!find_webview(webview_label)) return fail("webview not found");
    platform_->post([this, label = std::string(webview_label), document,
                     script = std::move(script)]() mutable {
        if (auto target = find_webview(label))
            platform_->evaluate_script_in_document(target->id, document, std::move(script));
    });
    return {};
}

Result<void> Shell::deliver_script_to_document(std::string_view webview_label,
                                               platform::DocumentGeneration document,
                                               std::string script) {
    if (!platform_->is_main_thread())
        return post_script_to_document(webview_label, document, std::move(script));
    const auto target = find_webview(webview_label);
    if (!target) return fail("webview not found");
    platform_->evaluate_script_in_document(target->id, document, std::move(script));
    return {};
}

std::vector<std::string> Shell::family_names() const {
    std::vector<std::string> names;
    for (const auto& family : families_) names.push_back(family->name());
    return names;
}

void Shell::spawn(std::function<void()> task) {
    if (tasks_) tasks_->spawn(std::move(task));
}

bool Shell::run_on_main(std::function<void()> task) {
    return platform_->post_and_wait(std::move(task), kMainThreadAnswerTimeout);
}

ResourceScope Shell::resources_of(std::string_view webview_label) const {
    std::lock_guard lock(registry_mutex_);
    ResourceScope scope{.webview = nullptr, .window = nullptr, .app = app_resources_};
    const auto webview = std::ranges::find(webviews_, webview_label, &WebViewRecord::label);
    if (webview == webviews_.end()) return scope;
    scope.webview = webview->resources;
    const auto window = std::ranges::find(windows_, webview->window_label, &WindowRecord::label);
    if (window != windows_.end()) scope.window = window->resources;
    return scope;
}

std::optional<Image> Shell::default_window_icon() const {
    const auto& icon = context_.default_window_icon;
    if (!icon) return std::nullopt;
    return Image({icon->pixels.begin(), icon->pixels.end()}, icon->width, icon->height);
}

}  // namespace shell
