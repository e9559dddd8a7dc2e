/*
 * Decodes into a new string reserved at input size, which replacement characters may outgrow.
 */
#include "shell/window/text_decoding.hpp"

#include "shell/base/url_utf8.hpp"

namespace shell::window {

std::string utf8_lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    url_detail::append_utf8_replacing_invalid(text, bytes);
    return text;
}

}  // namespace shell::window
