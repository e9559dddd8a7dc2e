/*
 * Checks and parses the text values of a window definition; no function here keeps state. Bad
 * input is handled in three ways: labels and colours return an error, an unknown effect name
 * returns nothing, and theme, title-bar style and address texts fall back to light, visible and an
 * application path. Theme and style names ignore ASCII case, whereas effect names must match
 * exactly.
 */
#include "shell/window/window_definition.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

#include "shell/base/unicode_class.hpp"

namespace shell::window {

namespace {

// Independent of the locale, and bytes of multi-byte UTF-8 characters pass through unchanged.
char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Returns -1 for a character that is no hexadecimal digit, which the colour parser tests for.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Indexed by the numeric value of the effect, so the names must stand in the order of the
// platform's enumeration.
constexpr std::array<std::string_view, 27> kEffectNames = {
    "appearanceBased",
    "light",
    "dark",
    "mediumLight",
    "ultraDark",
    "titlebar",
    "selection",
    "menu",
    "popover",
    "sidebar",
    "headerView",
    "sheet",
    "windowBackground",
    "hudWindow",
    "fullScreenUI",
    "tooltip",
    "contentBackground",
    "underWindowBackground",
    "underPageBackground",
    "mica",
    "micaDark",
    "micaLight",
    "tabbed",
    "tabbedDark",
    "tabbedLight",
    "blur",
    "acrylic",
};
// Compares the count only and relies on acrylic being the last enumerator. Two swapped names would
// still compile, so check the order by hand when adding an effect.
static_assert(static_cast<std::size_t>(Effect::acrylic) + 1 == kEffectNames.size());

}  // namespace

bool is_valid_label(std::string_view label) { return is_name_text(label); }

Result<void> check_label(std::string_view label) {
    if (!is_valid_label(label)) return fail(std::string(kInvalidLabelMessage));
    return {};
}

WebviewUrl classify_webview_url(std::string_view text) {
    auto parsed = Url::parse(text);
    // Failure to parse is not an error here: "index.html" is no absolute URL and becomes an
    // application path.
    if (!parsed) return AppPath{std::string(text)};
    if (parsed->scheme() == "http" || parsed->scheme() == "https") {
        return ExternalUrl{std::move(*parsed)};
    }
    return CustomProtocolUrl{std::move(*parsed)};
}

Result<Color> parse_hex_color(std::string_view text) {
    std::string_view digits = trim_blanks(text);
    // Only one "#" is dropped, so "##fff" leaves four characters and fails the length check.
    if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
    // Checking the length first keeps every index into the eight-element array below in range.
    if (digits.size() != 3 && digits.size() != 6 && digits.size() != 8) {
        return fail(std::string(kInvalidHexColorLengthMessage));
    }
    std::array<int, 8> values{};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        values[i] = hex_value(digits[i]);
        if (values[i] < 0) {
            // The message quotes the text as given, with its blanks and "#".
            return fail("Invalid hex color `" + std::string(text) +
                        "`: it must contain only hexadecimal digits");
        }
    }
    auto byte = [](int high, int low) { return static_cast<std::uint8_t>(high * 16 + low); };
    Color color;
    if (digits.size() == 3) {
        // In the short form each digit stands for a doubled one: "#f80" gives 255, 136 and 0.
        color.red = byte(values[0], values[0]);
        color.green = byte(values[1], values[1]);
        color.blue = byte(values[2], values[2]);
        color.alpha = 255;
    } else {
        color.red = byte(values[0], values[1]);
        color.green = byte(values[2], values[3]);
        color.blue = byte(values[4], values[5]);
        // Eight digits carry their own alpha, so "#ff000080" gives 8 * 16 + 0 = 128; six digits
        // mean opaque.
        color.alpha = digits.size() == 8 ? byte(values[6], values[7]) : std::uint8_t{255};
    }
    return color;
}

Theme theme_from_text(std::string_view text) {
    return equals_ignoring_ascii_case(text, "dark") ? Theme::dark : Theme::light;
}

TitleBarStyle title_bar_style_from_text(std::string_view text) {
    if (equals_ignoring_ascii_case(text, "overlay")) return TitleBarStyle::overlay;
    if (equals_ignoring_ascii_case(text, "transparent")) return TitleBarStyle::transparent;
    return TitleBarStyle::visible;
}

std::string_view effect_name(Effect effect) {
    // The index is not checked, so the argument must be a declared enumerator.
    return kEffectNames[static_cast<std::size_t>(effect)];
}

std::optional<Effect> effect_from_name(std::string_view name) {
    for (std::size_t i = 0; i < kEffectNames.size(); ++i) {
        // The position found is the enumerator's value, which makes this the inverse of
        // effect_name.
        if (kEffectNames[i] == name) return static_cast<Effect>(i);
    }
    return std::nullopt;
}

}  // namespace shell::window
