#pragma once

// A small application context for shell tests: one window "main" titled "Test App", the
// development server http://localhost:3000/ and production https://app.example.com/, and an
// access table granting plugin:window|title and plugin:app|version to "main" for local pages.

#include "shell/runtime/application_context.hpp"

namespace shell::testing {

ApplicationContext make_test_context();

}  // namespace shell::testing
