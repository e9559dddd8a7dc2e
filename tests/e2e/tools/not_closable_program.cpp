// The program with every window of its context made not closable, for the test that checks
// the menu's Close Window leaves such a window open. Everything else is the real program.

#include "context/context_builder.hpp"
#include "lib/app_lib.hpp"

int main() {
    auto seams = app_lib::default_seams();
    seams.build_context = [] {
        auto context = talvesco::context::inner();
        if (context)
            for (auto& window : context->settings.app.windows) window.closable = false;
        return context;
    };
    return app_lib::run_startup(seams);
}
