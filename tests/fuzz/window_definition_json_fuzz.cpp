// Window definitions arrive as JSON text from the page (the "options" of the window-creating
// commands): any bytes must give a definition or an error, and a definition's label must pass
// the label rule.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/window/window_definition.hpp"
#include "shell/window/window_definition_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto definition = shell::window::window_definition_from_json_text(text);
    if (definition && !shell::window::is_valid_label(definition->label)) std::abort();
    return 0;
}
