/*
 * Turns JSON into a WindowDefinition through a table that pairs each key with a reader and the
 * member it fills. A value first has its keys matched against the table, then the readers run in
 * table order, and the first failure ends the work as an error in a Result. Text takes one step
 * more: a parser callback watches for repeated keys, and its finding is looked at after parsing
 * and before decoding. Readers nest, so a colour inside window effects goes through the same
 * reader as a top-level colour, with the field name growing on the way down. The public functions
 * also turn exceptions from the JSON library into errors.
 */
#include "shell/window/window_definition_json.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace shell::window {

namespace {

using json = nlohmann::ordered_json;

// Field names in errors: a top-level key as given, or a dotted path for nested members.
std::string member_path(std::string_view parent, std::string_view key) {
    std::string path(parent);
    path += '.';
    path += key;
    return path;
}

std::string backticked(std::string_view name) {
    std::string text = "`";
    text += name;
    text += '`';
    return text;
}

// Returning std::unexpected rather than a Result lets every reader return this directly, whatever
// its own value type. For a string given as the width, the message reads: invalid type for field
// `width`: expected a number, found string.
std::unexpected<Error> type_error(std::string_view field, std::string_view expected,
                                  const json& value) {
    return fail("invalid type for field " + backticked(field) + ": expected " + std::string(expected) +
                ", found " + value.type_name());
}

std::unexpected<Error> value_error(std::string_view field, std::string_view detail) {
    return fail("invalid value for field " + backticked(field) + ": " + std::string(detail));
}

// Value readers: each checks the JSON kind and names `field` when it refuses.

Result<bool> read_flag(const json& value, std::string_view field) {
    // There is no coercion: 0, 1 and the string "true" are refused along with null.
    if (!value.is_boolean()) return type_error(field, "a boolean", value);
    return value.get<bool>();
}

// Takes whole numbers as well as floats, so 800 reads as 800.0. No range is checked here, so
// negative numbers pass too.
Result<double> read_number(const json& value, std::string_view field) {
    if (!value.is_number()) return type_error(field, "a number", value);
    return value.get<double>();
}

Result<std::string> read_text(const json& value, std::string_view field) {
    if (!value.is_string()) return type_error(field, "a string", value);
    return value.get<std::string>();
}

// A whole number in [0, max]; a float, even an integral one, is refused.
Result<std::uint64_t> read_unsigned(const json& value, std::string_view field, std::uint64_t max,
                                    std::string_view what) {
    // A wrong kind is a type error, while a number outside the range is a value error that quotes
    // the number. For a byte, "7" fails here and -1 fails at the next test.
    if (!value.is_number()) return type_error(field, what, value);
    // The parser stores whole numbers without a minus sign as unsigned, which is what this test
    // relies on. It must come before the get: a negative number converted to uint64_t would wrap
    // to a huge value.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > max) {
        return value_error(field, "expected " + std::string(what) + ", found " + value.dump());
    }
    return value.get<std::uint64_t>();
}

// The limit of 255 makes the narrowing cast lossless. 256 is refused with its value in the message
// instead of wrapping to 0.
Result<std::uint8_t> read_byte(const json& value, std::string_view field) {
    auto number = read_unsigned(value, field, 255, "a whole number from 0 to 255");
    if (!number) return std::unexpected(std::move(number.error()));
    return static_cast<std::uint8_t>(*number);
}

Result<std::uint32_t> read_u32(const json& value, std::string_view field) {
    // The limit is the largest value the result type holds, so the cast below cannot drop bits.
    auto number = read_unsigned(value, field, std::numeric_limits<std::uint32_t>::max(),
                                "an unsigned 32-bit whole number");
    if (!number) return std::unexpected(std::move(number.error()));
    return static_cast<std::uint32_t>(*number);
}

// null reads as absent; anything else goes to Reader.
template <auto Reader>
auto read_nullable(const json& value, std::string_view field)
    -> Result<std::optional<typename decltype(Reader(value, field))::value_type>> {
    // The null test comes first because the readers passed in refuse null themselves. An error
    // from Reader goes on unchanged, so it does not mention that null would also have been
    // accepted.
    if (value.is_null()) return std::nullopt;
    auto read = Reader(value, field);
    if (!read) return std::unexpected(std::move(read.error()));
    return std::optional(std::move(*read));
}

// One row of a name table for read_choice. The name is a view, so it must outlive the table; the
// tables here use string literals.
template <class T>
struct Choice {
    std::string_view name;
    T value;
};

// One of a fixed set of names, matched exactly.
template <class T, std::size_t N>
Result<T> read_choice(const json& value, std::string_view field,
                      const std::array<Choice<T>, N>& choices) {
    if (!value.is_string()) return type_error(field, "a string", value);
    // get_ref borrows the string without copying it, and throws if the value is of another kind,
    // so the kind test above has to come first.
    const auto& text = value.get_ref<const std::string&>();
    for (const auto& choice : choices) {
        if (choice.name == text) return choice.value;
    }
    // The names are listed in table order. For "Suspend" with a capital, the detail reads:
    // expected one of `disabled`, `suspend`, `throttle`, found `Suspend`.
    std::string expected = "expected one of ";
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) expected += ", ";
        expected += backticked(choices[i].name);
    }
    return value_error(field, expected + ", found " + backticked(text));
}

// Nested objects accept only their own members.
Result<void> require_object(const json& value, std::string_view field,
                            std::span<const std::string_view> members, std::string_view what) {
    // This settles the kind and refuses unknown members, but does not notice absent ones. Callers
    // look up each required member afterwards with find_member and report it through missing.
    if (!value.is_object()) return type_error(field, what, value);
    for (const auto& [key, member] : value.items()) {
        bool known = false;
        for (auto name : members) known = known || name == key;
        if (!known) return fail("unknown field " + backticked(member_path(field, key)));
    }
    return {};
}

// A required member of a checked object.
const json* find_member(const json& object, std::string_view key) {
    // The result points into the object and is valid only while that object lives unchanged. A
    // member that is present but null gives a pointer to a null value, not nullptr, so callers can
    // tell null from absent.
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::unexpected<Error> missing(std::string_view field, std::string_view key) {
    return fail("missing field " + backticked(member_path(field, key)));
}

Result<std::string> read_label(const json& value, std::string_view field) {
    auto text = read_text(value, field);
    if (!text) return text;
    // The error from check_label is passed on as it stands, without the field name being added.
    if (auto checked = check_label(*text); !checked) return std::unexpected(checked.error());
    return text;
}

Result<WebviewUrl> read_webview_url(const json& value, std::string_view field) {
    // Only the kind is checked here. What the string may contain is decided by
    // classify_webview_url, whose error is returned unchanged.
    if (!value.is_string()) return type_error(field, "a string", value);
    return classify_webview_url(value.get_ref<const std::string&>());
}

Result<Theme> read_theme(const json& value, std::string_view field) {
    if (!value.is_string()) return type_error(field, "a string", value);
    return theme_from_text(value.get_ref<const std::string&>());
}

Result<TitleBarStyle> read_title_bar_style(const json& value, std::string_view field) {
    if (!value.is_string()) return type_error(field, "a string", value);
    return title_bar_style_from_text(value.get_ref<const std::string&>());
}

Result<PreventOverflow> read_prevent_overflow(const json& value, std::string_view field) {
    // The boolean form is taken before the object check, so that check sees only other kinds, and
    // its message can name both accepted forms.
    if (value.is_boolean()) return PreventOverflow(value.get<bool>());
    static constexpr std::array<std::string_view, 2> kMembers = {"width", "height"};
    if (auto object = require_object(value, field, kMembers, "a boolean or an object"); !object) {
        return std::unexpected(object.error());
    }
    PreventOverflowMargin margin;
    // Each key is paired with the address of the number it fills, so both go through the same
    // steps. Neither has a default: {"width": 10} under preventOverflow fails with missing field
    // `preventOverflow.height`. If both are absent, width is reported because it comes first.
    for (auto [key, target] :
         {std::pair{kMembers[0], &margin.width}, std::pair{kMembers[1], &margin.height}}) {
        const json* member = find_member(value, key);
        if (!member) return missing(field, key);
        auto read = read_u32(*member, member_path(field, key));
        if (!read) return std::unexpected(std::move(read.error()));
        *target = *read;
    }
    return PreventOverflow(margin);
}

Result<LogicalPosition> read_position(const json& value, std::string_view field) {
    static constexpr std::array<std::string_view, 2> kMembers = {"x", "y"};
    if (auto object = require_object(value, field, kMembers, "an object"); !object) {
        return std::unexpected(object.error());
    }
    LogicalPosition position;
    // Both coordinates are required, and x is looked at before y. They may be negative or
    // fractional, since read_number sets no range.
    for (auto [key, target] :
         {std::pair{kMembers[0], &position.x}, std::pair{kMembers[1], &position.y}}) {
        const json* member = find_member(value, key);
        if (!member) return missing(field, key);
        auto read = read_number(*member, member_path(field, key));
        if (!read) return std::unexpected(std::move(read.error()));
        *target = *read;
    }
    return position;
}

// Three spellings lead to the same four bytes: a string handed to parse_hex_color, a list, or an
// object with named parts. An error from parse_hex_color is returned without the field name.
Result<Color> read_color(const json& value, std::string_view field) {
    if (value.is_string()) return parse_hex_color(value.get_ref<const std::string&>());
    // Alpha starts at 255, so a list of three is opaque: [10, 20, 30] becomes 10, 20, 30, 255. A
    // fourth entry overwrites it.
    std::array<std::uint8_t, 4> parts = {0, 0, 0, 255};
    if (value.is_array()) {
        // The length must be settled before the loop, which writes one slot of parts per entry; a
        // fifth entry would write past the end of the array.
        if (value.size() != 3 && value.size() != 4) {
            return value_error(
                field, "expected a list of 3 or 4 numbers, found " + std::to_string(value.size()));
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            // The index becomes part of the field name, so a bad third entry is reported as
            // `backgroundColor[2]`.
            auto part = read_byte(value[i], std::string(field) + "[" + std::to_string(i) + "]");
            if (!part) return std::unexpected(std::move(part.error()));
            parts[i] = *part;
        }
    } else if (value.is_object()) {
        static constexpr std::array<std::string_view, 4> kMembers = {"red", "green", "blue",
                                                                     "alpha"};
        if (auto object = require_object(value, field, kMembers, "an object"); !object) {
            return std::unexpected(object.error());
        }
        // All four members are required here: unlike the list and string forms, the object
        // form has no short spelling that leaves alpha out.
        for (std::size_t i = 0; i < kMembers.size(); ++i) {
            // The order of kMembers matches the order of parts, so index 0 is red in both.
            // Reordering one without the other would swap channels silently.
            const json* member = find_member(value, kMembers[i]);
            if (!member) return missing(field, kMembers[i]);
            auto part = read_byte(*member, member_path(field, kMembers[i]));
            if (!part) return std::unexpected(std::move(part.error()));
            parts[i] = *part;
        }
    } else {
        return type_error(field, "a colour (a string, a list or an object)", value);
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

Result<Url> read_absolute_url(const json& value, std::string_view field) {
    if (!value.is_string()) return type_error(field, "a string", value);
    auto url = Url::parse(value.get_ref<const std::string&>());
    // The parser's message has no field name, so it is wrapped here to show which setting held the
    // bad URL.
    if (!url) return value_error(field, "not an absolute URL: " + url.error().message);
    return url;
}

Result<std::filesystem::path> read_path(const json& value, std::string_view field) {
    auto text = read_text(value, field);
    if (!text) return std::unexpected(std::move(text.error()));
    // The text is only stored as a path; nothing is looked up on disk, so a directory that does
    // not exist is accepted at this stage.
    return std::filesystem::path(std::move(*text));
}

Result<DataStoreIdentifier> read_data_store_identifier(const json& value, std::string_view field) {
    if (!value.is_array()) return type_error(field, "a list of 16 bytes", value);
    // The exact length is checked first because indexing a const JSON array past its end is
    // undefined behaviour. A list of 15 is refused, not padded with zeros.
    if (value.size() != 16) {
        return value_error(field,
                           "expected exactly 16 bytes, found " + std::to_string(value.size()));
    }
    DataStoreIdentifier identifier{};
    for (std::size_t i = 0; i < identifier.size(); ++i) {
        auto byte = read_byte(value[i], std::string(field) + "[" + std::to_string(i) + "]");
        if (!byte) return std::unexpected(std::move(byte.error()));
        identifier[i] = *byte;
    }
    return identifier;
}

Result<BackgroundThrottling> read_background_throttling(const json& value, std::string_view field) {
    static constexpr std::array<Choice<BackgroundThrottling>, 3> kChoices = {{
        {"disabled", BackgroundThrottling::disabled},
        {"suspend", BackgroundThrottling::suspend},
        {"throttle", BackgroundThrottling::throttle},
    }};
    // The value type and the number of names are deduced from the array, so adding a choice means
    // changing only the table and its size.
    return read_choice(value, field, kChoices);
}

Result<ScrollBarStyle> read_scroll_bar_style(const json& value, std::string_view field) {
    static constexpr std::array<Choice<ScrollBarStyle>, 2> kChoices = {{
        {"default", ScrollBarStyle::default_},
        {"fluentOverlay", ScrollBarStyle::fluent_overlay},
    }};
    return read_choice(value, field, kChoices);
}

Result<EffectState> read_effect_state(const json& value, std::string_view field) {
    static constexpr std::array<Choice<EffectState>, 3> kChoices = {{
        {"followsWindowActiveState", EffectState::follows_window_active_state},
        {"active", EffectState::active},
        {"inactive", EffectState::inactive},
    }};
    return read_choice(value, field, kChoices);
}

Result<WindowEffects> read_window_effects(const json& value, std::string_view field) {
    static constexpr std::array<std::string_view, 4> kMembers = {"effects", "state", "radius",
                                                                 "color"};
    if (auto object = require_object(value, field, kMembers, "an object"); !object) {
        return std::unexpected(object.error());
    }
    WindowEffects effects;
    const json* list = find_member(value, "effects");
    // The list itself is required and may not be null, but an empty list is accepted and adds no
    // effects.
    if (!list) return missing(field, "effects");
    const std::string list_field = member_path(field, "effects");
    if (!list->is_array()) return type_error(list_field, "a list of effect names", *list);
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& name = (*list)[i];
        // The entry's own position goes into the name, so an unknown second effect is reported at
        // `windowEffects.effects[1]`.
        const std::string name_field = list_field + "[" + std::to_string(i) + "]";
        if (!name.is_string()) return type_error(name_field, "a string", name);
        auto effect = effect_from_name(name.get_ref<const std::string&>());
        if (!effect) {
            return value_error(name_field,
                               "unknown effect " + backticked(name.get_ref<const std::string&>()));
        }
        // Effects are appended in the order given, and a name listed twice is added twice.
        effects.effects.push_back(*effect);
    }
    // The other members may be left out or null.
    if (const json* state = find_member(value, "state")) {
        // An absent member skips this block and keeps what WindowEffects starts with, while an
        // explicit null assigns an empty optional.
        auto read = read_nullable<read_effect_state>(*state, member_path(field, "state"));
        if (!read) return std::unexpected(std::move(read.error()));
        effects.state = *read;
    }
    if (const json* radius = find_member(value, "radius")) {
        auto read = read_nullable<read_number>(*radius, member_path(field, "radius"));
        if (!read) return std::unexpected(std::move(read.error()));
        effects.radius = *read;
    }
    if (const json* color = find_member(value, "color")) {
        // The path is passed down to the colour reader, so a bad first entry in a colour list is
        // named `windowEffects.color[0]`.
        auto read = read_nullable<read_color>(*color, member_path(field, "color"));
        if (!read) return std::unexpected(std::move(read.error()));
        effects.color = *read;
    }
    return effects;
}

// The field table: key, aliases, and how the value is stored.

using FieldDecoder = Result<void> (*)(WindowDefinition&, const json&, std::string_view);

// The member and the reader are template arguments, so each pair becomes a plain function with the
// same signature. That is what lets a constexpr table hold decoders for members of different
// types.
template <auto Member, auto Reader>
Result<void> decode_into(WindowDefinition& definition, const json& value, std::string_view key) {
    auto read = Reader(value, key);
    // Returning before the assignment leaves the member untouched when the value is refused.
    if (!read) return std::unexpected(std::move(read.error()));
    definition.*Member = std::move(*read);
    return {};
}

// One row of the table. The key is the main spelling, used when a duplicate is reported; the
// aliases are other accepted spellings of the same field.
struct Field {
    std::string_view key;
    std::array<std::string_view, 2> aliases;  // empty entries unused
    FieldDecoder decode;

    // Unused alias slots are empty views, so without the empty() tests an empty JSON key would
    // match the first field that has a free slot.
    bool answers_to(std::string_view name) const {
        return name == key || (!aliases[0].empty() && name == aliases[0]) ||
               (!aliases[1].empty() && name == aliases[1]);
    }
};

using D = WindowDefinition;

// Rows are decoded in this order, so it decides which of several bad values is reported. A row
// whose reader is not wrapped in read_nullable refuses null. Keep the size equal to the number of
// rows: too small fails to compile, but too large leaves a blank row with a null decode pointer.
constexpr std::array<Field, 57> kFields = {{
    {"label", {}, decode_into<&D::label, read_label>},
    {"create", {}, decode_into<&D::create, read_flag>},
    {"url", {}, decode_into<&D::url, read_webview_url>},
    {"userAgent", {"user-agent"}, decode_into<&D::user_agent, read_nullable<read_text>>},
    {"dragDropEnabled", {"drag-drop-enabled"}, decode_into<&D::drag_drop_enabled, read_flag>},
    {"center", {}, decode_into<&D::center, read_flag>},
    {"x", {}, decode_into<&D::x, read_nullable<read_number>>},
    {"y", {}, decode_into<&D::y, read_nullable<read_number>>},
    {"width", {}, decode_into<&D::width, read_number>},
    {"height", {}, decode_into<&D::height, read_number>},
    {"minWidth", {"min-width"}, decode_into<&D::min_width, read_nullable<read_number>>},
    {"minHeight", {"min-height"}, decode_into<&D::min_height, read_nullable<read_number>>},
    {"maxWidth", {"max-width"}, decode_into<&D::max_width, read_nullable<read_number>>},
    {"maxHeight", {"max-height"}, decode_into<&D::max_height, read_nullable<read_number>>},
    {"preventOverflow",
     {"prevent-overflow"},
     decode_into<&D::prevent_overflow, read_nullable<read_prevent_overflow>>},
    {"resizable", {}, decode_into<&D::resizable, read_flag>},
    {"maximizable", {}, decode_into<&D::maximizable, read_flag>},
    {"minimizable", {}, decode_into<&D::minimizable, read_flag>},
    {"closable", {}, decode_into<&D::closable, read_flag>},
    {"title", {}, decode_into<&D::title, read_text>},
    {"fullscreen", {}, decode_into<&D::fullscreen, read_flag>},
    {"focus", {}, decode_into<&D::focus, read_flag>},
    {"focusable", {}, decode_into<&D::focusable, read_flag>},
    {"transparent", {}, decode_into<&D::transparent, read_flag>},
    {"maximized", {}, decode_into<&D::maximized, read_flag>},
    {"visible", {}, decode_into<&D::visible, read_flag>},
    {"decorations", {}, decode_into<&D::decorations, read_flag>},
    {"alwaysOnBottom", {"always-on-bottom"}, decode_into<&D::always_on_bottom, read_flag>},
    {"alwaysOnTop", {"always-on-top"}, decode_into<&D::always_on_top, read_flag>},
    {"visibleOnAllWorkspaces",
     {"visible-on-all-workspaces"},
     decode_into<&D::visible_on_all_workspaces, read_flag>},
    {"contentProtected", {"content-protected"}, decode_into<&D::content_protected, read_flag>},
    {"skipTaskbar", {"skip-taskbar"}, decode_into<&D::skip_taskbar, read_flag>},
    {"windowClassname", {}, decode_into<&D::window_classname, read_nullable<read_text>>},
    {"theme", {}, decode_into<&D::theme, read_nullable<read_theme>>},
    {"titleBarStyle", {"title-bar-style"}, decode_into<&D::title_bar_style, read_title_bar_style>},
    {"trafficLightPosition",
     {"traffic-light-position"},
     decode_into<&D::traffic_light_position, read_nullable<read_position>>},
    {"hiddenTitle", {"hidden-title"}, decode_into<&D::hidden_title, read_flag>},
    {"acceptFirstMouse", {"accept-first-mouse"}, decode_into<&D::accept_first_mouse, read_flag>},
    {"tabbingIdentifier",
     {"tabbing-identifier"},
     decode_into<&D::tabbing_identifier, read_nullable<read_text>>},
    {"additionalBrowserArgs",
     {"additional-browser-args"},
     decode_into<&D::additional_browser_args, read_nullable<read_text>>},
    {"shadow", {}, decode_into<&D::shadow, read_flag>},
    {"windowEffects",
     {"window-effects"},
     decode_into<&D::window_effects, read_nullable<read_window_effects>>},
    {"incognito", {}, decode_into<&D::incognito, read_flag>},
    {"parent", {}, decode_into<&D::parent, read_nullable<read_text>>},
    {"proxyUrl", {"proxy-url"}, decode_into<&D::proxy_url, read_nullable<read_absolute_url>>},
    {"zoomHotkeysEnabled",
     {"zoom-hotkeys-enabled"},
     decode_into<&D::zoom_hotkeys_enabled, read_flag>},
    {"browserExtensionsEnabled",
     {"browser-extensions-enabled"},
     decode_into<&D::browser_extensions_enabled, read_flag>},
    {"useHttpsScheme", {"use-https-scheme"}, decode_into<&D::use_https_scheme, read_flag>},
    {"devtools", {}, decode_into<&D::devtools, read_nullable<read_flag>>},
    {"backgroundColor",
     {"background-color"},
     decode_into<&D::background_color, read_nullable<read_color>>},
    {"backgroundThrottling",
     {"background-throttling"},
     decode_into<&D::background_throttling, read_nullable<read_background_throttling>>},
    {"javascriptDisabled",
     {"javascript-disabled"},
     decode_into<&D::javascript_disabled, read_flag>},
    {"allowLinkPreview", {"allow-link-preview"}, decode_into<&D::allow_link_preview, read_flag>},
    {"disableInputAccessoryView",
     {"disable-input-accessory-view", "disable_input_accessory_view"},
     decode_into<&D::disable_input_accessory_view, read_flag>},
    {"dataDirectory",
     {"data-directory"},
     decode_into<&D::data_directory, read_nullable<read_path>>},
    {"dataStoreIdentifier",
     {"data-store-identifier"},
     decode_into<&D::data_store_identifier, read_nullable<read_data_store_identifier>>},
    {"scrollBarStyle",
     {"scroll-bar-style"},
     decode_into<&D::scroll_bar_style, read_scroll_bar_style>},
}};

// Main keys and aliases give the same row, which is how two spellings of one field are recognised
// as the same. The pointer refers to the static table and stays valid.
const Field* find_field(std::string_view name) {
    for (const auto& field : kFields) {
        if (field.answers_to(name)) return &field;
    }
    return nullptr;
}

Result<WindowDefinition> decode_definition(const json& value) {
    if (!value.is_object()) {
        return fail(std::string("invalid type: expected a window definition object, found ") +
                    value.type_name());
    }
    // Every key is checked before any value, so a misspelt or repeated key is what gets
    // reported, whatever else is wrong.
    std::array<const std::string*, kFields.size()> given_as{};
    // Both arrays run parallel to kFields and start as null, meaning not given. They hold pointers
    // into value, so nothing is copied, and value must outlive the decoding below.
    std::array<const json*, kFields.size()> given_value{};
    for (auto it = value.begin(); it != value.end(); ++it) {
        const Field* field = find_field(it.key());
        if (!field) return fail("unknown field " + backticked(it.key()));
        // The row's distance from the start of the table is its index. "minWidth" and "min-width"
        // both give 10, so the second one finds the slot taken and is reported as duplicate field
        // `minWidth`.
        const auto index = static_cast<std::size_t>(field - kFields.data());
        if (given_as[index]) return fail("duplicate field " + backticked(field->key));
        // The spelling actually used is kept, so a later error about the value names the key as it
        // was written, such as `min-width`.
        given_as[index] = &it.key();
        given_value[index] = &it.value();
    }
    WindowDefinition definition;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        // A field that was not given is left as WindowDefinition initialises it. This holds for
        // the label too, so no top-level key is mandatory here.
        if (!given_value[i]) continue;
        if (auto decoded = kFields[i].decode(definition, *given_value[i], *given_as[i]); !decoded) {
            return std::unexpected(std::move(decoded.error()));
        }
    }
    return definition;
}

// Finds the first key repeated within one object while the text is parsed; nlohmann::ordered_json
// keeps only one of them in the parsed value.
class RepeatedKeyFinder {
public:
    // The parser calls this as it reads. The frames mirror the objects and arrays currently open,
    // the innermost last, so a key is compared only with keys of its own object.
    bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                // child_path must be worked out before the push, while the last frame is still the
                // parent. Arrays get a frame as well, so that each end event removes the frame its
                // start event added.
                frames_.push_back(
                    Frame{event == json::parse_event_t::object_start, child_path(), {}, {}});
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                if (!frames_.empty()) frames_.pop_back();
                break;
            case json::parse_event_t::key:
                if (!frames_.empty() && parsed.is_string()) note_key(parsed.get<std::string>());
                break;
            case json::parse_event_t::value:
                break;
        }
        // Returning false would make the parser discard the element, so every event is let through
        // and the parsed value is unaffected by this check.
        return true;
    }

    // The error for the first repeated key, if any.
    std::optional<Error> error() const { return error_; }

private:
    struct Frame {
        bool is_object = false;
        std::string path;  // dotted path of this value; empty for the top level
        std::string last_key;
        std::set<std::string, std::less<>> keys;
    };

    std::string child_path() const {
        if (frames_.empty()) return {};
        const Frame& parent = frames_.back();
        // Array elements take the array's own path without an index, so objects within one list
        // share the same path in messages.
        if (!parent.is_object) return parent.path;
        // The parent's latest key names the value now opening. For an object under "color" inside
        // "windowEffects", the first level gives `windowEffects` and the next
        // `windowEffects.color`.
        return parent.path.empty() ? parent.last_key : member_path(parent.path, parent.last_key);
    }

    void note_key(std::string key) {
        Frame& frame = frames_.back();
        // This is set for a repeated key too, because the value that follows still needs its path.
        frame.last_key = key;
        // The insert runs first, so the key is recorded even once an error is held. The first
        // repeat found is kept, and later ones do not replace it.
        if (frame.keys.insert(key).second || error_) return;
        // One open frame means the key belongs to the outermost object. Only identical spellings
        // are caught here; a key given together with its alias is left to decode_definition.
        if (frames_.size() == 1) {
            // At the top level the key is a field of the definition.
            const Field* field = find_field(key);
            error_ = field ? Error("duplicate field " + backticked(field->key))
                           : Error("unknown field " + backticked(key));
        } else {
            // Nested members have no aliases, so the key is reported as written, for example
            // `windowEffects.color.red`.
            error_ = Error("duplicate field " + backticked(member_path(frame.path, key)));
        }
    }

    std::vector<Frame> frames_;
    std::optional<Error> error_;
};

}  // namespace

// Refusals come back as errors in the Result; the catch adds exceptions thrown by the JSON
// library, so callers have one way of failing to handle for those. Other exceptions, such as
// running out of memory, still pass through.
Result<WindowDefinition> window_definition_from_json(const json& value) {
    try {
        return decode_definition(value);
    } catch (const json::exception& e) {
        return fail(std::string("invalid window definition: ") + e.what());
    }
}

Result<WindowDefinition> window_definition_from_json_text(std::string_view text) {
    try {
        RepeatedKeyFinder finder;
        // The parser keeps its callback by value. Without std::ref it would fill a copy, and
        // finder would report no repeats. Malformed text throws here, so a syntax error is
        // reported ahead of any repeated key.
        json value = json::parse(text.begin(), text.end(), std::ref(finder));
        // This has to come before decoding, since the parsed value no longer shows the repeat. A
        // repeated key is therefore reported even when an unknown key stands earlier in the text.
        if (auto repeated = finder.error()) return std::unexpected(std::move(*repeated));
        return decode_definition(value);
    } catch (const json::exception& e) {
        return fail(std::string("invalid JSON: ") + e.what());
    }
}

// Accepts the same three forms as backgroundColor, except that null is refused. The caller's field
// name is the start of any list index or member path in the errors.
Result<Color> color_from_json(const json& value, std::string_view field) {
    try {
        return read_color(value, field);
    } catch (const json::exception& e) {
        return fail(std::string("invalid colour: ") + e.what());
    }
}

Result<WindowEffects> window_effects_from_json(const json& value, std::string_view field) {
    try {
        // Null is refused here too, because the reader is called without read_nullable around it.
        return read_window_effects(value, field);
    } catch (const json::exception& e) {
        return fail(std::string("invalid window effects: ") + e.what());
    }
}

}  // namespace shell::window
