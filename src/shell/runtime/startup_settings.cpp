/*
 * Builds the default start-up record. The key is drawn first and the transport script is rendered
 * from the stored key, so the two match; a failing entropy source ends the build before a record
 * exists.
 */
#include "shell/runtime/startup_settings.hpp"

#include "shell/base/invoke_key.hpp"
#include "shell/bridge/script_rendering.hpp"

namespace shell {

Result<StartupSettings> StartupSettings::make_default() {
    return make_default([](std::span<std::uint8_t> out) { return fill_random(out); });
}

Result<StartupSettings> StartupSettings::make_default(const ByteSource& entropy) {
    auto key = make_invoke_key(entropy);
    if (!key) return std::unexpected(key.error());
    StartupSettings settings;
    settings.setup = [](ShellServices&) -> Result<void> { return {}; };
    settings.invoke_key = std::move(*key);
    settings.transport_script = bridge::render_transport_script(settings.invoke_key);
    return settings;
}

}  // namespace shell
