// The "path" commands through the family: folders from the fake platform, answers and
// failures as the page gets them.

#include "shell/commands/path/path_family.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/commands/path/base_folders.hpp"
#include "support/stub_services.hpp"

namespace {

using shell::platform::StandardFolder;
using shell::testing::StubServices;

// A new PathFamily is built for every call, so two calls share only what sits in the services. The
// answer comes back as one line of text: "ok: " and the result as JSON, so strings keep their
// quotes and booleans stand bare, or "error: " and the message.
std::string call(StubServices& services, const std::string& command, const std::string& arguments) {
    shell::PathFamily family;
    return shell::testing::call_command(family, services, command,
                                        nlohmann::ordered_json::parse(arguments));
}

// A desktop whose folders are all known, each named after itself.
void configure_desktop(StubServices& services) {
    // A reference into the fake, so the assignments below change the services that the caller
    // passed in.
    auto& folders = services.fake.standard_folders;
    folders[StandardFolder::home] = "/home/u";
    // Bureau here and Musique below are not the English names, so an answer pieced together from
    // the home folder and a fixed English name would fail the comparison.
    folders[StandardFolder::desktop] = "/home/u/Bureau";
    folders[StandardFolder::documents] = "/home/u/Documents";
    folders[StandardFolder::downloads] = "/home/u/Downloads";
    folders[StandardFolder::music] = "/home/u/Musique";
    folders[StandardFolder::pictures] = "/home/u/Pictures";
    folders[StandardFolder::public_share] = "/home/u/Public";
    folders[StandardFolder::videos] = "/home/u/Videos";
    folders[StandardFolder::cache] = "/home/u/.cache";
    folders[StandardFolder::config] = "/home/u/.config";
    // One entry feeds five answers: numbers 4 and 5 as it stands, 14 and 15 with the identifier
    // added, and 20 with /fonts added.
    folders[StandardFolder::data] = "/home/u/.local/share";
    folders[StandardFolder::state] = "/home/u/.local/state";
    folders[StandardFolder::temporary] = "/tmp";
    folders[StandardFolder::resources] = "/opt/app/bin";
}

TEST(PathFamily, EveryBaseFolderOnLinux) {
    StubServices services;
    services.add_webview("main");
    configure_desktop(services);
    // Order is the contract here: the entry at index i is the answer for directory number i + 1,
    // so an entry added or dropped in the middle shifts all that follow. The empty entries, at 19,
    // 22 and 23, stand for numbers that resolve to nothing.
    const std::vector<std::string> expected = {
        "/home/u/Musique",
        "/home/u/.cache",
        "/home/u/.config",
        "/home/u/.local/share",
        "/home/u/.local/share",
        "/home/u/Documents",
        "/home/u/Downloads",
        "/home/u/Pictures",
        "/home/u/Public",
        "/home/u/Videos",
        "/opt/app/bin",
        "/tmp",
        "/home/u/.config/com.example.app",
        "/home/u/.local/share/com.example.app",
        "/home/u/.local/share/com.example.app",
        "/home/u/.cache/com.example.app",
        "/home/u/.local/state/com.example.app/logs",
        "/home/u/Bureau",
        "",
        "/home/u/.local/share/fonts",
        "/home/u",
        "",
        "",
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Directory numbers start at 1 while the vector starts at 0, so index 0 asks for
        // {"directory":1} and expects the music folder.
        const auto arguments = "{\"directory\":" + std::to_string(i + 1) + "}";
        const auto answer = call(services, "resolve_directory", arguments);
        EXPECT_EQ(answer, expected[i].empty() ? "error: unknown path" : "ok: \"" + expected[i] + "\"")
            << arguments;
    }
}

TEST(PathFamily, ResolveDirectoryWithAPath) {
    StubServices services;
    services.add_webview("main");
    configure_desktop(services);
    // Number 11, the resources folder, rewrites a path that would leave it: ".." turns into _up_
    // and a leading slash into _root_. Number 21, the home folder, does not, so "/etc" replaces
    // the folder outright. A null path counts as no path, and 19 stays unknown even when a path is
    // given.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"directory":11,"path":"../x"})", R"(ok: "/opt/app/bin/_up_/x")"},
        {R"({"directory":11,"path":"/etc/passwd"})", R"(ok: "/opt/app/bin/_root_/etc/passwd")"},
        {R"({"directory":21,"path":"/etc"})", R"(ok: "/etc")"},
        {R"({"directory":21,"path":"a/b"})", R"(ok: "/home/u/a/b")"},
        {R"({"directory":14,"path":null})", R"(ok: "/home/u/.local/share/com.example.app")"},
        {R"({"directory":19,"path":"a"})", "error: unknown path"},
    };
    for (const auto& [arguments, expected] : cases) {
        EXPECT_EQ(call(services, "resolve_directory", arguments), expected) << arguments;
    }
}

TEST(PathFamily, FoldersTheDesktopDoesNotKnowAreUnknownPaths) {
    StubServices services;
    services.add_webview("main");
    // Home is the only folder set, which shows that the others are not guessed from it: number 2
    // fails instead of answering /home/u/.cache.
    services.fake.standard_folders[StandardFolder::home] = "/home/u";
    // 1, 2 and 18 are plain folders, while 13 and 17 are built by adding to one. A missing base
    // must fail the built ones too, not leave a path that starts at the identifier.
    for (const int number : {1, 2, 13, 17, 18}) {
        EXPECT_EQ(call(services, "resolve_directory",
                       "{\"directory\":" + std::to_string(number) + "}"),
                  "error: unknown path")
            << number;
    }
    // The one known folder still resolves, so a missing folder fails its own number and not the
    // whole command.
    EXPECT_EQ(call(services, "resolve_directory", R"({"directory":21})"), R"(ok: "/home/u")");
}

TEST(PathFamily, AnswersAndFailuresOfTheTextCommands) {
    // Each case is command, arguments, expected answer. Where the path has no parent, extension or
    // basename, the command answers with an error rather than an empty string. An empty string is
    // still a valid result: taking the ext "b.txt" off "b.txt" leaves "". An ext that does not
    // match the end, such as ".md", leaves the name whole. The resolve case begins with an
    // absolute path, so its answer does not hang on the current directory.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"normalize", R"({"path":"/a/b/../c/"})", R"(ok: "/a/c/")"},
        {"join", R"({"paths":["a/","/b"]})", R"(ok: "a/b")"},
        {"join", R"({"paths":[]})", R"(ok: ".")"},
        {"resolve", R"({"paths":["/x","../y"]})", R"(ok: "/y")"},
        {"dirname", R"({"path":"/a"})", R"(ok: "/")"},
        {"dirname", R"({"path":"/"})", "error: path does not have a parent"},
        {"extname", R"({"path":"a.tar.gz"})", R"(ok: "gz")"},
        {"extname", R"({"path":".bashrc"})", "error: path does not have an extension"},
        {"basename", R"({"path":"/a/b.txt","ext":".txt"})", R"(ok: "b")"},
        {"basename", R"({"path":"b.txt","ext":"b.txt"})", R"(ok: "")"},
        {"basename", R"({"path":"/a/b.txt","ext":".md"})", R"(ok: "b.txt")"},
        {"basename", R"({"path":"/"})", "error: path does not have a basename"},
        {"is_absolute", R"({"path":"/x"})", "ok: true"},
        {"is_absolute", R"({"path":""})", "ok: false"},
    };
    for (const auto& [command, arguments, expected] : cases) {
        StubServices services;
        services.add_webview("main");
        EXPECT_EQ(call(services, command, arguments), expected) << command << " " << arguments;
    }
}

TEST(PathFamily, InvalidArguments) {
    // The message spells out the whole range, so a change in the number of base folders has to be
    // made in this text as well.
    const std::string one_to_23 =
        "expected one of: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, "
        "21, 22, 23";
    // Shared start of the errors that blame the directory argument. The case with a bad path
    // beside a good directory writes its message in full, because it names `path` instead.
    const std::string directory = "error: invalid args `directory` for command `resolve_directory`: ";
    // A whole number outside 1 to 23 is an invalid value, and that holds for -3 too, although the
    // expected type is u16. A string or 1.5 is an invalid type, and a missing key has a message of
    // its own. In a list, the error names the key `paths` and the offending element, not its
    // position: ["a",1] reports the integer `1`.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"resolve_directory", R"({"directory":0})", directory + "invalid value: 0, " + one_to_23},
        {"resolve_directory", R"({"directory":24})", directory + "invalid value: 24, " + one_to_23},
        {"resolve_directory", R"({"directory":-3})", directory + "invalid value: -3, " + one_to_23},
        {"resolve_directory", R"({"directory":"1"})",
         directory + "invalid type: string \"1\", expected u16"},
        {"resolve_directory", R"({"directory":1.5})",
         directory + "invalid type: floating point `1.5`, expected u16"},
        {"resolve_directory", R"({})",
         directory + "command resolve_directory missing required key directory"},
        {"resolve_directory", R"({"directory":21,"path":7})",
         "error: invalid args `path` for command `resolve_directory`: invalid type: integer `7`, "
         "expected a string"},
        {"join", R"({"paths":"a"})",
         "error: invalid args `paths` for command `join`: invalid type: string \"a\", expected a "
         "sequence"},
        {"resolve", R"({"paths":["a",1]})",
         "error: invalid args `paths` for command `resolve`: invalid type: integer `1`, expected "
         "a string"},
        {"normalize", R"({})",
         "error: invalid args `path` for command `normalize`: command normalize missing required "
         "key path"},
        {"basename", R"({"path":"a","ext":false})",
         "error: invalid args `ext` for command `basename`: invalid type: boolean `false`, "
         "expected a string"},
    };
    for (const auto& [command, arguments, expected] : cases) {
        StubServices services;
        services.add_webview("main");
        // With the folders known, an error from resolve_directory must come from the arguments and
        // not from an unknown folder.
        configure_desktop(services);
        EXPECT_EQ(call(services, command, arguments), expected) << command << " " << arguments;
    }
}

TEST(BaseFolders, TheMacTableAndItsLinuxTwins) {
    // 19, 22 and 23 name nothing on either platform; everything else has a twin.
    for (std::uint32_t number = 1; number <= shell::kBaseFolderCount; ++number) {
        // Both tables are indexed by number - 1. An entry without a folder is an empty text in the
        // Mac table and an unset folder in the Linux one, so each needs its own check.
        const bool none = number == 19 || number == 22 || number == 23;
        EXPECT_EQ(shell::kMacBaseFolders[number - 1].empty(), none) << number;
        EXPECT_EQ(!shell::kLinuxBaseFolders[number - 1].folder.has_value(), none) << number;
    }
    // The application's own folders are the shared ones joined with the identifier.
    const std::pair<std::uint32_t, std::uint32_t> app_folders[] = {{13, 3}, {14, 4}, {15, 5}, {16, 2}};
    for (const auto& [own, shared] : app_folders) {
        // The Mac table holds the identifier as the literal text {id} within the path, whereas the
        // Linux table keeps the same folder and sets a flag.
        EXPECT_EQ(shell::kMacBaseFolders[own - 1],
                  std::string(shell::kMacBaseFolders[shared - 1]) + "/{id}");
        EXPECT_EQ(shell::kLinuxBaseFolders[own - 1].folder, shell::kLinuxBaseFolders[shared - 1].folder);
        EXPECT_TRUE(shell::kLinuxBaseFolders[own - 1].with_identifier);
    }
    // Indexes 2 to 4 are numbers 3, 4 and 5, one and the same folder on the Mac. On Linux only 4
    // and 5 coincide, since 3 is the config folder.
    EXPECT_EQ(shell::kMacBaseFolders[2], shell::kMacBaseFolders[3]);
    EXPECT_EQ(shell::kMacBaseFolders[3], shell::kMacBaseFolders[4]);
}

}  // namespace
