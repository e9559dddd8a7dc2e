/*
 * Checks the menu bar that default_menu builds from package data and an application name:
 * submenus, items, shortcuts, ids and about data. talvesco_inputs and build make a bar, and
 * expected_bar holds the table it is compared with. Ids come from a generator the caller passes
 * in: build uses a new one each time, while the tests about id order keep theirs to see where the
 * count stands. Submenus and items are reached by index, so a change in their order shows up in
 * several tests.
 */
#include "shell/menu/default_menu.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace shell::menu;
using K = StandardKind;

// Only the application name varies. The package name stays fixed, which lets a test tell which of
// the two a title was made from.
DefaultMenuInputs talvesco_inputs(std::string application_name = "TALVESCO") {
    return DefaultMenuInputs{.package_name = "TALVESCO",
                             .version = "1.0.0",
                             .copyright = std::nullopt,
                             .publisher = std::nullopt,
                             .application_name = std::move(application_name)};
}

// EXPECT does not stop the caller, so a failed build yields an empty bar; the ASSERT_FALSE checks
// on submenus.empty() below keep tests from indexing into it.
MenuBar build(const DefaultMenuInputs& inputs) {
    MenuIdGenerator ids;
    auto bar = default_menu(inputs, ids);
    EXPECT_TRUE(bar.has_value());
    return bar.value_or(MenuBar{});
}

// Both steps are checked: at() throws on a bad index and std::get throws when the entry is not a
// StandardItem. The reference points into the submenu, so the bar must outlive it.
const StandardItem& item_at(const Submenu& submenu, std::size_t i) {
    return std::get<StandardItem>(submenu.items.at(i));
}

// Modifiers not named here keep their defaults, so comparing with this shortcut also requires that
// no extra modifier is set.
Shortcut cmd(const char* key) {
    return Shortcut{.command = true, .key = key};
}

struct ExpectedItem {
    K kind;
    std::string title;
    std::optional<Shortcut> shortcut;
};

struct ExpectedSubmenu {
    std::string title;
    std::optional<std::string> fixed_id;  // absent: a generated id
    std::vector<ExpectedItem> items;
};

const ExpectedItem kSeparator{K::separator, "", std::nullopt};

// Titles are listed as stored, with their '&' marks, not as displayed. Separators are full entries
// and count in the item positions.
const std::vector<ExpectedSubmenu>& expected_bar() {
    static const std::vector<ExpectedSubmenu> bar{
        {"TALVESCO",
         std::nullopt,
         {{K::about, "About TALVESCO", std::nullopt},
          kSeparator,
          {K::services, "Services", std::nullopt},
          kSeparator,
          {K::hide, "Hide TALVESCO", cmd("h")},
          {K::hide_others, "Hide Others", Shortcut{.command = true, .option = true, .key = "h"}},
          kSeparator,
          {K::quit, "Quit TALVESCO", cmd("q")}}},
        {"File", std::nullopt, {{K::close_window, "C&lose Window", cmd("w")}}},
        {"Edit",
         std::nullopt,
         {{K::undo, "Undo", cmd("z")},
          {K::redo, "Redo", Shortcut{.command = true, .shift = true, .key = "z"}},
          kSeparator,
          {K::cut, "Cu&t", cmd("x")},
          {K::copy, "&Copy", cmd("c")},
          {K::paste, "&Paste", cmd("v")},
          {K::select_all, "Select &All", cmd("a")}}},
        {"View",
         std::nullopt,
         {{K::full_screen, "Toggle Full Screen",
           Shortcut{.command = true, .control = true, .key = "f"}}}},
        {"Window",
         "__shell_window_menu__",
         {{K::minimize, "&Minimize", cmd("m")},
          {K::maximize, "Zoom", std::nullopt},
          kSeparator,
          {K::close_window, "C&lose Window", cmd("w")}}},
        {"Help", "__shell_help_menu__", {}},
    };
    return bar;
}

// The check for empty is needed because find_first_not_of returns npos for an empty string as
// well. The fixed ids contain letters and underscores and therefore fail.
bool is_generated_id(const std::string& id) {
    return !id.empty() && id.find_first_not_of("0123456789") == std::string::npos;
}

TEST(DefaultMenu, BarHasTheSixSubmenusWithTheirStandardItems) {
    const MenuBar bar = build(talvesco_inputs());
    const auto& expected = expected_bar();
    EXPECT_TRUE(is_generated_id(bar.id)) << bar.id;
    // Ends the test before the loop could index past a shorter bar.
    ASSERT_EQ(bar.submenus.size(), expected.size());
    for (std::size_t s = 0; s < expected.size(); ++s) {
        const Submenu& submenu = bar.submenus[s];
        const ExpectedSubmenu& want = expected[s];
        SCOPED_TRACE(want.title);
        EXPECT_EQ(submenu.title, want.title);
        EXPECT_TRUE(submenu.enabled);
        if (want.fixed_id) {
            EXPECT_EQ(submenu.id, *want.fixed_id);
        } else {
            EXPECT_TRUE(is_generated_id(submenu.id)) << submenu.id;
        }
        // Help expects no items; its size is still compared here, and the loop below then has
        // nothing to do.
        ASSERT_EQ(submenu.items.size(), want.items.size());
        for (std::size_t i = 0; i < want.items.size(); ++i) {
            SCOPED_TRACE("item " + std::to_string(i));
            // Has to come before item_at, which throws when the entry holds another alternative.
            ASSERT_TRUE(std::holds_alternative<StandardItem>(submenu.items[i]));
            const StandardItem& item = item_at(submenu, i);
            EXPECT_EQ(item.kind, want.items[i].kind);
            EXPECT_EQ(item.title, want.items[i].title);
            EXPECT_EQ(item.shortcut, want.items[i].shortcut);
            EXPECT_TRUE(item.enabled);
            EXPECT_TRUE(is_generated_id(item.id)) << item.id;
            // Works in both directions: the about item must carry metadata and every other item
            // must have none.
            EXPECT_EQ(item.about.has_value(), item.kind == K::about);
        }
    }
}

TEST(DefaultMenu, FixedIdsHaveTheirExactLengthsAndAreFound) {
    // Counted by parts, 2 + 5 + 1 + 6 + 1 + 4 + 2 = 21; "help" is two letters shorter than
    // "window", hence 19.
    EXPECT_EQ(window_menu_id.size(), 21u);
    EXPECT_EQ(help_menu_id.size(), 19u);
    const MenuBar bar = build(talvesco_inputs());
    EXPECT_EQ(find_submenu(bar, "__shell_window_menu__"), std::optional<std::size_t>{4});
    EXPECT_EQ(find_submenu(bar, "__shell_help_menu__"), std::optional<std::size_t>{5});
    // A generated id is found in the same way as a fixed one. The lookups after it give no index:
    // an id of the right form that no submenu has, an empty id, and an empty bar.
    EXPECT_EQ(find_submenu(bar, bar.submenus[1].id), std::optional<std::size_t>{1});
    EXPECT_EQ(find_submenu(bar, "__shell_view_menu__"), std::nullopt);
    EXPECT_EQ(find_submenu(bar, ""), std::nullopt);
    EXPECT_EQ(find_submenu(MenuBar{}, window_menu_id), std::nullopt);
}

TEST(DefaultMenu, AboutMetadataComesFromThePackageNotTheApplicationName) {
    struct Case {
        const char* name;
        std::optional<std::string> copyright, publisher;
        std::optional<std::vector<std::string>> authors;
    };
    const Case cases[] = {
        {"neither (the application's own case)", std::nullopt, std::nullopt, std::nullopt},
        {"both", "(c) Orsolane", "Orsolane", std::vector<std::string>{"Orsolane"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This name differs from the package name on purpose. It may appear in the title of the
        // about item, but not in the metadata or in the title of the first submenu.
        DefaultMenuInputs inputs = talvesco_inputs("Some Other Name");
        inputs.copyright = c.copyright;
        inputs.publisher = c.publisher;
        const MenuBar bar = build(inputs);
        ASSERT_FALSE(bar.submenus.empty());
        const StandardItem& about = item_at(bar.submenus[0], 0);
        ASSERT_TRUE(about.about.has_value());
        AboutMetadata want;
        want.name = "TALVESCO";
        want.version = "1.0.0";
        want.copyright = c.copyright;
        // A publisher becomes a list with one author; without one the list is absent, not empty.
        want.authors = c.authors;
        // Compares the whole record, so the fields not set in want must have kept their defaults.
        EXPECT_EQ(*about.about, want);
        EXPECT_EQ(about.title, "About Some Other Name");
        EXPECT_EQ(bar.submenus[0].title, "TALVESCO");
    }
}

TEST(DefaultMenu, AboutHideAndQuitTitlesNameTheApplicationTrimmed) {
    struct Case {
        const char* application_name;
        const char* about;
        const char* hide;
        const char* quit;
    };
    // In the fourth row the title's own blank and the two leading blanks of the name make three in
    // a row, and only the tail is cut. In the last row the bytes of the accented letter stay while
    // the multibyte blanks after it go.
    const Case cases[] = {
        {"TALVESCO", "About TALVESCO", "Hide TALVESCO", "Quit TALVESCO"},
        {"", "About", "Hide", "Quit"},
        {" \t\n", "About", "Hide", "Quit"},
        // The whole title is trimmed, not the name: inner blanks stay.
        {"  Talvesco Beta \n", "About   Talvesco Beta", "Hide   Talvesco Beta",
         "Quit   Talvesco Beta"},
        // Unicode white space (NO-BREAK SPACE, IDEOGRAPHIC SPACE) counts too.
        {"Caf\xC3\xA9\xC2\xA0\xE3\x80\x80", "About Caf\xC3\xA9", "Hide Caf\xC3\xA9",
         "Quit Caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        const MenuBar bar = build(talvesco_inputs(c.application_name));
        ASSERT_FALSE(bar.submenus.empty());
        const Submenu& app = bar.submenus[0];
        EXPECT_EQ(item_at(app, 0).title, c.about);
        // Separators count: the items run about, separator, services, separator, hide, hide
        // others, separator, quit, which puts hide at 4 and quit at 7.
        EXPECT_EQ(item_at(app, 4).title, c.hide);
        EXPECT_EQ(item_at(app, 7).title, c.quit);
        EXPECT_EQ(app.title, "TALVESCO");
    }
}

// Ids are drawn in building order: Window items, then the application items and submenu,
// File, Edit and View likewise, and the bar last; the Window and Help submenus draw none.
TEST(DefaultMenu, GeneratedIdsFollowTheBuildingOrder) {
    MenuIdGenerator ids;
    auto built = default_menu(talvesco_inputs(), ids);
    ASSERT_TRUE(built.has_value());
    const MenuBar& bar = *built;
    ASSERT_EQ(bar.submenus.size(), 6u);

    std::vector<std::string> in_building_order;
    auto add_items = [&](const Submenu& submenu) {
        for (std::size_t i = 0; i < submenu.items.size(); ++i) {
            in_building_order.push_back(item_at(submenu, i).id);
        }
    };
    // Window stands fifth in the bar but its four items are built first and take ids 0 to 3.
    add_items(bar.submenus[4]);  // Window
    // Items come before their submenu's own id. The application submenu takes 4 to 12, File 13 and
    // 14, Edit 15 to 22, View 23 and 24, which leaves 25 for the bar.
    for (std::size_t s : {0u, 1u, 2u, 3u}) {
        add_items(bar.submenus[s]);
        in_building_order.push_back(bar.submenus[s].id);
    }
    in_building_order.push_back(bar.id);

    ASSERT_EQ(in_building_order.size(), 26u);
    for (std::size_t i = 0; i < in_building_order.size(); ++i) {
        EXPECT_EQ(in_building_order[i], std::to_string(i)) << "position " << i;
    }
    // The next id follows directly on the last one used, so the build drew none that it did not
    // place in the bar.
    EXPECT_EQ(ids.next(), "26");
}

TEST(DefaultMenu, ABuildWithAUsedGeneratorContinuesItsCount) {
    MenuIdGenerator ids;
    ASSERT_TRUE(default_menu(talvesco_inputs(), ids).has_value());
    auto again = default_menu(talvesco_inputs(), ids);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(item_at(again->submenus[4], 0).id, "26");  // Minimize, the first item built
    // The second build draws 26 ids again, from 26 to 51, and the bar takes the last.
    EXPECT_EQ(again->id, "51");
}

}  // namespace
