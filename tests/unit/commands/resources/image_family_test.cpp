// Images and the resource tables they live in, through the image, resources and app families.

#include "shell/commands/resources/image_family.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/commands/app/app_family.hpp"
#include "shell/commands/resources/resources_family.hpp"
#include "support/stub_services.hpp"

namespace {

using shell::testing::StubServices;

// Sends commands as JSON text and compares the whole answer as one string, "ok: " with the JSON or
// "error: " with the message. Each test makes its own services and adds the web view "main" before
// the first call. An image made through one family object is closed or read through another, so
// the state they share is the resource tables in the services, not the families. Tests that look
// into a table directly keep the scope that add_webview returns.
std::string call(shell::CommandFamily& family, StubServices& services, const std::string& command,
                 const std::string& arguments) {
    // Malformed JSON throws here, so a typo in a test's arguments shows up as an exception and not
    // as an error answer.
    return shell::testing::call_command(family, services, command,
                                        nlohmann::ordered_json::parse(arguments));
}

TEST(ImageFamily, NewImagesAnswerTheirSizeAndBytesUntilClosed) {
    StubServices services;
    services.add_webview("main");
    shell::ImageFamily images;
    shell::ResourcesFamily resources;
    // The byte count is not checked against the size.
    EXPECT_EQ(call(images, services, "new", R"({"rgba":[1,2,3,255,0],"width":1,"height":2})"),
              "ok: 0");
    // An empty 0 x 0 image is accepted and still takes the next id.
    EXPECT_EQ(call(images, services, "new", R"({"rgba":[],"width":0,"height":0})"), "ok: 1");
    EXPECT_EQ(call(images, services, "size", R"({"rid":0})"), R"(ok: {"width":1,"height":2})");
    EXPECT_EQ(call(images, services, "rgba", R"({"rid":0})"), "ok: [1,2,3,255,0]");
    EXPECT_EQ(call(images, services, "rgba", R"({"rid":1})"), "ok: []");
    // Closing takes the entry out of the table, so closing the same id again fails instead of
    // answering null.
    EXPECT_EQ(call(resources, services, "close", R"({"rid":0})"), "ok: null");
    EXPECT_EQ(call(resources, services, "close", R"({"rid":0})"),
              "error: The resource id 0 is invalid.");
    // The freed id stays unused in this sequence: the last image below gets 2, not 0.
    EXPECT_EQ(call(images, services, "size", R"({"rid":0})"),
              "error: The resource id 0 is invalid.");
    // An id that was never given out gets the same message as a closed one.
    EXPECT_EQ(call(images, services, "rgba", R"({"rid":7})"),
              "error: The resource id 7 is invalid.");
    // Ids are not given out twice while in use.
    EXPECT_EQ(call(images, services, "new", R"({"rgba":[9],"width":1,"height":1})"), "ok: 2");
}

TEST(ImageFamily, InvalidArgumentsAndTheUnsupportedForms) {
    // Pairs of arguments and message, without the "error: " in front. The last row has a width of
    // exactly 16384, which passes, so the complaint is about the height. 4294967295 is the largest
    // u32, so it decodes and fails on the pixel limit, not on its type.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"width":1,"height":1})",
         "invalid args `rgba` for command `new`: command new missing required key rgba"},
        {R"({"rgba":"abc","width":1,"height":1})",
         "invalid args `rgba` for command `new`: invalid type: string \"abc\", expected a "
         "sequence"},
        {R"({"rgba":[0,256],"width":1,"height":1})",
         "invalid args `rgba` for command `new`: invalid value: integer `256`, expected u8"},
        {R"({"rgba":[-1],"width":1,"height":1})",
         "invalid args `rgba` for command `new`: invalid value: integer `-1`, expected u8"},
        {R"({"rgba":[1.5],"width":1,"height":1})",
         "invalid args `rgba` for command `new`: invalid type: floating point `1.5`, expected u8"},
        {R"({"rgba":[],"width":-1,"height":1})",
         "invalid args `width` for command `new`: invalid value: integer `-1`, expected u32"},
        {R"({"rgba":[],"width":16385,"height":1})",
         "invalid args `width` for command `new`: an image may be at most 16384 pixels wide and "
         "high"},
        {R"({"rgba":[],"width":16384,"height":4294967295})",
         "invalid args `height` for command `new`: an image may be at most 16384 pixels wide and "
         "high"},
    };
    for (const auto& [arguments, message] : cases) {
        StubServices services;
        services.add_webview("main");
        shell::ImageFamily images;
        EXPECT_EQ(call(images, services, "new", arguments), "error: " + message) << arguments;
    }
    StubServices services;
    services.add_webview("main");
    shell::ImageFamily images;
    // The body is raw bytes, which have no keys to look up, so the byte 1 is not taken for an id.
    EXPECT_EQ(shell::testing::call_command(images, services, "size", std::vector<std::uint8_t>{1}),
              "error: invalid args `rid` for command `size`: command size expected a value for key "
              "rid but the IPC call used a bytes payload");
    // The arguments are well formed, so the answer is the refusal itself and not a decoding error.
    EXPECT_EQ(call(images, services, "from_bytes", R"({"bytes":[1]})"),
              "error: Building an image from encoded bytes needs the optional ICO or PNG image "
              "support, which this build does not contain.");
    EXPECT_EQ(call(images, services, "from_path", R"({"path":"/x.png"})"),
              "error: Building an image from a file needs the optional ICO or PNG image support, "
              "which this build does not contain.");
}

// A resource kind other than images, as menus will be.
struct Other final : shell::Resource {};

TEST(ResourcesFamily, CloseLooksInTheWebViewsTableThenTheWindowsThenTheApplications) {
    StubServices services;
    auto& scope = services.add_webview("main");
    // The same id in all three tables: each close takes the nearest.
    const auto id = scope.webview->add(std::make_shared<Other>());
    // Each table numbers its own entries, so the first add to each gives the same id. The loop
    // below depends on this.
    EXPECT_EQ(scope.window->add(std::make_shared<Other>()), id);
    EXPECT_EQ(scope.app->add(std::make_shared<Other>()), id);
    shell::ResourcesFamily resources;
    const auto rid = R"({"rid":)" + std::to_string(id) + "}";
    // The list is in lookup order. The first check of each pass also proves that the closes before
    // it left this farther table alone.
    for (auto* table : {scope.webview.get(), scope.window.get(), scope.app.get()}) {
        EXPECT_TRUE(table->get<shell::Resource>(id));
        EXPECT_EQ(call(resources, services, "close", rid), "ok: null");
        EXPECT_FALSE(table->get<shell::Resource>(id));
    }
    EXPECT_EQ(call(resources, services, "close", rid), "error: The resource id 0 is invalid.");
}

TEST(ResourcesFamily, AResourceOfAnotherKindIsNoImage) {
    StubServices services;
    auto& scope = services.add_webview("main");
    const auto id = scope.webview->add(std::make_shared<Other>());
    shell::ImageFamily images;
    // The id exists, but the lookup asks for an image, so the entry counts as absent.
    EXPECT_EQ(call(images, services, "size", R"({"rid":)" + std::to_string(id) + "}"),
              "error: The resource id 0 is invalid.");
    // The failed call left the entry in its table.
    auto other = scope.webview->get<Other>(id);
    EXPECT_TRUE(other);
}

TEST(AppFamily, TheDefaultWindowIconBecomesAnImageOfTheCallingWebView) {
    StubServices services;
    auto& scope = services.add_webview("main");
    shell::AppFamily app;
    EXPECT_EQ(call(app, services, "default_window_icon", "{}"), "ok: null");

    // One pixel, so four bytes of RGBA.
    services.icon.emplace(std::vector<std::uint8_t>{10, 20, 30, 40}, 1, 1);
    // The null answer above took no id, so this image gets the first one.
    EXPECT_EQ(call(app, services, "default_window_icon", "{}"), "ok: 0");
    auto icon = scope.webview->get<shell::Image>(0);
    // Must stop the test on failure, since the next line dereferences the result.
    ASSERT_TRUE(icon);
    EXPECT_EQ((*icon)->rgba, (std::vector<std::uint8_t>{10, 20, 30, 40}));
    shell::ImageFamily images;
    EXPECT_EQ(call(images, services, "size", R"({"rid":0})"), R"(ok: {"width":1,"height":1})");
}

}  // namespace
