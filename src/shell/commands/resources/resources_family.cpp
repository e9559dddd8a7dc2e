/*
 * Registers the one command "close", which drops a resource by its id from a table the calling web
 * view can reach.
 */
#include "shell/commands/resources/resources_family.hpp"

#include "shell/commands/answers.hpp"
#include "shell/commands/arguments.hpp"

namespace shell {

Result<void> ResourcesFamily::register_commands(const nlohmann::ordered_json*) {
    // The calling web view's table first, then its window's, then the application's.
    return add("close", [](CommandInvocation call, ShellServices& shell) {
        auto rid = ArgumentReader(call.call.body, call.command).whole_u32("rid");
        if (!rid) return answer_failure(call, rid.error());
        const auto scope = shell.resources_of(call.webview_label);
        for (const auto& table : {scope.webview, scope.window, scope.app}) {
            // A table may be null. The first one that removes the id ends the search, so an equal
            // id in a later table stays.
            if (table && table->remove(*rid)) return answer(call, nullptr);
        }
        answer_failure(call, invalid_resource_id(*rid));
    });
}

}  // namespace shell
