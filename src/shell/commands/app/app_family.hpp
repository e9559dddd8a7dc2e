#pragma once

#include "shell/commands/command_family.hpp"

namespace shell {

// "app": the application's identity as the page may ask for it.
class AppFamily final : public CommandFamily {
public:
    AppFamily() : CommandFamily("app") {}

private:
    Result<void> register_commands(const nlohmann::ordered_json* settings) override;
};

// The shell's own version, as `shell_version` answers it.
inline constexpr std::string_view kShellVersion = "2.10.3";

// The packaging kind named by the executable's marker: "deb", "rpm", "appimage", "msi",
// "nsis", or "app" for anything else (this build).
std::string bundle_type_of(std::string_view marker);

}  // namespace shell
