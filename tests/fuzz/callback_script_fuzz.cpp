// Callback scripts for arbitrary ids and texts: valid JSON gives a script whose argument
// rebuilds the text exactly; anything else fails.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "shell/bridge/callback_script.hpp"
#include "shell/bridge/json_text.hpp"

namespace {

// Undoes the escaping of JSON.parse('...').
std::string unescape(std::string_view quoted) {
    std::string out;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] != '\\') {
            // A bare quote or line break would end the single-quoted literal early, so finding one
            // fails the run.
            if (quoted[i] == '\'' || quoted[i] == '\n' || quoted[i] == '\r') std::abort();
            out += quoted[i];
            continue;
        }
        // Steps past the backslash to the character it escapes; a backslash at the very end
        // escapes nothing and fails.
        if (++i == quoted.size()) std::abort();
        switch (quoted[i]) {
            case '\\':
                out += '\\';
                break;
            case '\'':
                out += '\'';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                std::abort();
        }
    }
    return out;
}

}  // namespace

// The first four bytes become the id in the machine's own byte order and the rest is the text, so
// 7 bytes leave 3 of text. Shorter input is all text, with id 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint32_t id = 0;
    if (size >= sizeof id) {
        std::memcpy(&id, data, sizeof id);
        data += sizeof id;
        size -= sizeof id;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto script = shell::bridge::callback_script(id, text);
    const bool valid = static_cast<bool>(shell::bridge::check_json(text));
    if (static_cast<bool>(script) != valid) std::abort();
    // Whatever the DOM parser accepts, the validator accepts too.
    if (shell::bridge::parse_json(text) && !valid) std::abort();
    if (!script) return 0;

    const std::string head = "window.__SHELL_INTERNALS__.runCallback(" + std::to_string(id) + ", ";
    // For id 7 and text [1] the script ends in runCallback(7, [1]), which leaves [1] as arg. An
    // empty script fails the compare first, so back() is not called on it.
    if (script->compare(0, head.size(), head) != 0 || script->back() != ')') std::abort();
    std::string_view arg = std::string_view(*script).substr(head.size());
    arg.remove_suffix(1);
    constexpr std::string_view parse_open = "JSON.parse('";
    constexpr std::string_view parse_close = "')";
    // The two fixed parts take 12 and 2 characters, so an argument under 14 cannot hold both.
    const bool parsed_form = arg.size() >= parse_open.size() + parse_close.size() &&
                             arg.substr(0, parse_open.size()) == parse_open &&
                             text.substr(0, parse_open.size()) != parse_open;
    if (parsed_form) {
        // Only text over the limit may be wrapped; one of exactly the limit must appear inline.
        // Getting past this also means the text is not empty, which front() needs.
        if (text.size() <= shell::bridge::callback_literal_limit) std::abort();
        if (text.front() != '[' && text.front() != '{') std::abort();
        arg.remove_prefix(parse_open.size());
        arg.remove_suffix(parse_close.size());
        if (unescape(arg) != text) std::abort();
    } else if (arg != text) {
        std::abort();
    }
    return 0;
}
