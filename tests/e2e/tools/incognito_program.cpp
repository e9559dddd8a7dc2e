// The program with every window of its context made incognito, for the test that checks such
// windows write nothing under the user's folders. Everything else is the real program.

#include "context/context_builder.hpp"
#include "lib/app_lib.hpp"

int main() {
    auto seams = app_lib::default_seams();
    seams.build_context = [] {
        auto context = talvesco::context::inner();
        if (context)
            for (auto& window : context->settings.app.windows) window.incognito = true;
        return context;
    };
    return app_lib::run_startup(seams);
}
