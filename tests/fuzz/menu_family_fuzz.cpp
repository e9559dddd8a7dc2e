// Any JSON body to the menu commands that read item descriptions (new, append, prepend,
// insert), then the same menus installed as a window menu and shown as a context menu, on the
// fake platform. Each run starts with a menu, a submenu, a plain and a check entry and an
// image in the caller's table, so that references and icons can name something. Every call
// must get exactly one answer; nothing may crash, hang, leak or loop (a submenu that held
// itself would recurse without end when rendered).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/bridge/json_text.hpp"
#include "shell/commands/menu/menu_family.hpp"
#include "shell/commands/resources/image_family.hpp"
#include "support/fake_services.hpp"

namespace {

constexpr std::array<std::string_view, 4> kCommands = {"new", "append", "prepend", "insert"};

shell::MenuChannelOpener recording_channels() {
    return [](const nlohmann::ordered_json& value, const shell::CommandInvocation&,
              shell::ShellServices&) -> shell::Result<shell::MenuChannel> {
        if (!value.is_string()) return shell::fail("invalid channel value");
        return shell::MenuChannel([](const std::string&) {});
    };
}

void expect_answer(const std::string& answer) {
    if (answer == "(no answer)" || answer == "(not served)") std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static shell::MenuFamily menus(recording_channels());
    static shell::ImageFamily images;
    static const bool ready = menus.initialise(nullptr).has_value() && images.initialise(nullptr).has_value();
    if (!ready) std::abort();
    if (size < 1) return 0;
    const std::string_view command = kCommands[data[0] % kCommands.size()];
    auto parsed = shell::bridge::parse_json(
        std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    if (!parsed) return 0;

    shell::testing::FakeServices services;
    shell::window::WindowDefinition main;
    if (!services.create_window(main)) std::abort();
    for (const char* setup : {R"({"kind":"Menu","options":{"id":"bar"}})",
                              R"({"kind":"Submenu","options":{"text":"sub","items":[]}})",
                              R"({"kind":"MenuItem","options":{"text":"item"}})",
                              R"({"kind":"Check","options":{"text":"check","checked":true}})"})
        expect_answer(services.call(menus, "new", setup));
    expect_answer(services.call(images, "new", R"({"rgba":[1,2,3,4],"width":1,"height":1})"));

    expect_answer(services.call_with_body(menus, std::string(command), std::move(*parsed)));
    // Render whatever exists now: the bar, the submenu and anything the call made.
    for (unsigned rid = 0; rid < 8; ++rid) {
        const std::string id = std::to_string(rid);
        expect_answer(services.call(menus, "set_as_window_menu", R"({"rid":)" + id + "}"));
        expect_answer(services.call(menus, "popup", R"({"rid":)" + id + R"(,"kind":"Submenu"})"));
        expect_answer(services.call(menus, "items", R"({"rid":)" + id + R"(,"kind":"Menu"})"));
    }
    return 0;
}
