/*
 * Lets a page store images in its web view's resource table and read them back by id. create
 * checks the arguments, wraps the bytes in an Image and answers with the id the table gave it;
 * rgba and size take such an id and find the image through image_of. The handlers share no state
 * apart from that table.
 */
#include "shell/commands/resources/image_family.hpp"

#include <string>

#include "shell/bridge/json_bytes.hpp"
#include "shell/commands/answers.hpp"
#include "shell/commands/arguments.hpp"
#include "shell/commands/image.hpp"

namespace shell {

namespace {

Result<std::uint32_t> image_side(const ArgumentReader& args, std::string_view key) {
    auto side = args.whole_u32(key);
    // A side that could not be read skips this check and is returned below with its own error.
    if (side && *side > kMaxImageSide) {
        return std::unexpected(args.invalid(
            key,
            "an image may be at most " + std::to_string(kMaxImageSide) + " pixels wide and high"));
    }
    return side;
}

// The web view's table: images live there. Null when the web view is gone.
std::shared_ptr<ResourceRegistry> images_of(const CommandInvocation& call, ShellServices& shell) {
    // Returned as a shared pointer of its own, so the table outlasts the call even if its web view
    // goes away meanwhile.
    return shell.resources_of(call.webview_label).webview;
}

Result<std::shared_ptr<const Image>> image_of(const CommandInvocation& call, ShellServices& shell) {
    auto rid = ArgumentReader(call.call.body, call.command).whole_u32("rid");
    if (!rid) return std::unexpected(rid.error());
    const auto table = images_of(call, shell);
    // A web view that is gone gives the same failure as an id that the table does not hold or that
    // belongs to another kind of resource.
    if (!table) return std::unexpected(invalid_resource_id(*rid));
    return table->get<Image>(*rid);
}

void create(CommandInvocation call, ShellServices& shell) {
    const ArgumentReader args(call.call.body, call.command);
    auto rgba = args.bytes("rgba");
    if (!rgba) return answer_failure(call, rgba.error());
    auto width = image_side(args, "width");
    if (!width) return answer_failure(call, width.error());
    auto height = image_side(args, "height");
    if (!height) return answer_failure(call, height.error());
    const auto table = images_of(call, shell);
    if (!table) return answer_failure(call, "webview not found");
    // Read before the bytes are moved: the order in which the arguments of add_image are evaluated
    // is not fixed, so asking for the size there could find an emptied buffer.
    const std::size_t bytes = rgba->size();
    auto rid = table->add_image(std::make_shared<const Image>(std::move(*rgba), *width, *height),
                                bytes);
    // A refused image has no other owner and is already freed here.
    if (!rid) return answer_failure(call, rid.error());
    answer(call, *rid);
}

void rgba(CommandInvocation call, ShellServices& shell) {
    auto image = image_of(call, shell);
    if (!image) return answer_failure(call, image.error());
    // The bytes as a JSON array of numbers, written directly: an array of millions of JSON
    // values would take many times the memory of the text.
    std::string text;
    bridge::append_byte_array_text(text, (*image)->rgba);
    call.responder.respond(bridge::JsonSuccess{std::move(text)});
}

void size(CommandInvocation call, ShellServices& shell) {
    auto image = image_of(call, shell);
    if (!image) return answer_failure(call, image.error());
    // "width" before "height", as every size the page gets.
    const nlohmann::ordered_json value{{"width", (*image)->width}, {"height", (*image)->height}};
    // ordered_json writes keys in the order they were inserted; plain nlohmann::json would sort
    // them and put "height" first.
    call.responder.respond(bridge::JsonSuccess{value.dump()});
}

}  // namespace

Result<void> ImageFamily::register_commands(const nlohmann::ordered_json*) {
    const std::pair<const char*, CommandHandler> commands[] = {
        {"new", create},
        {"rgba", rgba},
        {"size", size},
        {"from_bytes",
         [](CommandInvocation call, ShellServices&) {
             // Answers without reading the arguments, so the page gets this text whatever it sent.
             answer_failure(call, std::string(kImageFromBytesUnsupported));
         }},
        {"from_path",
         [](CommandInvocation call, ShellServices&) {
             answer_failure(call, std::string(kImageFromPathUnsupported));
         }},
    };
    for (const auto& [name, handler] : commands) {
        // Stops at the first name that cannot be added and returns its error.
        if (auto added = add(name, handler); !added) return added;
    }
    return {};
}

}  // namespace shell
