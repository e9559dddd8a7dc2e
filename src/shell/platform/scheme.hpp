#pragma once

// The requests of a scheme that the shell serves to its web views, and their answers.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/platform/values.hpp"

namespace shell::platform {

struct Header {
    std::string name;
    std::string value;
    friend bool operator==(const Header&, const Header&) = default;
};

struct SchemeRequest {
    std::string method;
    std::string uri;
    std::vector<Header> headers;
    std::vector<std::uint8_t> body;  // complete: a body that could not be read whole never arrives
    // The generation of the web view's committed main-frame document when the request arrived:
    // the document that sent it (see PageDocument in webview.hpp). 0 before the first commit.
    DocumentGeneration sender_document = 0;
};

struct SchemeResponse {
    int status = 200;
    std::vector<Header> headers;
    std::vector<std::uint8_t> body;
};

// Finishes one scheme request. One-shot, callable from any thread: the backend completes the
// request on the main thread. Dropping it unused leaves the request unanswered.
using SchemeResponder = std::function<void(SchemeResponse)>;
using SchemeHandler = std::function<void(SchemeRequest, SchemeResponder)>;

// What the backend answers by itself, when a request never reaches the handler (a body over
// the limit or unreadable, a handler that threw): a status and a message.
using SchemeFailureAnswer = std::function<SchemeResponse(int status, std::string_view message)>;

// A request closed unanswered, as a failed load: the page's fetch rejects as it does for any
// request that the web view refuses.
struct FailedLoad {};
// What becomes of a request judged by its head (method, address, headers) before its body is
// read: nothing (read the body, then hand the request to the handler), an answer now, or a
// failed load. Neither of the last two reads the body.
using HeadVerdict = std::variant<std::monostate, SchemeResponse, FailedLoad>;
using SchemeHeadScreen = std::function<HeadVerdict(const SchemeRequest& head)>;

struct SchemeAttachment {
    std::string scheme;
    SchemeHandler handler;
    // A request whose body is longer is refused with 413 before the handler sees it.
    std::size_t max_body_bytes = 64 * 1024 * 1024;
    // The bodies of this scheme that one web view has being read at one time, together: a
    // request whose body would pass it is refused with 503, and the rest is not read.
    std::size_t max_bodies_reading_bytes = 256 * 1024 * 1024;
    // Judges each request by its head first, when given; the body is read only if it says so.
    SchemeHeadScreen screen_head;
    // Builds the backend's own answers, so they carry the scheme's usual headers; without it
    // they are plain text.
    SchemeFailureAnswer failure_answer;
};

}  // namespace shell::platform
