#pragma once

namespace app_lib {

// Builds the application context and hands it to the shell; after a successful start it does
// not return: the process ends when the event loop ends.
[[noreturn]] void run();

}  // namespace app_lib
