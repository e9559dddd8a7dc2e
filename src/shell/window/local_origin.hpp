#pragma once

// Which page addresses belong to the application ("local") when a bridge call is admitted.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/base/url.hpp"
#include "shell/platform/scheme.hpp"

namespace shell::window {

// URL schemes registered by the application or its command families at start-up. Written only
// before the first web view exists; read from any thread afterwards.
class CustomSchemeTable {
public:
    // False (and nothing changes) when `name` is registered already.
    bool insert(std::string name, platform::SchemeHandler handler);
    bool contains(std::string_view name) const;
    std::vector<std::string> names() const;  // in registration order
    // Every entry as a web-view attachment, in registration order.
    std::vector<platform::SchemeAttachment> attachments() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, platform::SchemeHandler>> entries_;
};

// True when `address` is local: tried in order, (1) the own scheme with the domain
// "localhost", (2) the scheme, host and port of `frontend_base` (never for a base with an
// opaque path), (3) a scheme registered in `schemes`.
bool is_local_address(const Url& address, const Url& frontend_base,
                      const CustomSchemeTable& schemes);

// The rule with its inputs bound, as the shell keeps it for the life of the process.
class LocalOriginRule {
public:
    LocalOriginRule(Url frontend_base, std::shared_ptr<const CustomSchemeTable> schemes)
        : frontend_base_(std::move(frontend_base)), schemes_(std::move(schemes)) {}

    bool is_local(const Url& address) const;
    const Url& frontend_base() const { return frontend_base_; }

private:
    Url frontend_base_;
    std::shared_ptr<const CustomSchemeTable> schemes_;  // null: no registered scheme
};

}  // namespace shell::window
