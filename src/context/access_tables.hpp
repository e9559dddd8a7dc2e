#pragma once

// TALVESCO's access-control tables, written out as constants: the permission catalogue of the
// built-in command families and the resolved grant of `core:default` to the main window for
// local pages. Neither table is derived from the other at run time; a unit test checks that
// they agree.

#include "shell/base/error.hpp"
#include "shell/base/glob.hpp"
#include "shell/bridge/access_authority.hpp"

namespace talvesco::context {

// Eleven entries, 320 permissions, each family's default set.
shell::PermissionCatalogue permission_catalogue();

// The 88 granted command identifiers, each with one local grant for the window pattern given
// (the compiled "main").
shell::ResolvedAccess resolved_access(const shell::GlobPattern& main_window_pattern);

// The authority over both tables. Fails only if "main" does not compile as a glob, which is a
// programming error; the caller decides how to end.
shell::Result<shell::AccessAuthority> access_authority();

}  // namespace talvesco::context
