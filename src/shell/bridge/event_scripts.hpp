#pragma once

// The scripts that the shell evaluates in a page for its events: registering a listener in the
// document's listener registry, and delivering an event to listeners by their ids. Every value
// goes in as JSON; names are checked by the caller (event_name.hpp).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "shell/bridge/listener_target.hpp"

namespace shell::bridge {

std::string listen_script(std::string_view event, std::uint32_t event_id,
                          const ListenerTarget& target, std::uint32_t handler);

// `payload_json` must be one valid JSON value.
std::string emit_script(std::string_view event, std::string_view payload_json,
                        std::span<const std::uint32_t> ids);

}  // namespace shell::bridge
