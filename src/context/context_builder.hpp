#pragma once

#include "shell/base/error.hpp"
#include "shell/runtime/application_context.hpp"

namespace talvesco::context {

// Builds TALVESCO's application context from the program's constants. Fails only if a
// constant does not parse (an address, the version, the window pattern "main").
shell::Result<shell::ApplicationContext> build_context();

// The context builder as the start-up sequence runs it: the context by value, or a fatal
// report on standard error and no context.
std::optional<shell::ApplicationContext> inner();

}  // namespace talvesco::context
