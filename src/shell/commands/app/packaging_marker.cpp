#include "shell/commands/app/packaging_marker.hpp"

namespace shell {

namespace {
// Unknown: a plain build, not rewritten by any packager. Volatile so the bytes stay in the
// image and every read sees what is there.
volatile const char marker[28] = "__SHELL_BUNDLE_TYPE_VAR_UNK";
}  // namespace

std::string packaging_marker() {
    std::string copy(27, '\0');
    for (std::size_t i = 0; i < copy.size(); ++i) copy[i] = marker[i];
    return copy;
}

}  // namespace shell
