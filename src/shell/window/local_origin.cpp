/*
 * Decides whether a page address belongs to the application by testing the own scheme, the
 * frontend's origin and the registered schemes in turn. The table of registered schemes is guarded
 * by one mutex, and its readers return copies or a flag, so no reference into it leaves the lock.
 * The free function and the bound rule make the same tests, so a change to one needs the same
 * change in the other; the rule also copes with a null table.
 */
#include "shell/window/local_origin.hpp"

#include <algorithm>

#include "shell/window/frontend.hpp"

namespace shell::window {
namespace {

// The host as a domain name. Hosts of non-special schemes such as "shell" are opaque in the
// URL standard, yet "shell://localhost" names the domain "localhost"; IP addresses, empty and
// absent hosts are no domain.
std::optional<std::string_view> domain_of(const Url& url) {
    switch (url.host_kind()) {
        case HostKind::domain:
        case HostKind::opaque:
            return url.host();
        default:
            return std::nullopt;
    }
}

// An address without a domain yields an empty optional, which never equals "localhost". Port and
// path play no part.
bool is_own_scheme_localhost(const Url& address) {
    return address.scheme() == kOwnSchemeName && domain_of(address) == "localhost";
}

bool has_frontend_origin(const Url& address, const Url& base) {
    // Addresses with an opaque path, such as "data:text/plain,a", have no host or port, so any two
    // of one scheme would compare equal below.
    if (base.has_opaque_path()) return false;
    // port() holds explicit non-default ports only, so ":443" on https equals no port.
    return address.scheme() == base.scheme() && address.host() == base.host() &&
           address.port() == base.port();
}

}  // namespace

bool CustomSchemeTable::insert(std::string name, platform::SchemeHandler handler) {
    std::lock_guard lock(mutex_);
    // Search and append share one lock, so two threads inserting the same name cannot both
    // succeed. The vector is scanned linearly because it keeps registration order.
    const bool taken = std::any_of(entries_.begin(), entries_.end(),
                                   [&](const auto& entry) { return entry.first == name; });
    if (taken) return false;
    entries_.emplace_back(std::move(name), std::move(handler));
    return true;
}

bool CustomSchemeTable::contains(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& entry) { return entry.first == name; });
}

std::vector<std::string> CustomSchemeTable::names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    result.reserve(entries_.size());
    for (const auto& entry : entries_) result.push_back(entry.first);
    return result;
}

std::vector<platform::SchemeAttachment> CustomSchemeTable::attachments() const {
    std::lock_guard lock(mutex_);
    std::vector<platform::SchemeAttachment> result;
    result.reserve(entries_.size());
    for (const auto& entry : entries_) result.push_back({entry.first, entry.second});
    return result;
}

bool is_local_address(const Url& address, const Url& frontend_base,
                      const CustomSchemeTable& schemes) {
    // The table comes last, so its lock is taken just for addresses that the first two tests turn
    // down.
    return is_own_scheme_localhost(address) || has_frontend_origin(address, frontend_base) ||
           schemes.contains(address.scheme());
}

bool LocalOriginRule::is_local(const Url& address) const {
    if (is_own_scheme_localhost(address) || has_frontend_origin(address, frontend_base_)) {
        return true;
    }
    return schemes_ && schemes_->contains(address.scheme());
}

}  // namespace shell::window
