// The menu commands against the fake platform: kinds, lookups, result shapes, the order in
// which item descriptions are tried, installation, activation over channels, and calls that
// fail without changing any menu.

#include "shell/commands/menu/menu_family.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/commands/menu/menu_hub.hpp"
#include "shell/commands/resources/image_family.hpp"
#include "shell/commands/resources/resources_family.hpp"
#include "shell/menu/default_menu.hpp"
#include "support/fake_services.hpp"

namespace {

using shell::testing::FakeServices;

// Runs menu commands as a page would and reads the answers as text. The fake platform keeps what
// it was shown, and the handlers' messages collect in "sent", so a test can check the answer, the
// visible menu and the activations.
class MenuFamilyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The parser accepts F24, so refusing it here gives the tests a failure that comes from
        // the platform and not from the text.
        services.fake.refused_shortcut_key = "F24";
        ASSERT_TRUE(menus.initialise(nullptr));
        shell::window::WindowDefinition main;
        main.title = "Main";
        ASSERT_TRUE(services.create_window(main));
        shell::window::WindowDefinition other;
        other.label = "other";
        ASSERT_TRUE(services.create_window(other));
        // Forgets the calls made while the two windows were created.
        services.fake.calls.clear();
    }

    std::string call(const std::string& command, const std::string& arguments) {
        return services.call(menus, command, arguments);
    }
    // The JSON of a successful answer; fails the test otherwise.
    nlohmann::ordered_json ok(const std::string& command, const std::string& arguments) {
        const std::string answer = call(command, arguments);
        EXPECT_TRUE(answer.starts_with("ok: ")) << command << " " << arguments << " -> " << answer;
        // Drops the four characters of "ok: " before parsing. After a failure the result is null,
        // and the expectation above has already marked the test as failed.
        return answer.starts_with("ok: ") ? nlohmann::ordered_json::parse(answer.substr(4)) : nullptr;
    }
    // A "new" answer is a pair of resource id and menu id; the first one is what later commands
    // take as "rid".
    unsigned rid_of_new(const std::string& arguments) { return ok("new", arguments)[0]; }

    // Declared before the family, as "sent" is, so both still exist while the family is destroyed.
    FakeServices services;
    // A "handler" value names a recorder: messages are written as "NAME TEXT".
    std::vector<std::string> sent;
    // Stands in for opening a real channel. Anything but a string fails, which lets a test provoke
    // a handler error with a number.
    shell::MenuFamily menus{[this](const nlohmann::ordered_json& value, const shell::CommandInvocation&,
                                   shell::ShellServices&) -> shell::Result<shell::MenuChannel> {
        if (!value.is_string()) return shell::fail("invalid channel value");
        // The name is captured by copy, because the channel is used long after the JSON value has
        // gone.
        return shell::MenuChannel([this, name = value.get<std::string>()](const std::string& text) {
            sent.push_back(name + " " + text);
        });
    }};
};

TEST_F(MenuFamilyTest, NewAnswersPairsAndItemsAnswersTriples) {
    // Resource ids count from 0. A menu without an id of its own gets a generated one, here "0",
    // while the item below keeps the "save" it was given.
    EXPECT_EQ(call("new", R"({"kind":"Menu"})"), R"(ok: [0,"0"])");
    EXPECT_EQ(call("items", R"({"rid":0,"kind":"Menu"})"), "ok: []");
    EXPECT_EQ(call("new", R"({"kind":"MenuItem","options":{"id":"save","text":"Save"}})"),
              R"(ok: [1,"save"])");
    // An existing item is passed as a reference of resource id and kind, not as a description.
    EXPECT_EQ(call("append", R"({"rid":0,"kind":"Menu","items":[[1,"MenuItem"]]})"), "ok: null");
    EXPECT_EQ(call("items", R"({"rid":0,"kind":"Menu"})"), R"(ok: [[1,"save","MenuItem"]])");
    EXPECT_EQ(call("text", R"({"rid":1,"kind":"MenuItem"})"), R"(ok: "Save")");
    EXPECT_EQ(call("is_enabled", R"({"rid":1,"kind":"MenuItem"})"), "ok: true");
}

// Descriptions are tried as predefined, check, icon, submenu and plain entries, in that order.
TEST_F(MenuFamilyTest, DescriptionsAreTakenInTheAttemptOrder) {
    // Several descriptions fit more than one kind, and the earlier attempt wins: "item" beats
    // "text" and "checked", "checked" beats "icon", and "icon" beats a plain entry. The exception
    // is "items" with "icon", which gives a submenu, so the icon attempt has to pass over
    // descriptions that have items.
    const struct {
        const char* description;
        const char* kind;
    } cases[] = {
        {R"({"item":"Copy","text":"x","checked":true})", "Predefined"},
        {R"({"item":{"About":{"name":"App","authors":["A"]}}})", "Predefined"},
        {R"({"text":"a","checked":false,"icon":"edit-copy"})", "Check"},
        {R"({"text":"a","icon":"edit-copy"})", "Icon"},
        {R"({"text":"a","items":[]})", "Submenu"},
        {R"({"text":"a","items":[],"icon":"folder"})", "Submenu"},
        {R"({"text":"a","enabled":false})", "MenuItem"},
    };
    const unsigned bar = rid_of_new(R"({"kind":"Menu"})");
    for (const auto& c : cases) {
        ok("append", R"({"rid":)" + std::to_string(bar) + R"(,"kind":"Menu","items":[)" +
                         c.description + "]}");
        // The entry was appended, so the newest one is last; its third value is the kind.
        const auto items = ok("items", R"({"rid":)" + std::to_string(bar) + R"(,"kind":"Menu"})");
        EXPECT_EQ(items.back()[2], c.kind) << c.description;
    }
}

TEST_F(MenuFamilyTest, KindChecksAndLookups) {
    ok("new", R"({"kind":"Menu"})");                                        // 0
    ok("new", R"({"kind":"Check","options":{"text":"c","checked":true}})");  // 1
    ok("new", R"({"kind":"Predefined","options":{"item":"Copy"}})");         // 2
    ok("new", R"({"kind":"Submenu","options":{"text":"s"}})");               // 3
    // A kind that the command does not support is refused as a kind. A supported kind that does
    // not match the object is reported as an invalid resource id, the same message an unknown id
    // gets. Reading a predefined item's text works, although enabling it is refused.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(items {"rid":1,"kind":"Check"})", "error: unexpected menu item kind"},
        {R"(popup {"rid":1,"kind":"MenuItem"})", "error: unexpected menu item kind"},
        {R"(text {"rid":0,"kind":"Menu"})", "error: unexpected menu item kind"},
        {R"(set_enabled {"rid":2,"kind":"Predefined","enabled":false})",
         "error: unexpected menu item kind"},
        {R"(set_accelerator {"rid":3,"kind":"Submenu","accelerator":"Ctrl+A"})",
         "error: unexpected menu item kind"},
        {R"(set_icon {"rid":1,"kind":"Check","icon":"folder"})", "error: unexpected menu item kind"},
        // The right family of kinds, but not the object's kind.
        {R"(items {"rid":0,"kind":"Submenu"})", "error: The resource id 0 is invalid."},
        {R"(text {"rid":1,"kind":"MenuItem"})", "error: The resource id 1 is invalid."},
        {R"(is_checked {"rid":2})", "error: The resource id 2 is invalid."},
        {R"(set_as_app_menu {"rid":3})", "error: The resource id 3 is invalid."},
        {R"(set_as_windows_menu_for_nsapp {"rid":0})", "error: The resource id 0 is invalid."},
        {R"(items {"rid":99,"kind":"Menu"})", "error: The resource id 99 is invalid."},
        {R"(is_checked {"rid":1})", "ok: true"},
        {R"(text {"rid":2,"kind":"Predefined"})", R"(ok: "Copy")"},
        {R"(new {"kind":"Bar"})",
         "error: invalid args `kind` for command `new`: unknown variant `Bar`, expected one of "
         "`Menu`, `MenuItem`, `Predefined`, `Submenu`, `Check`, `Icon`"},
        {R"(items {"kind":"Menu"})",
         "error: invalid args `rid` for command `items`: command items missing required key rid"},
        {R"(get {"rid":0,"kind":"Menu"})",
         "error: invalid args `id` for command `get`: command get missing required key id"},
    };
    for (const auto& [line, expected] : cases) {
        // Splits at the first blank, so blanks later in the JSON do no harm.
        const auto blank = line.find(' ');
        EXPECT_EQ(call(line.substr(0, blank), line.substr(blank + 1)), expected) << line;
    }
}

TEST_F(MenuFamilyTest, GetRemoveAndRemoveAt) {
    // Resource ids follow the order of building: menu 0, "a" 1, "sub" 2 and "deep" 3.
    ok("new", R"({"kind":"Menu","options":{"items":[{"id":"a","text":"A"},)"
              R"({"id":"sub","text":"S","items":[{"id":"deep","text":"D"}]}]}})");
    // The search for an id goes down into submenus.
    EXPECT_EQ(call("get", R"({"rid":0,"kind":"Menu","id":"deep"})"), R"(ok: [3,"deep","MenuItem"])");
    EXPECT_EQ(call("get", R"({"rid":0,"kind":"Menu","id":"nothing"})"), "ok: null");
    // The menu has positions 0 and 1; one past the end is answered with null and not an error.
    EXPECT_EQ(call("remove_at", R"({"rid":0,"kind":"Menu","position":2})"), "ok: null");
    // Removal, unlike the search above, covers only direct entries, and "deep" sits inside "sub".
    EXPECT_EQ(call("remove", R"({"rid":0,"kind":"Menu","item":[3,"MenuItem"]})"),
              "error: menu error: the item is not in this menu");
    EXPECT_EQ(call("remove", R"({"rid":0,"kind":"Menu","item":[1,"MenuItem"]})"), "ok: null");
    // With "a" gone, "sub" has moved up to position 0.
    EXPECT_EQ(call("remove_at", R"({"rid":0,"kind":"Menu","position":0})"),
              R"(ok: [2,"sub","Submenu"])");
    EXPECT_EQ(call("items", R"({"rid":0,"kind":"Menu"})"), "ok: []");
}

TEST_F(MenuFamilyTest, ClosedResourcesAreInvalid) {
    // A second family working on the same services: both use one resource table, so closing an id
    // here takes it away from the menu commands.
    shell::ResourcesFamily resources;
    ASSERT_TRUE(resources.initialise(nullptr));
    ok("new", R"({"kind":"MenuItem","options":{"text":"x"}})");
    EXPECT_EQ(services.call(resources, "close", R"({"rid":0})"), "ok: null");
    EXPECT_EQ(call("text", R"({"rid":0,"kind":"MenuItem"})"),
              "error: The resource id 0 is invalid.");
}

TEST_F(MenuFamilyTest, SetAsAppMenuAnswersTheShellsMenuFirst) {
    shell::menu::MenuIdGenerator ids;
    auto startup = shell::menu::default_menu({.package_name = "App", .version = "1.0.0"}, ids);
    ASSERT_TRUE(startup);
    // Has to be in place before the first set_as_app_menu, which hands this menu to the page as
    // the one replaced.
    services.menu_hub.main_thread.startup_menu = *startup;

    const auto page = ok("new", R"({"kind":"Menu","options":{"id":"page"}})");
    const auto replaced = ok("set_as_app_menu", R"({"rid":0})");
    // The pair names the menu that was replaced, and the shell's menu keeps the id it was
    // generated with.
    EXPECT_EQ(replaced[1], startup->id);
    // The shell's menu is now the page's, and can go back.
    const std::string rid = std::to_string(replaced[0].get<unsigned>());
    EXPECT_EQ(ok("items", R"({"rid":)" + rid + R"(,"kind":"Menu"})").size(), 6u);
    // Equals the whole pair from "new", so the page's menu keeps its resource id and is not
    // registered a second time.
    EXPECT_EQ(ok("set_as_app_menu", R"({"rid":)" + rid + "}"), page);
    ASSERT_TRUE(services.fake.application_menu);
    EXPECT_EQ(services.fake.application_menu->windows_menu_id, "__shell_window_menu__");
    // Swapping works repeatedly, each time answering the menu that was installed before.
    EXPECT_EQ(ok("set_as_app_menu", R"({"rid":0})")[1], startup->id);
}

TEST_F(MenuFamilyTest, SetAsAppMenuWithoutAShellMenuAnswersNull) {
    ok("new", R"({"kind":"Menu"})");
    EXPECT_EQ(call("set_as_app_menu", R"({"rid":0})"), "ok: null");
    // The menu now replaces itself, so it is both the new and the previous one.
    EXPECT_EQ(call("set_as_app_menu", R"({"rid":0})"), R"(ok: [0,"0"])");
}

TEST_F(MenuFamilyTest, WindowMenusShowChangesAndReportActivations) {
    // Resource ids: menu 0, "File" 1, "Open" 2 and "Wrap" 3.
    ok("new", R"({"kind":"Menu","options":{"items":[{"text":"File","items":[)"
              R"({"id":"open","text":"Open","accelerator":"CmdOrCtrl+O","handler":"h1"},)"
              R"({"id":"wrap","text":"Wrap","checked":false,"handler":"h2"}]}]}})");
    // Null because the window had no menu yet; the same call repeated below answers the menu just
    // set.
    EXPECT_EQ(call("set_as_window_menu", R"({"rid":0,"window":"other"})"), "ok: null");
    EXPECT_EQ(call("set_as_window_menu", R"({"rid":0,"window":"other"})"), R"(ok: [0,"0"])");
    EXPECT_EQ(call("set_as_window_menu", R"({"rid":0,"window":"gone"})"), "error: window not found");
    const auto other = services.find_window("other")->id;
    ASSERT_TRUE(services.fake.window_menus.contains(other));

    EXPECT_EQ(call("set_text", R"({"rid":2,"kind":"MenuItem","text":"Open…"})"), "ok: null");
    // Read after set_text, so it shows the menu as the change left it. Changing an installed item
    // has to reach the platform without installing the menu again.
    const auto& file = services.fake.window_menus.at(other).submenus.at(0);
    const auto& open = std::get<shell::menu::PageItem>(file.items.at(0));
    EXPECT_EQ(open.title, "Open…");
    // A change of text must not lose the shortcut.
    ASSERT_TRUE(open.shortcut);
    EXPECT_TRUE(open.shortcut->control);
    EXPECT_EQ(open.shortcut->key, "o");

    services.fake.menu_events.activated("open");
    // Toggling and activating "wrap" together give one message, and the toggle alone updates the
    // state that is_checked reads below. An unknown id sends nothing.
    services.fake.menu_events.check_toggled("wrap", true);
    services.fake.menu_events.activated("wrap");
    services.fake.menu_events.activated("unknown");
    EXPECT_EQ(sent, (std::vector<std::string>{R"(h1 "open")", R"(h2 "wrap")"}));
    EXPECT_EQ(call("is_checked", R"({"rid":3})"), "ok: true");
}

TEST_F(MenuFamilyTest, NewRemembersItsOwnHandler) {
    ok("new", R"({"kind":"MenuItem","options":{"id":"x","text":"X"},"handler":"h"})");
    // The item is otherwise valid, so the error comes from the handler. Its message is the channel
    // opener's own text with the argument's name in front.
    EXPECT_EQ(call("new", R"({"kind":"MenuItem","handler":7})"),
              "error: invalid args `handler` for command `new`: invalid channel value");
    // Not installed anywhere: the id still reaches the channel through the shell's route.
    services.menu_hub.main_thread.events.activated("x");
    EXPECT_EQ(sent, std::vector<std::string>{R"(h "x")"});
}

TEST_F(MenuFamilyTest, PopupAtAPositionOrThePointer) {
    ok("new", R"({"kind":"Menu","options":{"items":[{"text":"A"}]}})");
    // Names no window, so the popup opens in the one that called, "main".
    EXPECT_EQ(call("popup", R"({"rid":0,"kind":"Menu","at":{"Logical":{"x":30,"y":40}}})"),
              "ok: null");
    EXPECT_EQ(call("popup", R"({"rid":0,"kind":"Menu","window":"other"})"), "ok: null");
    ASSERT_EQ(services.fake.popups.size(), 2u);
    // The position is optional and has to be present before it is read.
    ASSERT_TRUE(services.fake.popups[0].at);
    EXPECT_EQ(services.fake.popups[0].at->x, 30);
    EXPECT_EQ(services.fake.popups[0].window, services.find_window("main")->id);
    // Without a position the platform gets none and can use the pointer.
    EXPECT_FALSE(services.fake.popups[1].at);
    EXPECT_EQ(services.fake.popups[1].menu.items.size(), 1u);
}

// A failing call leaves every menu and table as it was.
TEST_F(MenuFamilyTest, FailuresChangeNothing) {
    // The menu is resource 0 and its only item is resource 1.
    ok("new", R"({"kind":"Menu","options":{"items":[{"id":"keep","text":"K","accelerator":"Ctrl+K"}]}})");
    // Calls fail at different stages: reading descriptions, opening a handler, checking a
    // position, parsing a shortcut and binding it. Several hold a good entry before or beside the
    // bad part, so adding entries while reading would leave "new" behind. In the second case both
    // the handler and the 5 are wrong, and the description error is the one reported.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(append {"rid":0,"kind":"Menu","items":[{"text":"new"},{"item":"Bogus"}]})",
         "error: invalid args `items` for command `append`: unknown predefined menu item"},
        {R"(append {"rid":0,"kind":"Menu","items":[{"text":"new","handler":1}, 5]})",
         "error: invalid args `items` for command `append`: a menu item is a [resource id, kind] "
         "reference or a description object"},
        {R"(append {"rid":0,"kind":"Menu","items":[{"text":"new","handler":7}]})",
         "error: invalid args `handler` for command `append`: invalid channel value"},
        {R"(append {"rid":0,"kind":"Menu","items":[[0,"Menu"]]})",
         "error: unexpected menu item kind"},
        {R"(insert {"rid":0,"kind":"Menu","position":5,"items":[{"text":"n"}]})",
         "error: menu error: position 5 is past the end of the menu (1 entries)"},
        {R"(set_accelerator {"rid":1,"kind":"MenuItem","accelerator":"Ctrl+Nope"})",
         "error: menu error: unknown key \"Nope\""},
        {R"(set_accelerator {"rid":1,"kind":"MenuItem","accelerator":"Ctrl+F24"})",
         "error: menu error: the key cannot be bound"},
        {R"(new {"kind":"Menu","options":{"items":[{"text":"a"},{"text":"b","accelerator":"Shift"}]}})",
         "error: menu error: the accelerator names no key"},
        {R"(set_text {"rid":1,"kind":"MenuItem","text":7})",
         "error: invalid args `text` for command `set_text`: invalid type: integer `7`, expected a "
         "string"},
    };
    for (const auto& [line, expected] : cases) {
        const auto blank = line.find(' ');
        EXPECT_EQ(call(line.substr(0, blank), line.substr(blank + 1)), expected) << line;
    }
    // The menu still has its single entry, with none of the "new" or "n" items.
    EXPECT_EQ(call("items", R"({"rid":0,"kind":"Menu"})"), R"(ok: [[1,"keep","MenuItem"]])");
    // No table entry was taken by the failed calls.
    EXPECT_EQ(call("new", R"({"kind":"Menu"})").substr(0, 7), "ok: [2,");
    EXPECT_TRUE(sent.empty());
}

TEST_F(MenuFamilyTest, SubmenusCannotHoldThemselves) {
    ok("new", R"({"kind":"Submenu","options":{"text":"outer"}})");
    ok("new", R"({"kind":"Submenu","options":{"text":"inner","items":[]}})");
    // Makes "inner" an entry of "outer", so adding "outer" to "inner" would close a loop through
    // two menus. The last call tries the direct loop.
    ok("append", R"({"rid":0,"kind":"Submenu","items":[[1,"Submenu"]]})");
    EXPECT_EQ(call("append", R"({"rid":1,"kind":"Submenu","items":[[0,"Submenu"]]})"),
              "error: menu error: a menu cannot contain itself");
    EXPECT_EQ(call("append", R"({"rid":0,"kind":"Submenu","items":[[0,"Submenu"]]})"),
              "error: menu error: a menu cannot contain itself");
}

TEST_F(MenuFamilyTest, PagesCannotBuildWithoutBounds) {
    std::string nested = R"({"text":"leaf"})";
    // Wraps the leaf in nine submenus, one level more than the limit allows.
    for (int level = 0; level < 9; ++level) nested = R"({"text":"s","items":[)" + nested + "]}";
    EXPECT_EQ(call("new", R"({"kind":"Menu","options":{"items":[)" + nested + "]}}"),
              "error: invalid args `options` for command `new`: menu items may be nested at most "
              "8 levels deep");
    // One byte over the limit of 1024.
    EXPECT_EQ(call("new", R"({"kind":"MenuItem","options":{"text":")" + std::string(1025, 'x') +
                              R"("}})"),
              "error: invalid args `options` for command `new`: \"text\" is longer than 1024 bytes");
    std::string many = "[";
    // 1001 entries, one over the limit, with a comma before each entry but the first.
    for (int i = 0; i < 1001; ++i) many += std::string(i ? "," : "") + R"({"text":"x"})";
    EXPECT_EQ(call("new", R"({"kind":"Menu","options":{"items":)" + many + "]}}"),
              "error: invalid args `options` for command `new`: a menu holds at most 1000 entries");
}

// Counts the entries at every depth, a submenu itself included: two submenus with three items each
// give 2 + 3 + 3 = 8. A submenu reached by two paths is counted twice, just as it would be shown.
std::size_t entries_in(const shell::menu::Submenu& submenu) {
    std::size_t count = submenu.items.size();
    for (const auto& item : submenu.items)
        if (const auto* inner = std::get_if<shell::menu::Submenu>(&item)) count += entries_in(*inner);
    return count;
}

// Shared submenus let forty calls describe 2^40 entries: what the platform is shown is bounded.
TEST_F(MenuFamilyTest, SharedSubmenusShowABoundedMenu) {
    unsigned previous = rid_of_new(R"({"kind":"Submenu","options":{"text":"leaf"}})");
    // Each level holds the previous submenu twice, so the shown size doubles: 2 entries after one
    // level, 6 after two, 14 after three. References keep each description small, so the limits on
    // nesting and length do not stop this.
    for (int level = 0; level < 40; ++level) {
        const std::string ref = "[" + std::to_string(previous) + R"(,"Submenu"])";
        previous = rid_of_new(R"({"kind":"Submenu","options":{"text":"s","items":[)" + ref + "," +
                              ref + "]}}");
    }
    const unsigned bar = rid_of_new(R"({"kind":"Menu","options":{"items":[[)" +
                                    std::to_string(previous) + R"(,"Submenu"]]}})");
    EXPECT_EQ(call("set_as_window_menu", R"({"rid":)" + std::to_string(bar) + "}"), "ok: null");
    // No entry has this id, so the search has to give up without walking every path; visiting each
    // one would not finish in usable time.
    EXPECT_EQ(call("get", R"({"rid":)" + std::to_string(bar) + R"(,"kind":"Menu","id":"none"})"),
              "ok: null");
    const auto& shown = services.fake.window_menus.at(services.find_window("main")->id);
    ASSERT_EQ(shown.submenus.size(), 1u);
    // What the platform receives is cut to the limit, while the call that installs the menu still
    // succeeds.
    EXPECT_LE(entries_in(shown.submenus[0]), shell::kMaxShownEntries);
}

TEST_F(MenuFamilyTest, IconsComeFromImagesOrThemeNames) {
    shell::ImageFamily images;
    ASSERT_TRUE(images.initialise(nullptr));
    // Images and menus take numbers from one table, so the two images are 0 and 1 and the menu
    // objects start at 2.
    ASSERT_EQ(services.call(images, "new", R"({"rgba":[1,2,3,4],"width":1,"height":1})"), "ok: 0");
    // One byte is too few for a pixel, yet creating the image succeeds; the size is checked when
    // the image is used as an icon.
    ASSERT_EQ(services.call(images, "new", R"({"rgba":[1],"width":1,"height":1})"), "ok: 1");
    ok("new", R"({"kind":"Icon","options":{"text":"i","icon":0}})");  // 2
    ok("new", R"({"kind":"Menu","options":{"items":[[2,"Icon"]]}})");  // 3
    // Installed before the icon changes, so they are applied to a menu that is being shown.
    ok("set_as_window_menu", R"({"rid":3})");
    EXPECT_EQ(call("set_icon", R"({"rid":2,"kind":"Icon","icon":1})"),
              "error: menu error: an icon image is 1 to 256 pixels wide and high, with 4 bytes per "
              "pixel");
    EXPECT_EQ(call("set_icon", R"({"rid":2,"kind":"Icon","icon":"no/slash"})"),
              "error: invalid args `icon` for command `set_icon`: an icon name has 1 to 128 "
              "letters, digits, \".\", \"-\" or \"_\"");
    // Resource 3 exists but is a menu, and an icon needs an image.
    EXPECT_EQ(call("set_icon", R"({"rid":2,"kind":"Icon","icon":3})"),
              "error: The resource id 3 is invalid.");
    EXPECT_EQ(call("set_icon", R"({"rid":2,"kind":"Icon","icon":"document-save"})"), "ok: null");
    // Leaving the icon out is allowed and is not a missing-argument error.
    EXPECT_EQ(call("set_icon", R"({"rid":2,"kind":"Icon"})"), "ok: null");
}

}  // namespace
