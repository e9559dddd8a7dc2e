/*
 * Builds the context wholly from literals, with settings and grants filled first and then moved
 * into the constructor. The parse and compile results are dereferenced unchecked, so each literal
 * must stay valid.
 */
#include "support/test_context.hpp"

namespace shell::testing {

namespace {

// Sets only the window pattern; the grant's other fields keep their defaults.
CommandGrant main_window_grant() {
    CommandGrant grant;
    grant.window_patterns.push_back(*GlobPattern::compile("main"));
    return grant;
}

}  // namespace

ApplicationContext make_test_context() {
    AppSettings settings;
    settings.product_name = "Test App";
    settings.version = "2.3.4";
    settings.identifier = "com.example.testapp";
    // `main` is just the variable's name: the window label keeps its default from
    // `WindowDefinition`.
    window::WindowDefinition main;
    main.title = "Test App";
    main.width = 1024;
    main.height = 700;
    main.min_width = 400;
    main.min_height = 300;
    main.center = true;
    settings.app.windows.push_back(main);
    settings.build.development_server = *Url::parse("http://localhost:3000/");
    settings.build.production = window::ProductionFrontend(*Url::parse("https://app.example.com/"));

    ResolvedAccess access;
    for (const char* command : {"plugin:window|title", "plugin:app|version",
                                "plugin:window|internal_toggle_maximize", "plugin:tray|new"}) {
        // Indexing creates the command's empty list on first use, and each command then gets a
        // grant of its own.
        access.allowed_commands[command].push_back(main_window_grant());
    }
    // The version given here repeats `settings.version`, so change both together.
    return ApplicationContext(std::move(settings), window::DocumentTable{}, std::nullopt,
                              std::nullopt,
                              PackageIdentity{"Test App", *SemanticVersion::parse("2.3.4"), "",
                                              "", "testapp"},
                              window::BrownfieldPattern{}, AccessAuthority({}, std::move(access)),
                              std::nullopt);
}

}  // namespace shell::testing
