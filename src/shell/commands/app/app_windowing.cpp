/*
 * Carries out the app commands that go to the platform layer. A handler with arguments reads them
 * first and answers a failure before it touches the platform, so a bad call changes nothing.
 * Commands with no result to give answer JSON null, which tells the page that the call succeeded.
 */
#include "shell/commands/app/app_windowing.hpp"

#include "shell/commands/answers.hpp"
#include "shell/commands/argument_forms.hpp"
#include "shell/commands/arguments.hpp"

namespace shell {

namespace {

void answer_null(const CommandInvocation& call) { answer(call, nullptr); }

void app_show(CommandInvocation call, ShellServices& shell) {
    shell.platform().set_application_visible(true);
    answer_null(call);
}

void app_hide(CommandInvocation call, ShellServices& shell) {
    shell.platform().set_application_visible(false);
    answer_null(call);
}

void set_app_theme(CommandInvocation call, ShellServices& shell) {
    // Two levels: the outer result fails for a bad theme, while the inner optional is empty for an
    // absent or null one. The empty optional is passed on to the platform as it stands.
    auto theme = read_optional_theme(ArgumentReader(call.call.body, call.command), "theme");
    if (!theme) return answer_failure(call, theme.error());
    shell.platform().set_application_theme(*theme);
    answer_null(call);
}

void set_dock_visibility(CommandInvocation call, ShellServices& shell) {
    auto visible = ArgumentReader(call.call.body, call.command).flag("visible");
    if (!visible) return answer_failure(call, visible.error());
    shell.platform().set_dock_visibility(*visible);
    answer_null(call);
}

void fetch_data_store_identifiers(CommandInvocation call, ShellServices& shell) {
    // Made an array before the loop, so that having no data stores answers [] and not null, the
    // value of a default-constructed JSON.
    nlohmann::ordered_json identifiers = nlohmann::ordered_json::array();
    for (const auto& identifier : shell.platform().data_store_identifiers())
        identifiers.push_back(identifier);
    answer(call, identifiers);
}

void remove_data_store(CommandInvocation call, ShellServices& shell) {
    // The argument is 16 byte values, not a UUID in text form; any other length fails here.
    auto identifier = read_data_store_id(ArgumentReader(call.call.body, call.command), "uuid");
    if (!identifier) return answer_failure(call, identifier.error());
    // The platform can refuse the removal; its error is then the one answer, and the return keeps
    // null from following it.
    if (auto removed = shell.platform().remove_data_store(*identifier); !removed)
        return answer_failure(call, removed.error());
    answer_null(call);
}

}  // namespace

std::vector<std::pair<std::string, CommandHandler>> app_windowing_commands() {
    return {
        {"app_show", app_show},
        {"app_hide", app_hide},
        {"set_app_theme", set_app_theme},
        {"set_dock_visibility", set_dock_visibility},
        {"fetch_data_store_identifiers", fetch_data_store_identifiers},
        {"remove_data_store", remove_data_store},
    };
}

}  // namespace shell
