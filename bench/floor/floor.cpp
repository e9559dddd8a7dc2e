// The floor: the least a GTK 3 + WebKitGTK 4.1 program must do to show a web page and answer
// it, for the whole-program benchmarks to measure the shell against. It does what the shell
// does at the platform level and nothing more: its own web context with its own website data
// manager, a 1280x800 window whose web view fills it, a custom scheme "floor" (secure, CORS
// enabled) whose requests are answered at once with a small JSON body, and a message handler
// "floor" answered by evaluating a script in the page.
//
// Events, for event_roundtrip.py: a scheme request for floor://localhost/emit/<n> is answered
// at once and followed by the same one-line delivery script that the shell evaluates per
// event (payload n, listener id 0); so is a message "emit:<n>"; a line
// "raise <count>" on standard input raises <count> such events from the native side, each
// posted to the main loop on its own as the shell's are.
//
// Channels, for channel_delivery.py: floor://localhost/push/<count>/<size> is answered at once
// and followed by <count> scripts, one per message as the shell sends them: a JSON string of
// <size> bytes inline, window.__floorChannel({message, index}), when <size> is at most 8191;
// otherwise window.__floorFetch(<size>, index), after which the page fetches
// floor://localhost/data/<size>, answered with a JSON string of that size. Raw bodies:
// floor://localhost/push-bytes/<count>/<size> is followed by <count> scripts
// window.__floorFetchBytes(<size>, index), after which the page fetches
// floor://localhost/bytes/<size>, answered with that many bytes (byte i is i % 256), as
// application/octet-stream. Bodies are built in place in the buffer the response stream
// reads, with no copy, as the least a program could do.
//
// Uploads, for payload_throughput.py: the body of a request to floor://localhost/count is
// read and its length answered; with BENCH_FLOOR_LATENESS set, floor://localhost/lateness
// answers the main thread's worst lateness in microseconds since the last such request.
//
// Protocol-shaped calls, for bridge_roundtrip.py's protocol floor: what the shell's bridge
// protocol carries per call and nothing else. A scheme request whose path names a command
// (/plugin%3A..., the shell's own path) has its headers read for the invoke key, the one
// header a native side must check, and is answered with the shell's four response headers
// (Shell-Response, Access-Control-Expose-Headers among them). A message that is a JSON text
// (starts with '{') is a call message of the shell's shape: the handler checks that it ends
// with the invoke key, finds the callback number with a search (no JSON parse), and answers
// with a script of the shell's answer shape, window.__FLOOR_INTERNALS__.runCallback(<id>,
// "1.0.0"). A wrong key is answered as an error (Shell-Response: error; the error id).
//
// Usage: floor [URL]   (default http://localhost:3000/, the address a development shell loads)

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kDefaultAddress = "http://localhost:3000/";
constexpr const char* kSchemeName = "floor";
constexpr const char* kHandlerName = "floor";
// What both routes answer: the same JSON value as the shell's `plugin:app|version`.
constexpr const char* kAnswer = "\"1.0.0\"";
// The protocol floor's invoke key, fixed on both sides: as long as the shell's (16 bytes in
// Z85) and of its alphabet.
constexpr const char* kInvokeKey = "x9#Kp2/Lm@Q7v!Rt4&Wz";
constexpr const char* kInvokeKeyEnd = "\"x9#Kp2/Lm@Q7v!Rt4&Wz\"}";

// A request body is read to its end, as any bridge must, and then dropped; gives its length.
gsize drain(GInputStream* stream) {
    char buffer[16 * 1024];
    gsize total = 0;
    gssize got = 0;
    while ((got = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr)) > 0)
        total += static_cast<gsize>(got);
    return total;
}

// payload_throughput.py (BENCH_FLOOR_LATENESS=1): a timer every 2 ms at high priority records
// how late it fires, the longest the main loop went without running its sources.
constexpr gint64 kProbeMicroseconds = 2000;
gint64 worst_lateness = 0;

gboolean on_probe(gpointer) {
    static gint64 last = g_get_monotonic_time();
    const gint64 now = g_get_monotonic_time();
    worst_lateness = std::max(worst_lateness, now - last - kProbeMicroseconds);
    last = now;
    return G_SOURCE_CONTINUE;
}

std::string delivery_script(const char* payload);
void evaluate(WebKitWebView* view, const std::string& script);
bool all_digits(const char* text);

void push_messages(WebKitWebView* view, const char* count_and_size, bool bytes);

// The largest body the data routes build.
constexpr unsigned long kMaxBody = 64ul << 20;

// A body answered by the scheme: a buffer the response stream takes over.
struct Body {
    char* data = nullptr;
    gsize length = 0;
    const char* content_type = "application/json";
};

Body copied_body(const std::string& text) {
    return {static_cast<char*>(g_memdup2(text.data(), text.size())), text.size()};
}

// A JSON string of `size` bytes (at least 2).
Body json_string_of(unsigned long size) {
    if (size < 2) size = 2;
    auto* data = static_cast<char*>(g_malloc(size));
    data[0] = '"';
    std::memset(data + 1, 'j', size - 2);
    data[size - 1] = '"';
    return {data, size};
}

// `size` bytes, byte i being i % 256: one period written, then doubled.
Body bytes_of(unsigned long size) {
    auto* data = static_cast<char*>(g_malloc(size == 0 ? 1 : size));
    for (unsigned long i = 0; i < size && i < 256; ++i) data[i] = static_cast<char>(i);
    for (unsigned long filled = 256; filled < size; filled *= 2)
        std::memcpy(data + filled, data, std::min(filled, size - filled));
    return {data, size, "application/octet-stream"};
}

// The size after `prefix` in `path`, when the path is that prefix and digits up to kMaxBody.
bool sized_route(const char* path, const char* prefix, unsigned long& size) {
    if (!path || !g_str_has_prefix(path, prefix) || !all_digits(path + std::strlen(prefix)))
        return false;
    size = std::strtoul(path + std::strlen(prefix), nullptr, 10);
    return size <= kMaxBody;
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer) {
    const char* path = webkit_uri_scheme_request_get_path(request);
    const bool emit = path && g_str_has_prefix(path, "/emit/") && all_digits(path + 6);
    const bool push = path && g_str_has_prefix(path, "/push/");
    const bool push_bytes = path && g_str_has_prefix(path, "/push-bytes/");
    const bool bridge_call = path && g_str_has_prefix(path, "/plugin%3A");
    bool key_ok = false;
    if (bridge_call) {
        // The key comes in a header, and WebKit hands headers over only all together.
        SoupMessageHeaders* sent = webkit_uri_scheme_request_get_http_headers(request);
        const char* key = sent ? soup_message_headers_get_one(sent, "Shell-Invoke-Key") : nullptr;
        key_ok = key && std::strcmp(key, kInvokeKey) == 0;
    }
    const bool count = path && std::strcmp(path, "/count") == 0;
    gsize drained = 0;
    if (GInputStream* body = webkit_uri_scheme_request_get_http_body(request)) {
        drained = drain(body);
        g_object_unref(body);
    }
    unsigned long size = 0;
    Body answer;
    if (count) {
        answer = copied_body(std::to_string(drained));
    } else if (path && std::strcmp(path, "/lateness") == 0) {
        answer = copied_body(std::to_string(worst_lateness));
        worst_lateness = 0;
    } else if (bridge_call && !key_ok) {
        answer = copied_body("\"invalid invoke key\"");
    } else if (sized_route(path, "/data/", size)) {
        answer = json_string_of(size);
    } else if (sized_route(path, "/bytes/", size)) {
        answer = bytes_of(size);
    } else {
        answer = copied_body(kAnswer);
    }
    const gsize length = answer.length;
    GInputStream* stream =
        g_memory_input_stream_new_from_data(answer.data, static_cast<gssize>(length), g_free);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    webkit_uri_scheme_response_set_content_type(response, answer.content_type);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", answer.content_type);
    // Without it WebKit refuses the answer to an http page (another origin).
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
    if (bridge_call) {
        // The page may read only the headers named here (besides the simple ones).
        soup_message_headers_append(headers, "Access-Control-Expose-Headers", "Shell-Response");
        soup_message_headers_append(headers, "Shell-Response", key_ok ? "ok" : "error");
    }
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    if (emit)
        evaluate(webkit_uri_scheme_request_get_web_view(request), delivery_script(path + 6));
    if (push) push_messages(webkit_uri_scheme_request_get_web_view(request), path + 6, false);
    if (push_bytes)
        push_messages(webkit_uri_scheme_request_get_web_view(request), path + 12, true);
}

void push_messages(WebKitWebView* view, const char* count_and_size, bool bytes) {
    unsigned count = 0;
    unsigned long size = 0;
    if (std::sscanf(count_and_size, "%u/%lu", &count, &size) != 2) return;
    const std::string message = '"' + std::string(size < 2 ? 0 : size - 2, 'j') + '"';
    for (unsigned i = 0; i < count; ++i) {
        if (bytes) {
            evaluate(view, "window.__floorFetchBytes(" + std::to_string(size) + ", " +
                               std::to_string(i) + ")");
        } else if (size <= 8191) {
            evaluate(view, "window.__floorChannel({message: " + message +
                               ", index: " + std::to_string(i) + "})");
        } else {
            evaluate(view, "window.__floorFetch(" + std::to_string(size) + ", " +
                               std::to_string(i) + ")");
        }
    }
}

// The shell's delivery script for one event named "bench" with a number as payload, to the
// listener with id 0, as it renders it.
std::string delivery_script(const char* payload) {
    std::string script =
        "// Delivers one event to the listeners of this document whose ids are given.\n"
        ";(function () {\n"
        "  const deliver = window['__internal_unstable_listeners_function_id__']\n"
        "  deliver && deliver({ event: JSON.parse('\"bench\"'), payload: JSON.parse('";
    script += payload;
    script += "') }, JSON.parse('[0]'))\n})()\n";
    return script;
}

void evaluate(WebKitWebView* view, const std::string& script) {
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool all_digits(const char* text) {
    if (!text || !*text) return false;
    for (const char* c = text; *c; ++c)
        if (!g_ascii_isdigit(*c)) return false;
    return true;
}

// The number after `"<name>":` in a call message, or 0.
unsigned long member_number(const char* text, const char* quoted_name) {
    const char* at = std::strstr(text, quoted_name);
    return at ? std::strtoul(at + std::strlen(quoted_name), nullptr, 10) : 0;
}

// A call message of the shell's shape: answered by callback number, or by error number when
// the key is not the one it ends with.
void answer_call_message(WebKitWebView* view, const char* text) {
    const bool key_ok = g_str_has_suffix(text, kInvokeKeyEnd);
    const unsigned long id = member_number(text, key_ok ? "\"callback\":" : "\"error\":");
    std::string script = "window.__FLOOR_INTERNALS__.runCallback(";
    script += std::to_string(id);
    script += ", ";
    script += key_ok ? kAnswer : "\"invalid invoke key\"";
    script += ')';
    evaluate(view, script);
}

// The page posts its call number as a text; the answer goes back as
// window.__floorReply(<number>, <answer>). A call message of the shell's shape is answered
// as above. Anything else is dropped.
void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer view) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!value || !jsc_value_is_string(value)) return;
    gchar* id = jsc_value_to_string(value);
    if (id[0] == '{') {
        answer_call_message(WEBKIT_WEB_VIEW(view), id);
    } else if (g_str_has_prefix(id, "emit:") && all_digits(id + 5)) {
        evaluate(WEBKIT_WEB_VIEW(view), delivery_script(id + 5));
    } else if (all_digits(id)) {
        std::string script = "window.__floorReply(";
        script += id;
        script += ", ";
        script += kAnswer;
        script += ')';
        webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script.c_str(),
                                            static_cast<gssize>(script.size()), nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    }
    g_free(id);
}

WebKitWebContext* new_context() {
    gchar* data = g_build_filename(g_get_user_data_dir(), "floor", "webview", nullptr);
    gchar* cache = g_build_filename(g_get_user_cache_dir(), "floor", "webview", nullptr);
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data, "base-cache-directory", cache, nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    g_free(cache);
    g_free(data);

    // bridge_roundtrip.py --sandbox-pair: the web process in the sandbox the shell's runs in.
    if (g_getenv("BENCH_FLOOR_SANDBOX")) webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_register_uri_scheme(context, kSchemeName, on_scheme_request, nullptr,
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, kSchemeName);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kSchemeName);
    return context;
}

struct RaisedEvent {
    WebKitWebView* view;
    unsigned number;
};

gboolean deliver_raised(gpointer data) {
    auto* event = static_cast<RaisedEvent*>(data);
    evaluate(event->view, delivery_script(std::to_string(event->number).c_str()));
    delete event;
    return G_SOURCE_REMOVE;
}

// "raise <count>" on standard input: <count> events, each posted to the main loop.
gboolean on_stdin(GIOChannel* channel, GIOCondition, gpointer view) {
    gchar* line = nullptr;
    if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL)
        return G_SOURCE_REMOVE;
    unsigned count = 0;
    if (std::sscanf(line, "raise %u", &count) == 1) {
        for (unsigned i = 0; i < count; ++i)
            g_idle_add(deliver_raised, new RaisedEvent{WEBKIT_WEB_VIEW(view), i});
    }
    g_free(line);
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    const char* address = argc > 1 ? argv[1] : kDefaultAddress;

    WebKitWebContext* context = new_context();
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                              "user-content-manager", content, nullptr));
    g_signal_connect(content, "script-message-received::floor", G_CALLBACK(on_script_message),
                     view);
    webkit_user_content_manager_register_script_message_handler(content, kHandlerName);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "floor");
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address);

    if (g_getenv("BENCH_FLOOR_LATENESS"))
        g_timeout_add_full(G_PRIORITY_HIGH, kProbeMicroseconds / 1000, on_probe, nullptr, nullptr);

    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), on_stdin, view);

    gtk_main();

    g_object_unref(content);
    g_object_unref(context);
    return 0;
}
