#pragma once

// The scripts that deliver channel messages: the plain callback form
// window.__SHELL_INTERNALS__.runCallback(ID, ARG) with ARG an object literal built from encoded
// values, and the call that makes the page fetch a parked message. Large values never go into
// these scripts; a channel's JSON messages are never wrapped in JSON.parse('...').

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace shell {

// { message: JSON, index: N }. `json_text` must be one valid JSON value.
std::string channel_json_script(std::uint32_t callback, std::string_view json_text,
                                std::uint64_t index);
// { message: new Uint8Array([...]).buffer, index: N }: the page gets an ArrayBuffer.
std::string channel_bytes_script(std::uint32_t callback, std::span<const std::uint8_t> bytes,
                                 std::uint64_t index);
// { end: true, index: N }.
std::string channel_end_script(std::uint32_t callback, std::uint64_t index);
// Makes the page fetch the message parked under `data_id` and pass it on as message `index`
// (see channel_delivery.js).
std::string channel_fetch_script(std::uint32_t data_id, std::uint32_t callback,
                                 std::uint64_t index);

}  // namespace shell
