// Requests of any shape to the shell's own scheme: every one is answered with 200 or 500,
// always with the origin header, and never with a policy on an error.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/platform/scheme.hpp"
#include "shell/window/own_scheme.hpp"
#include "shell/window/text_decoding.hpp"

namespace {

using namespace shell::window;

// Copies the characters one by one into bytes, so values above 0x7F and NULs survive unchanged.
std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Built once. The request context keeps only a pointer to the table, so it must outlive the call.
const DocumentTable& documents() {
    static const DocumentTable table = [] {
        DocumentTable t;
        // This entry has both placeholders and ends in 0xFF, which is never valid in UTF-8, so
        // filling must cope with a document that is not clean text. The other entries cover a page
        // without placeholders, a path with a space and a script that merely contains a
        // placeholder.
        t.documents["index.html"] = {bytes("<script nonce=\"__SHELL_SCRIPT_NONCE__\"></script>"
                                           "<style nonce=\"__SHELL_STYLE_NONCE__\"></style>\xFF"),
                                     {"'sha256-a'"},
                                     {}};
        t.documents["a.html"] = {bytes("<p>a</p>"), {}, {"'sha256-b'"}};
        t.documents["a b/index.html"] = {bytes("x"), {}, {}};
        t.documents["app.js"] = {bytes("__SHELL_SCRIPT_NONCE__"), {}, {}};
        t.global_script_hashes = {"'sha256-g'"};
        return t;
    }();
    return table;
}

const SecuritySettings& security() {
    static const SecuritySettings settings = [] {
        SecuritySettings s;
        s.release_policy = Policy(std::string("default-src 'self'; img-src 'self' data:"));
        return s;
    }();
    return settings;
}

void check(bool condition) {
    if (!condition) std::abort();
}

// Cuts the next line off the front of the input. "a\nb" yields "a" and leaves "b"; the last line
// needs no newline. Exhausted input yields an empty line, which is what ends the header loop.
std::string_view next_line(std::string_view& input) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // The low bit of the first byte decides whether there is a table at all. Empty input runs
    // without one, with an empty address and method.
    const bool with_table = !input.empty() && (input.front() & 1) != 0;
    if (!input.empty()) input.remove_prefix(1);

    shell::platform::SchemeRequest request;
    request.uri = std::string(next_line(input));
    request.method = std::string(next_line(input));
    // Header lines until an empty one, then the body.
    for (std::string_view line = next_line(input); !line.empty(); line = next_line(input)) {
        // "A: b" becomes name "A" and value " b", the space kept. Without a colon the whole line
        // is the name and the value is empty.
        const std::size_t colon = line.find(':');
        request.headers.push_back(
            {std::string(line.substr(0, colon)),
             colon == std::string_view::npos ? "" : std::string(line.substr(colon + 1))});
    }
    request.body = bytes(input);

    OwnSchemeContext context;
    context.documents = with_table ? &documents() : nullptr;
    context.security = &security();
    context.origin_text = "https://app.example.com";
    // Counts from 0 in each run, so an input that fails does so again when replayed.
    context.nonces = [next = std::uint64_t{0}]() mutable -> shell::Result<std::uint64_t> {
        return next++;
    };

    const auto response = handle_own_scheme_request(request, context);
    check(response.status == 200 || response.status == 500);
    bool has_origin = false, has_policy = false;
    for (const auto& header : response.headers) {
        if (header.name == "Access-Control-Allow-Origin") {
            // If the header appears more than once, the last one decides.
            has_origin = header.value == context.origin_text;
        }
        if (header.name == "Content-Security-Policy") has_policy = true;
    }
    check(has_origin);
    if (response.status == 500) {
        // An error must carry no policy, and its body must start with the fixed text. Decoding the
        // body leniently must change nothing, which shows that it was valid UTF-8 already.
        check(!has_policy);
        const std::string body(response.body.begin(), response.body.end());
        check(body.starts_with("asset not found: "));
        check(utf8_lossy(body) == body);  // the path is always valid UTF-8
    }
    return 0;
}
