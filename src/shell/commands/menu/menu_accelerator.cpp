/*
 * Turns a shortcut text into modifier flags and one key name. parse_accelerator trims the text,
 * takes a closing "++" as the plus key, then cuts the rest at each "+". Each part is tried as a
 * modifier first and as a key second, so their order in the text is free: "Q+Ctrl" reads like
 * "Ctrl+Q".
 */
#include "shell/commands/menu/menu_accelerator.hpp"

#include <array>
#include <string>
#include <utility>

namespace shell {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Only A-Z are folded, independent of the locale; other bytes must match exactly.
bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Sets the modifier that `part` names; false when it names none.
bool apply_modifier(std::string_view part, menu::Shortcut& shortcut) {
    // The assignment's own value, true, is what gets returned. Naming a modifier twice just sets
    // the same flag again.
    for (std::string_view name : {"CmdOrCtrl", "CommandOrControl", "Ctrl", "Control"})
        if (same_letters(part, name)) return shortcut.control = true;
    for (std::string_view name : {"Cmd", "Command", "Super", "Meta"})
        if (same_letters(part, name)) return shortcut.super = true;
    for (std::string_view name : {"Alt", "Option"})
        if (same_letters(part, name)) return shortcut.option = true;
    if (same_letters(part, "Shift")) return shortcut.shift = true;
    return false;
}

// The toolkit's name for the key (GDK key names; one character stands for itself).
std::optional<std::string> key_name(std::string_view part) {
    // `part` must not be empty, because part[0] is read below; parse_accelerator refuses empty
    // parts first.
    if (part.size() == 1) {
        const char c = part[0];
        if (c >= 'A' && c <= 'Z') return std::string(1, static_cast<char>(c - 'A' + 'a'));
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return std::string(1, c);
        if (std::string_view(",./-=;'[]\\`").find(c) != std::string_view::npos)
            return std::string(1, c);
        return std::nullopt;
    }
    // At most two characters follow the F, so the number stays below 100 and cannot overflow.
    // "F12" gives 1, then 1 * 10 + 2 = 12.
    if ((part[0] == 'F' || part[0] == 'f') && part.size() <= 3) {
        int number = 0;
        for (char c : part.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            number = number * 10 + (c - '0');
        }
        // The test on part[1] refuses leading zeros: "F5" is a key, "F05" is not, and neither is
        // "F25".
        if (number >= 1 && number <= 24 && part[1] != '0') return "F" + std::to_string(number);
        return std::nullopt;
    }
    // Left is the page's spelling, matched in any letter case; right is the exact name handed on.
    // Several spellings may share one key, as Enter and Return do.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 21> named{{
        {"Space", "space"},       {"Tab", "Tab"},         {"Enter", "Return"},
        {"Return", "Return"},     {"Backspace", "BackSpace"}, {"Delete", "Delete"},
        {"Del", "Delete"},        {"Insert", "Insert"},   {"Escape", "Escape"},
        {"Esc", "Escape"},        {"Home", "Home"},       {"End", "End"},
        {"PageUp", "Page_Up"},    {"PageDown", "Page_Down"}, {"Up", "Up"},
        {"Down", "Down"},         {"Left", "Left"},       {"Right", "Right"},
        {"Plus", "plus"},         {"PrintScreen", "Print"}, {"Minus", "minus"},
    }};
    for (const auto& [name, key] : named)
        if (same_letters(part, name)) return std::string(key);
    return std::nullopt;
}

}  // namespace

Result<menu::Shortcut> parse_accelerator(std::string_view text) {
    if (text.size() > kMaxAcceleratorLength)
        return fail("an accelerator is at most " + std::to_string(kMaxAcceleratorLength) +
                    " characters long");
    std::string_view rest = trimmed(text);
    if (rest.empty()) return fail("the accelerator is empty");

    menu::Shortcut shortcut;
    std::optional<std::string> key;
    // "Ctrl++": the key is the plus sign.
    if (rest.size() >= 2 && rest.ends_with("++")) {
        // For "Ctrl++" this leaves "Ctrl" for the loop, which then finds a single part and no
        // further "+". A lone "++" leaves nothing and is refused.
        key = "plus";
        rest.remove_suffix(2);
        if (trimmed(rest).empty()) return fail("a modifier is missing before \"+\"");
    }
    while (true) {
        const std::size_t plus = rest.find('+');
        // When no "+" remains, substr takes the whole rest, so the last part goes through the same
        // checks. "Ctrl+" fails here, as its last part is empty.
        const std::string_view part = trimmed(rest.substr(0, plus));
        if (part.empty()) return fail("the accelerator has an empty part");
        if (!apply_modifier(part, shortcut)) {
            // This also catches "Q++", where the plus sign is already the key when Q is read.
            if (key) return fail("the accelerator names more than one key");
            key = key_name(part);
            if (!key) return fail("unknown key \"" + std::string(part) + "\"");
        }
        if (plus == std::string_view::npos) break;
        rest.remove_prefix(plus + 1);
    }
    if (!key) return fail("the accelerator names no key");
    shortcut.key = std::move(*key);
    return shortcut;
}

}  // namespace shell
