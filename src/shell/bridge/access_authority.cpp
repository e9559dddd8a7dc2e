/*
 * Decides whether a page may run a command and which grants let it. The locked wrapper holds its
 * mutex while the authority looks in the denied table, then in the allowed one, and then filters
 * the grants found there by origin and by window or webview label. The scope lookups are separate
 * and take no part in that decision.
 */
#include "shell/bridge/access_authority.hpp"

#include <algorithm>

namespace shell {

bool GrantContext::covers(const CallOrigin& origin) const {
    if (!url_pattern_) return origin.is_local();
    // The local test comes first because a local origin has no address to dereference. Local and
    // remote grants therefore never stand in for each other.
    return !origin.is_local() && url_pattern_->matches(*origin.remote_url());
}

bool CommandGrant::covers_labels(std::string_view window_label,
                                 std::string_view webview_label) const {
    auto matches = [](const std::vector<GlobPattern>& patterns, std::string_view label) {
        return std::any_of(patterns.begin(), patterns.end(),
                           [&](const GlobPattern& pattern) { return pattern.matches(label); });
    };
    // An empty pattern list matches nothing, so a grant with both lists empty covers no webview at
    // all.
    return matches(webview_patterns, webview_label) || matches(window_patterns, window_label);
}

// The pointer refers into the store and must not outlive it; null means that the id has no entry.
const ResolvedScope* ScopeStore::command_scope(ScopeId id) const {
    auto found = command_scopes_.find(id);
    return found == command_scopes_.end() ? nullptr : &found->second;
}

const ResolvedScope* ScopeStore::global_scope(std::string_view catalogue_key) const {
    auto found = global_scopes_.find(catalogue_key);
    return found == global_scopes_.end() ? nullptr : &found->second;
}

AccessAuthority::AccessAuthority(PermissionCatalogue catalogue, ResolvedAccess access)
    : catalogue_(std::move(catalogue)),
      allowed_commands_(std::move(access.allowed_commands)),
      denied_commands_(std::move(access.denied_commands)),
      scopes_(std::move(access.command_scopes), std::move(access.global_scopes)),
      has_app_manifest_(access.has_app_manifest) {}

// In the denied table the key alone counts: the context and patterns stored under it are not read,
// so a denial holds for every window and origin.
std::optional<std::vector<CommandGrant>> AccessAuthority::check_call(
    std::string_view command, std::string_view window_label, std::string_view webview_label,
    const CallOrigin& origin) const {
    // A denial wins over any grant, so it is looked up first.
    if (denied_commands_.contains(command)) return std::nullopt;
    auto entry = allowed_commands_.find(command);
    if (entry == allowed_commands_.end()) return std::nullopt;

    std::vector<CommandGrant> kept;
    for (const CommandGrant& grant : entry->second) {
        if (grant.context.covers(origin) && grant.covers_labels(window_label, webview_label)) {
            kept.push_back(grant);
        }
    }
    // An empty result becomes an absent one, so callers need to test only for presence to know
    // that the call was refused.
    if (kept.empty()) return std::nullopt;
    return kept;
}

}  // namespace shell

namespace shell::bridge {

AccessVerdict LockedAuthority::check_call(std::string_view command, std::string_view window_label,
                                          std::string_view webview_label,
                                          const CallOrigin& origin) const {
    // The lock is held until the verdict is complete, so the grants and the flag belong together.
    std::lock_guard lock(mutex_);
    AccessVerdict verdict;
    verdict.grants = authority_.check_call(command, window_label, webview_label, origin);
    verdict.has_app_manifest = authority_.has_app_manifest();
    return verdict;
}

}  // namespace shell::bridge
