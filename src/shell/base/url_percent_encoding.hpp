#pragma once

// Percent-encoding and -decoding as URLs use them: the encode sets of the URL standard and a
// byte-wise decoder.

#include <cstddef>
#include <string>
#include <string_view>

namespace shell {

// Each set contains the previous one's code points plus a few more, except special_query,
// which extends query by "'". Every set contains all bytes >= 0x7F, so UTF-8 text is encoded
// byte by byte.
enum class PercentEncodeSet {
    c0_control,
    fragment,
    query,
    special_query,
    path,
    userinfo,
    component,
};

// Whether `byte` must be percent-encoded in `set`.
bool in_encode_set(unsigned char byte, PercentEncodeSet set);

// Bytes at which percent_encode_until stops: where the URL parser leaves a component.
enum class EncodeStop {
    nothing,
    fragment,              // "#"
    query_or_fragment,     // "?" "#"
    path_segment,          // "/" "?" "#"
    special_path_segment,  // "/" "\\" "?" "#"
};

// Appends `input` to `out`, percent-encoding every byte of `set`.
void percent_encode_append(std::string& out, std::string_view input, PercentEncodeSet set);

// Appends `input` to `out` up to its first byte of `stop`, percent-encoding every byte of
// `set`; returns how many bytes of `input` it took.
std::size_t percent_encode_until(std::string& out, std::string_view input, PercentEncodeSet set,
                                 EncodeStop stop);

// Appends `input` to `out` with each "%XX" (two hex digits) turned into its byte; any other
// "%" stays as it is. The result is bytes: it need not be valid UTF-8.
void percent_decode_append(std::string& out, std::string_view input);
std::string percent_decode(std::string_view input);

}  // namespace shell
