/*
 * Builds the JavaScript texts that carry channel messages to the page. The JSON, bytes and end
 * forms all go through run_callback, while the fetch form calls a different page function.
 * Arguments are pasted in unescaped, so they must already be valid JavaScript expressions.
 */
#include "shell/commands/channel/channel_scripts.hpp"

namespace shell {

namespace {

std::string run_callback(std::uint32_t callback, std::string_view argument) {
    std::string script = "window.__SHELL_INTERNALS__.runCallback(";
    script += std::to_string(callback);
    script += ", ";
    script += argument;
    script += ')';
    return script;
}

// With message {"a":1} and index 0 this gives {message: {"a":1}, index: 0}.
std::string message_argument(std::string_view message, std::uint64_t index) {
    std::string argument = "{message: ";
    argument += message;
    argument += ", index: ";
    argument += std::to_string(index);
    argument += '}';
    return argument;
}

}  // namespace

std::string channel_json_script(std::uint32_t callback, std::string_view json_text,
                                std::uint64_t index) {
    return run_callback(callback, message_argument(json_text, index));
}

std::string channel_bytes_script(std::uint32_t callback, std::span<const std::uint8_t> bytes,
                                 std::uint64_t index) {
    std::string buffer = "new Uint8Array([";
    // A byte needs at most three digits and a comma, hence four characters each; the 10 covers the
    // nine of the closing "]).buffer".
    buffer.reserve(buffer.size() + bytes.size() * 4 + 10);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) buffer += ',';
        buffer += std::to_string(bytes[i]);
    }
    buffer += "]).buffer";
    return run_callback(callback, message_argument(buffer, index));
}

// The index is one past the last message: after messages 0, 1 and 2 the end carries 3.
std::string channel_end_script(std::uint32_t callback, std::uint64_t index) {
    return run_callback(callback, "{end: true, index: " + std::to_string(index) + "}");
}

// The data id comes before the callback id, and both have the same type, so swapped arguments
// would still compile.
std::string channel_fetch_script(std::uint32_t data_id, std::uint32_t callback,
                                 std::uint64_t index) {
    return "window.__SHELL_INTERNALS__.fetchChannelData(" + std::to_string(data_id) + ", " +
           std::to_string(callback) + ", " + std::to_string(index) + ")";
}

}  // namespace shell
