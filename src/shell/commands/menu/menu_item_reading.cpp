#include "shell/commands/menu/menu_item_reading.hpp"

#include <array>
#include <optional>

#include "shell/commands/image.hpp"
#include "shell/commands/menu/menu_accelerator.hpp"

namespace shell {

namespace {

using json = nlohmann::ordered_json;

constexpr std::uint32_t kMaxIconSide = 256;
constexpr std::size_t kMaxIconName = 128;
constexpr std::size_t kMaxAboutText = 16 * 1024;

constexpr std::array<std::pair<std::string_view, menu::StandardKind>, 17> kPredefined{{
    {"Separator", menu::StandardKind::separator},
    {"Copy", menu::StandardKind::copy},
    {"Cut", menu::StandardKind::cut},
    {"Paste", menu::StandardKind::paste},
    {"SelectAll", menu::StandardKind::select_all},
    {"Undo", menu::StandardKind::undo},
    {"Redo", menu::StandardKind::redo},
    {"Minimize", menu::StandardKind::minimize},
    {"Maximize", menu::StandardKind::maximize},
    {"Fullscreen", menu::StandardKind::full_screen},
    {"Hide", menu::StandardKind::hide},
    {"HideOthers", menu::StandardKind::hide_others},
    {"ShowAll", menu::StandardKind::show_all},
    {"CloseWindow", menu::StandardKind::close_window},
    {"Quit", menu::StandardKind::quit},
    {"About", menu::StandardKind::about},
    {"Services", menu::StandardKind::services},
}};

bool has_member(const json& object, std::string_view name) {
    const auto found = object.find(name);
    return found != object.end() && !found->is_null();
}

// Reads one description or options object into nodes; counts nodes and nesting.
class SpecReader {
public:
    SpecReader(const MenuSpecContext& context, MenuBuild& build) : c_(context), build_(build) {}

    Result<std::shared_ptr<MenuNode>> options(MenuEntryKind kind, const json& object) {
        if (!object.is_null() && !object.is_object())
            return std::unexpected(invalid(invalid_type_message(object, "a map")));
        static const json empty = json::object();
        const json& o = object.is_null() ? empty : object;
        switch (kind) {
            case MenuEntryKind::menu:
                return container(o, MenuEntryKind::menu, 0);
            case MenuEntryKind::submenu:
                return container(o, MenuEntryKind::submenu, 0);
            case MenuEntryKind::predefined:
                if (!has_member(o, "item"))
                    return std::unexpected(invalid("a predefined entry needs \"item\""));
                return predefined(o);
            case MenuEntryKind::check:
                return entry(o, MenuEntryKind::check, false);
            case MenuEntryKind::icon:
                return entry(o, MenuEntryKind::icon, false);
            case MenuEntryKind::menu_item:
                break;
        }
        return entry(o, MenuEntryKind::menu_item, false);
    }

    Result<void> specs(const json& items, std::size_t depth,
                       std::vector<std::shared_ptr<MenuNode>>& into) {
        if (!items.is_array()) return std::unexpected(invalid(invalid_type_message(items, "a sequence")));
        if (items.size() > kMaxMenuChildren)
            return std::unexpected(invalid("a menu holds at most " +
                                           std::to_string(kMaxMenuChildren) + " entries"));
        for (const json& description : items) {
            auto node = one_item(description, depth);
            if (!node) return std::unexpected(node.error());
            into.push_back(std::move(*node));
        }
        return {};
    }

    Result<std::shared_ptr<MenuNode>> reference(const json& value) {
        if (!value.is_array() || value.size() != 2 || !value[0].is_number_unsigned() ||
            value[0].get<std::uint64_t>() > 0xffffffffu || !value[1].is_string())
            return std::unexpected(invalid("a menu item reference is [resource id, kind]"));
        const auto rid = static_cast<ResourceId>(value[0].get<std::uint64_t>());
        const auto kind = kind_from_name(value[1].get<std::string>());
        if (!kind) return std::unexpected(invalid("unknown menu item kind"));
        if (*kind == MenuEntryKind::menu) return fail("unexpected menu item kind");
        if (!c_.table) return std::unexpected(invalid_resource_id(rid));
        auto resource = c_.table->get<MenuResource>(rid);
        if (!resource || (*resource)->kind != *kind)
            return std::unexpected(invalid_resource_id(rid));
        return (*resource)->main_thread_node;
    }

    Result<menu::MenuIcon> icon(const json& value) {
        if (value.is_string()) {
            const auto& name = value.get_ref<const std::string&>();
            const bool plain = !name.empty() && name.size() <= kMaxIconName &&
                               name.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                      "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") ==
                                   std::string::npos;
            if (!plain)
                return std::unexpected(invalid("an icon name has 1 to 128 letters, digits, \".\", "
                                               "\"-\" or \"_\""));
            return menu::MenuIcon{name};
        }
        if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 0xffffffffu)
            return std::unexpected(
                invalid("an icon is the resource id of an image or the name of a theme icon"));
        const auto rid = static_cast<ResourceId>(value.get<std::uint64_t>());
        if (!c_.table) return std::unexpected(invalid_resource_id(rid));
        auto image = c_.table->get<Image>(rid);
        if (!image) return std::unexpected(image.error());
        const Image& pixels = **image;
        if (pixels.width == 0 || pixels.height == 0 || pixels.width > kMaxIconSide ||
            pixels.height > kMaxIconSide ||
            pixels.rgba.size() != std::size_t{pixels.width} * pixels.height * 4)
            return fail("menu error: an icon image is 1 to 256 pixels wide and high, with 4 bytes "
                        "per pixel");
        return menu::MenuIcon{menu::IconPixels{pixels.rgba, pixels.width, pixels.height}};
    }

private:
    Error invalid(std::string_view detail) const { return c_.args.invalid(c_.key, detail); }

    Result<void> count_node() {
        if (++nodes_ > kMaxMenuNodesPerCall)
            return std::unexpected(invalid("one call makes at most " +
                                           std::to_string(kMaxMenuNodesPerCall) + " menu entries"));
        return {};
    }

    Result<std::optional<std::string>> text(const json& o, std::string_view name) const {
        const auto found = o.find(name);
        if (found == o.end() || found->is_null()) return std::optional<std::string>{};
        if (!found->is_string())
            return std::unexpected(invalid("\"" + std::string(name) + "\": " +
                                           invalid_type_message(*found, "a string")));
        const auto& value = found->get_ref<const std::string&>();
        if (value.size() > kMaxMenuText)
            return std::unexpected(invalid("\"" + std::string(name) + "\" is longer than " +
                                           std::to_string(kMaxMenuText) + " bytes"));
        return std::optional<std::string>{value};
    }

    Result<std::optional<bool>> flag(const json& o, std::string_view name) const {
        const auto found = o.find(name);
        if (found == o.end() || found->is_null()) return std::optional<bool>{};
        if (!found->is_boolean())
            return std::unexpected(invalid("\"" + std::string(name) + "\": " +
                                           invalid_type_message(*found, "a boolean")));
        return std::optional<bool>{found->get<bool>()};
    }

    // The members every page-made node may have: id (or a generated one), text, enabled.
    Result<std::shared_ptr<MenuNode>> basic(const json& o, MenuEntryKind kind) {
        if (auto counted = count_node(); !counted) return std::unexpected(counted.error());
        auto node = std::make_shared<MenuNode>();
        node->kind = kind;
        auto id = text(o, "id");
        if (!id) return std::unexpected(id.error());
        node->id = *id ? std::move(**id) : c_.ids.next();
        auto title = text(o, "text");
        if (!title) return std::unexpected(title.error());
        node->text = title->value_or("");
        auto enabled = flag(o, "enabled");
        if (!enabled) return std::unexpected(enabled.error());
        node->enabled = enabled->value_or(true);
        return node;
    }

    Result<std::shared_ptr<MenuNode>> entry(const json& o, MenuEntryKind kind, bool described) {
        auto node = basic(o, kind);
        if (!node) return node;
        auto accelerator = text(o, "accelerator");
        if (!accelerator) return std::unexpected(accelerator.error());
        if (*accelerator) {
            auto shortcut = read_accelerator_text(c_.platform, **accelerator);
            if (!shortcut) return std::unexpected(shortcut.error());
            (*node)->shortcut = std::move(*shortcut);
        }
        if (kind == MenuEntryKind::check) {
            auto checked = flag(o, "checked");
            if (!checked) return std::unexpected(checked.error());
            (*node)->checked = checked->value_or(false);
        }
        if (kind == MenuEntryKind::icon && has_member(o, "icon")) {
            auto image = icon(o.at("icon"));
            if (!image) return std::unexpected(image.error());
            (*node)->icon = std::move(*image);
        }
        if (described && has_member(o, "handler"))
            build_.handlers.emplace_back((*node)->id, o.at("handler"));
        return node;
    }

    Result<std::shared_ptr<MenuNode>> container(const json& o, MenuEntryKind kind,
                                                std::size_t depth) {
        auto node = basic(o, kind);
        if (!node) return node;
        if (kind == MenuEntryKind::menu) (*node)->text.clear();
        if (kind == MenuEntryKind::submenu && has_member(o, "icon")) {
            auto image = icon(o.at("icon"));
            if (!image) return std::unexpected(image.error());
            (*node)->icon = std::move(*image);
        }
        if (has_member(o, "items")) {
            if (auto read = specs(o.at("items"), depth + 1, (*node)->children); !read)
                return std::unexpected(read.error());
        }
        return node;
    }

    Result<std::shared_ptr<MenuNode>> predefined(const json& o) {
        if (auto counted = count_node(); !counted) return std::unexpected(counted.error());
        const json& item = o.at("item");
        std::optional<menu::StandardKind> kind;
        std::optional<menu::AboutMetadata> about;
        if (item.is_string()) {
            for (const auto& [name, k] : kPredefined)
                if (name == item.get_ref<const std::string&>()) kind = k;
        } else if (item.is_object() && item.size() == 1 && item.contains("About")) {
            kind = menu::StandardKind::about;
            if (!item.at("About").is_null()) {
                auto metadata = about_metadata(item.at("About"));
                if (!metadata) return std::unexpected(metadata.error());
                about = std::move(*metadata);
            }
        }
        if (!kind) return std::unexpected(invalid("unknown predefined menu item"));
        auto node = std::make_shared<MenuNode>();
        node->kind = MenuEntryKind::predefined;
        node->standard = menu::standard_item(*kind, c_.ids.next(), c_.application_name);
        node->standard.about = std::move(about);
        node->id = node->standard.id;
        auto title = text(o, "text");
        if (!title) return std::unexpected(title.error());
        node->text = *title ? std::move(**title) : menu::display_title(node->standard.title);
        return node;
    }

    Result<menu::AboutMetadata> about_metadata(const json& o) const {
        if (!o.is_object())
            return std::unexpected(invalid("about metadata: " + invalid_type_message(o, "a map")));
        menu::AboutMetadata about;
        const std::pair<std::string_view, std::optional<std::string>*> texts[] = {
            {"name", &about.name},           {"version", &about.version},
            {"shortVersion", &about.short_version}, {"comments", &about.comments},
            {"copyright", &about.copyright}, {"license", &about.license},
            {"website", &about.website},     {"websiteLabel", &about.website_label},
            {"credits", &about.credits},
        };
        for (const auto& [name, field] : texts) {
            const auto found = o.find(name);
            if (found == o.end() || found->is_null()) continue;
            if (!found->is_string() || found->get_ref<const std::string&>().size() > kMaxAboutText)
                return std::unexpected(invalid("about metadata \"" + std::string(name) +
                                               "\" must be a text of at most 16384 bytes"));
            *field = found->get<std::string>();
        }
        if (has_member(o, "authors")) {
            const json& authors = o.at("authors");
            if (!authors.is_array() || authors.size() > 256)
                return std::unexpected(invalid("about metadata \"authors\" must be a list of texts"));
            about.authors.emplace();
            for (const json& author : authors) {
                if (!author.is_string() || author.get_ref<const std::string&>().size() > kMaxMenuText)
                    return std::unexpected(
                        invalid("about metadata \"authors\" must be a list of texts"));
                about.authors->push_back(author.get<std::string>());
            }
        }
        // "icon": the About dialog shows the application's own icon on Linux.
        return about;
    }

    Result<std::shared_ptr<MenuNode>> one_item(const json& description, std::size_t depth) {
        if (description.is_array()) return reference(description);
        if (!description.is_object())
            return std::unexpected(
                invalid("a menu item is a [resource id, kind] reference or a description object"));
        if (depth > kMaxMenuNesting)
            return std::unexpected(invalid("menu items may be nested at most " +
                                           std::to_string(kMaxMenuNesting) + " levels deep"));
        if (has_member(description, "item")) return predefined(description);
        if (has_member(description, "checked")) return entry(description, MenuEntryKind::check, true);
        if (has_member(description, "icon") && !has_member(description, "items"))
            return entry(description, MenuEntryKind::icon, true);
        if (has_member(description, "items")) return container(description, MenuEntryKind::submenu, depth);
        if (has_member(description, "text")) return entry(description, MenuEntryKind::menu_item, true);
        return std::unexpected(invalid("a menu item description needs \"item\" or \"text\""));
    }

    const MenuSpecContext& c_;
    MenuBuild& build_;
    std::size_t nodes_ = 0;
};

}  // namespace

Result<menu::Shortcut> read_accelerator_text(platform::Platform& platform, std::string_view text) {
    auto shortcut = parse_accelerator(text);
    if (!shortcut) return fail("menu error: " + shortcut.error().message);
    if (auto bindable = platform.check_shortcut(*shortcut); !bindable)
        return fail("menu error: " + bindable.error().message);
    return shortcut;
}

Result<std::shared_ptr<MenuNode>> read_new_options(const MenuSpecContext& context,
                                                   MenuEntryKind kind, const json& options,
                                                   MenuBuild& build) {
    SpecReader reader(context, build);
    auto node = reader.options(kind, options);
    if (node) build.nodes.push_back(*node);
    return node;
}

Result<void> read_item_specs(const MenuSpecContext& context, const json& items, MenuBuild& build) {
    SpecReader reader(context, build);
    return reader.specs(items, 0, build.nodes);
}

Result<menu::MenuIcon> read_icon(const MenuSpecContext& context, const json& value) {
    MenuBuild unused;
    return SpecReader(context, unused).icon(value);
}

Result<std::shared_ptr<MenuNode>> read_reference(const MenuSpecContext& context,
                                                 const json& value) {
    MenuBuild unused;
    return SpecReader(context, unused).reference(value);
}

}  // namespace shell
