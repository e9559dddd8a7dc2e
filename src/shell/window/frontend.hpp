#pragma once

// Where the application's pages come from: the frontend addresses of the context, the base
// that window paths resolve against, the address a web view loads and its origin text.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/base/error.hpp"
#include "shell/base/url.hpp"
#include "shell/window/window_definition.hpp"

namespace shell::window {

// The production frontend as a local folder or a list of local files (neither is served over
// the network, so the base becomes the shell's own scheme).
struct LocalFolder {
    std::string path;
};
struct LocalFiles {
    std::vector<std::string> paths;
};
using ProductionFrontend = std::variant<Url, LocalFolder, LocalFiles>;

// The build section of the context. Build-tool entries (commands run before a build, extra
// watched folders, build features, a custom runner, command pruning) are not kept: nothing
// reads them at run time.
struct FrontendLocations {
    std::optional<Url> development_server;
    std::optional<ProductionFrontend> production;
};

// Chosen at build time by the program (the shell itself is built once for both kinds).
enum class BuildKind { release, development };

// `shell://localhost`, the base address of the shell's own scheme.
inline constexpr std::string_view kOwnSchemeBaseText = "shell://localhost";
inline constexpr std::string_view kOwnSchemeName = "shell";
const Url& own_scheme_base();

// The URL that window paths resolve against: the production frontend when it is an absolute
// URL, otherwise `shell://localhost`. A development build puts the development-server address
// in the production frontend's place (absent: `shell://localhost` as well).
Url frontend_base(const FrontendLocations& locations, BuildKind build);

// The serialised address a web view loads. Errors (invalid-address): a path that does not
// resolve against `base`, and any address with the scheme "data".
Result<std::string> resolve_window_address(const WebviewUrl& address, const Url& base);

// scheme "://" host [":" explicit port] of a resolved address; "null" for "data" addresses,
// addresses without a host, and text that does not parse.
std::string window_origin_text(std::string_view address);

}  // namespace shell::window
