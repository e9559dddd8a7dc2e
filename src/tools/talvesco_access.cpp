// Prints the access table this build enforces: every catalogued command with what the check
// decides for the main window, from a local and from a remote page, and why.

#include <cstdio>
#include <string>
#include <vector>

#include "context/access_tables.hpp"
#include "lib/access_audit.hpp"
#include "shell/commands/builtin_families.hpp"

int main() {
    auto authority = talvesco::context::access_authority();
    if (!authority) {
        std::fprintf(stderr, "the access table does not build: %s\n",
                     authority.error().message.c_str());
        return 1;
    }
    std::vector<std::string> served;
    for (const auto& family : shell::builtin_families()) served.push_back(family->name());
    served.push_back(shell::channel_family()->name());

    constexpr std::string_view window = "main";
    constexpr std::string_view remote = "https://example.com/";
    const auto rows = app_lib::audit_access(*authority, served, window, remote);
    const auto text = app_lib::format_access_audit(rows, window, remote);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
