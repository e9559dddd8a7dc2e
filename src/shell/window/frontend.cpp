/*
 * Works out the address a window loads and the origin text for an address. The base is chosen from
 * the build kind and the configured locations; an app path is then resolved against that base,
 * while a full URL is taken as given.
 */
#include "shell/window/frontend.hpp"

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "shell/window/text_decoding.hpp"

namespace shell::window {
namespace {

Error invalid_address(std::string detail) {
    return Error("invalid window address: " + std::move(detail));
}

}  // namespace

// Parsed once, on the first call; later calls return the same object.
const Url& own_scheme_base() {
    // The constant always parses; a parser that refused it would be a defect caught by tests.
    static const Url base = Url::parse(kOwnSchemeBaseText).value();
    return base;
}

Url frontend_base(const FrontendLocations& locations, BuildKind build) {
    if (build == BuildKind::development) {
        return locations.development_server ? *locations.development_server : own_scheme_base();
    }
    // A production location that is missing or is not a URL falls through to the own-scheme base.
    if (locations.production) {
        if (const Url* url = std::get_if<Url>(&*locations.production)) return *url;
    }
    return own_scheme_base();
}

Result<std::string> resolve_window_address(const WebviewUrl& address, const Url& base) {
    Result<Url> resolved = std::visit(
        [&](const auto& kind) -> Result<Url> {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, AppPath>) {
                // Exactly these bytes load the base itself, so the main window shows the
                // frontend's root rather than a file of that name.
                if (kind.path == "index.html") return base;
                auto url = Url::parse(utf8_lossy(kind.path), &base);
                if (!url) return std::unexpected(invalid_address(url.error().message));
                return *url;
            } else {
                return kind.url;
            }
        },
        address);
    if (!resolved) return std::unexpected(resolved.error());
    // Checked after resolving, so that it also catches an app path that is itself a data URL,
    // since a path with its own scheme ignores the base.
    if (resolved->scheme() == "data") {
        return std::unexpected(invalid_address("data URLs are not supported"));
    }
    return resolved->href();
}

std::string window_origin_text(std::string_view address) {
    auto url = Url::parse(address);
    if (!url || url->scheme() == "data") return "null";
    const auto host = url->host();
    if (!host || host->empty()) return "null";
    std::string text(url->scheme());
    text += "://";
    text += *host;
    // The port is written only when the parser reports one. Path, query and fragment are dropped.
    if (const auto port = url->port()) {
        text += ':';
        text += std::to_string(*port);
    }
    return text;
}

}  // namespace shell::window
