// Prints the access table this build enforces: every catalogued command with what the check
// decides for the main window, from a local and from a remote page, and why. With --json it
// prints only the identifiers that a local page of the main window can call and get served,
// the list the page's client library is checked against.

#include <cstdio>
#include <string>
#include <string_view>

#include "context/access_tables.hpp"
#include "lib/access_audit.hpp"

int main(int argc, char** argv) {
    const bool json = argc == 2 && std::string_view(argv[1]) == "--json";
    if (argc > 2 || (argc == 2 && !json)) {
        std::fprintf(stderr, "usage: talvesco-access [--json]\n");
        return 2;
    }
    auto authority = talvesco::context::access_authority();
    if (!authority) {
        std::fprintf(stderr, "the access table does not build: %s\n",
                     authority.error().message.c_str());
        return 1;
    }
    auto families = app_lib::served_families();
    if (!families) {
        std::fprintf(stderr, "the command families do not register: %s\n",
                     families.error().message.c_str());
        return 1;
    }
    constexpr std::string_view window = "main";
    constexpr std::string_view remote = "https://example.com/";
    const auto rows = app_lib::audit_access(*authority, *families, window, remote);
    const auto text = json ? app_lib::format_served_json(rows)
                           : app_lib::format_access_audit(rows, window, remote);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
