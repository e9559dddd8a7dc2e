#pragma once

// The access-control table and the check that every page call passes before a command runs.
// Two layers: the permission catalogue records which permissions exist; the resolved access
// holds what the program grants, already expanded to single command identifiers
// ("plugin:<family>|<command>"). Only the resolved layer is consulted by the check.

#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/base/glob.hpp"

namespace shell {

// ---- The catalogue ------------------------------------------------------------------------

// A named list of permission identifiers, such as a family's default set.
struct PermissionGroup {
    std::string identifier;
    std::string description;
    std::vector<std::string> permissions;
};

// One permission of a family: "allow-<command>" or "deny-<command>" with "_" written "-".
struct CataloguePermission {
    std::optional<std::uint64_t> version;  // positive when present
    std::string identifier;
    std::optional<std::string> description;
    std::vector<std::string> allowed_commands;
    std::vector<std::string> denied_commands;
    std::optional<std::vector<nlohmann::ordered_json>> scope_allow;
    std::optional<std::vector<nlohmann::ordered_json>> scope_deny;
    std::optional<std::vector<std::string>> platforms;  // absent: every platform
};

struct FamilyManifest {
    std::optional<PermissionGroup> default_permission_set;
    std::map<std::string, CataloguePermission, std::less<>> permissions;
    std::map<std::string, PermissionGroup, std::less<>> permission_sets;
    std::optional<nlohmann::ordered_json> global_scope_schema;
};

// Catalogue key ("core:window", "log", ...) -> manifest, in byte-wise key order.
using PermissionCatalogue = std::map<std::string, FamilyManifest, std::less<>>;

// ---- The resolved table -------------------------------------------------------------------

using ScopeId = std::uint64_t;

// The allow and deny values that grants with a scope id refer to.
struct ResolvedScope {
    std::vector<nlohmann::ordered_json> allow;
    std::vector<nlohmann::ordered_json> deny;
};

// Where a call comes from: a page whose address is local by the local-origin rule, or a remote
// page with its full address (the URL's serialisation).
class CallOrigin {
public:
    static CallOrigin local() { return CallOrigin(std::nullopt); }
    static CallOrigin remote(std::string url) { return CallOrigin(std::move(url)); }

    bool is_local() const { return !remote_url_; }
    // The remote page's address; absent for a local origin.
    const std::optional<std::string>& remote_url() const { return remote_url_; }

private:
    explicit CallOrigin(std::optional<std::string> remote_url)
        : remote_url_(std::move(remote_url)) {}
    std::optional<std::string> remote_url_;
};

// Which origins a grant covers: local ones, or remote ones whose address matches a pattern.
class GrantContext {
public:
    static GrantContext local() { return GrantContext(std::nullopt); }
    static GrantContext remote(GlobPattern url_pattern) {
        return GrantContext(std::move(url_pattern));
    }

    bool is_local() const { return !url_pattern_; }
    const std::optional<GlobPattern>& url_pattern() const { return url_pattern_; }
    // A local grant covers local origins only; a remote one remote origins whose address
    // matches its pattern.
    bool covers(const CallOrigin& origin) const;

private:
    explicit GrantContext(std::optional<GlobPattern> url_pattern)
        : url_pattern_(std::move(url_pattern)) {}
    std::optional<GlobPattern> url_pattern_;
};

struct CommandGrant {
    GrantContext context = GrantContext::local();
    std::vector<GlobPattern> window_patterns;
    std::vector<GlobPattern> webview_patterns;
    std::optional<ScopeId> scope_id;

    // Webview patterns are tried first, then window patterns; one match of either suffices.
    bool covers_labels(std::string_view window_label, std::string_view webview_label) const;
};

// Command identifier -> grants (never an empty list in the allowed map).
using CommandGrants = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

struct ResolvedAccess {
    bool has_app_manifest = false;
    CommandGrants allowed_commands;
    CommandGrants denied_commands;
    std::map<ScopeId, ResolvedScope> command_scopes;
    std::map<std::string, ResolvedScope, std::less<>> global_scopes;  // by catalogue key
};

// The scopes that grants refer to. No command of the built-in families reads scopes, so the
// store only keeps them; an empty store is the normal case.
class ScopeStore {
public:
    ScopeStore() = default;
    ScopeStore(std::map<ScopeId, ResolvedScope> command_scopes,
               std::map<std::string, ResolvedScope, std::less<>> global_scopes)
        : command_scopes_(std::move(command_scopes)), global_scopes_(std::move(global_scopes)) {}

    const ResolvedScope* command_scope(ScopeId id) const;
    const ResolvedScope* global_scope(std::string_view catalogue_key) const;

private:
    std::map<ScopeId, ResolvedScope> command_scopes_;
    std::map<std::string, ResolvedScope, std::less<>> global_scopes_;
};

// ---- The authority ------------------------------------------------------------------------

// Built once from constant tables and never changed. Not synchronised itself: the shell keeps
// it behind one lock (LockedAuthority).
class AccessAuthority {
public:
    // Takes both tables over; nothing is copied and nothing can fail.
    AccessAuthority(PermissionCatalogue catalogue, ResolvedAccess access);

    // Absent: refused. Present: copies of the grants that matched, in table order, never
    // empty. A denied entry refuses whatever the grants; otherwise the identifier must be a
    // key of the allowed map, compared exactly.
    std::optional<std::vector<CommandGrant>> check_call(std::string_view command,
                                                        std::string_view window_label,
                                                        std::string_view webview_label,
                                                        const CallOrigin& origin) const;
    bool has_app_manifest() const { return has_app_manifest_; }

    // Which permissions exist; the check never reads it.
    const PermissionCatalogue& catalogue() const { return catalogue_; }
    const ScopeStore& scopes() const { return scopes_; }

private:
    PermissionCatalogue catalogue_;
    CommandGrants allowed_commands_;
    CommandGrants denied_commands_;
    ScopeStore scopes_;
    bool has_app_manifest_ = false;
};

}  // namespace shell

namespace shell::bridge {

// What one look at the authority yields, taken under its lock.
struct AccessVerdict {
    std::optional<std::vector<CommandGrant>> grants;  // absent: refused
    bool has_app_manifest = false;
};

// The authority as the shell shares it: every look takes the lock for one check_call and the
// flag read only, and hands back copies, so nothing refers into the table afterwards.
class LockedAuthority {
public:
    explicit LockedAuthority(AccessAuthority authority) : authority_(std::move(authority)) {}
    LockedAuthority(const LockedAuthority&) = delete;
    LockedAuthority& operator=(const LockedAuthority&) = delete;

    AccessVerdict check_call(std::string_view command, std::string_view window_label,
                             std::string_view webview_label, const CallOrigin& origin) const;

private:
    mutable std::mutex mutex_;
    AccessAuthority authority_;
};

}  // namespace shell::bridge
