// Streaming channels against the fake services: channel references, the scripts that reach the
// page, parked bodies and who may fetch them.

#include "shell/commands/channel/channel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "shell/commands/channel/channel_family.hpp"
#include "support/fake_services.hpp"

namespace {

using shell::ChannelHandle;
using shell::testing::FakeServices;

// Start of every inline message and end script; the callback id follows directly.
constexpr std::string_view run = "window.__SHELL_INTERNALS__.runCallback(";

// One fake shell with two web views. The numbers 1 and 2 are the documents they show, and the
// tests pass such numbers to open and fetch to say which document is asking.
struct Page {
    FakeServices services;
    Page() {
        services.webviews.push_back({"main", "main", 1});
        services.webviews.push_back({"other", "other", 2});
    }

    // Serves both opening and fetching. The window label repeats the web view's label, and the
    // headers and responder matter only to fetch, so open leaves them at their defaults.
    shell::CommandInvocation invocation(const std::string& webview,
                                        shell::platform::DocumentGeneration document,
                                        std::vector<shell::platform::Header> headers = {},
                                        shell::bridge::CallResponder responder = {}) {
        return shell::CommandInvocation{
            .command = "fetch",
            .call = {.command = "plugin:__SHELL_CHANNEL__|fetch", .headers = std::move(headers)},
            .webview_label = webview,
            .window_label = webview,
            .document = document,
            .grants = std::nullopt,
            .responder = std::move(responder)};
    }

    // Builds the reference the page would send, such as "__CHANNEL__:9" for 9. The returned handle
    // keeps the channel open, so a caller that drops it at once also ends the channel.
    ChannelHandle open(std::uint32_t id, const std::string& webview = "main",
                       shell::platform::DocumentGeneration document = 1) {
        auto handle = shell::open_channel("__CHANNEL__:" + std::to_string(id),
                                          invocation(webview, document), services);
        EXPECT_TRUE(handle) << handle.error().message;
        return *handle;
    }

    // The fetch answer: "json: TEXT", "bytes: N" or "error: MESSAGE".
    std::string fetch(std::optional<std::string> header, const std::string& webview = "main",
                      shell::platform::DocumentGeneration document = 1) {
        // Stays in place if the family never answers, so a missing answer shows up as a failed
        // comparison.
        std::string outcome = "(no answer)";
        std::vector<shell::platform::Header> headers;
        // No value means no header at all, while an empty string sends a header with empty text;
        // the header test covers both.
        if (header) headers.push_back({"Shell-Channel-Id", *header});
        // Writes to a local by reference, which works because the answer arrives before dispatch
        // returns.
        shell::bridge::CallResponder responder([&](shell::bridge::CallOutcome answer) {
            if (auto* json = std::get_if<shell::bridge::JsonSuccess>(&answer)) {
                outcome = "json: " + json->json;
            } else if (auto* raw = std::get_if<shell::bridge::RawSuccess>(&answer)) {
                outcome = "bytes: " + std::to_string(raw->bytes.size());
            } else {
                outcome = "error: " + std::get<shell::bridge::CallFailure>(answer).value.dump();
            }
        });
        // A new family for each fetch means that parked bodies cannot live in the family; they are
        // found again through the shared services.
        shell::ChannelFamily family;
        EXPECT_TRUE(family.initialise(nullptr));
        family.dispatch(invocation(webview, document, std::move(headers), responder), services);
        return outcome;
    }

    std::vector<std::string> scripts() const { return services.posted_scripts.texts(); }
};

// The length includes both quotes, so quoted(8192) is 8190 letters between two quotes. It must be
// at least 2, since the subtraction is unsigned and would wrap.
std::string quoted(std::size_t length) {
    return '"' + std::string(length - 2, 'x') + '"';
}

TEST(OpenChannel, ReferencesAndRefusals) {
    struct Case {
        nlohmann::ordered_json value;
        std::optional<std::uint32_t> id;
        std::string failure;
    };
    const std::string format = "`, expected a string in the `__CHANNEL__:ID` format";
    // An id is an optional plus sign and decimal digits that fit in 32 bits: 4294967295 passes and
    // 4294967296 does not. A minus sign, a blank or a lone plus is refused. Strings that fail are
    // quoted in the message, while other JSON types are named by type.
    const std::vector<Case> cases = {
        {"__CHANNEL__:0", 0, ""},
        {"__CHANNEL__:+7", 7, ""},
        {"__CHANNEL__:4294967295", 4294967295u, ""},
        {"__CHANNEL__:4294967296", std::nullopt,
         "invalid channel value `__CHANNEL__:4294967296" + format},
        {"__CHANNEL__:", std::nullopt, "invalid channel value `__CHANNEL__:" + format},
        {"__CHANNEL__:+", std::nullopt, "invalid channel value `__CHANNEL__:+" + format},
        {"__CHANNEL__:-1", std::nullopt, "invalid channel value `__CHANNEL__:-1" + format},
        {"__CHANNEL__: 1", std::nullopt, "invalid channel value `__CHANNEL__: 1" + format},
        {"", std::nullopt, "invalid channel value `" + format},
        {"17", std::nullopt, "invalid channel value `17" + format},
        {17, std::nullopt, "invalid type: integer `17`, expected a string"},
        {nullptr, std::nullopt, "invalid type: null, expected a string"},
        {nlohmann::ordered_json::object(), std::nullopt, "invalid type: map, expected a string"},
        {nlohmann::ordered_json::array({"__CHANNEL__:1"}), std::nullopt,
         "invalid type: sequence, expected a string"},
    };
    // The handles opened in the loop end their channels as they go; only the parsed id or the
    // message is compared here, not the scripts posted.
    Page page;
    for (const auto& c : cases) {
        auto handle = shell::open_channel(c.value, page.invocation("main", 1), page.services);
        if (c.id) {
            ASSERT_TRUE(handle) << c.value.dump();
            EXPECT_EQ(handle->callback_id(), *c.id);
        } else {
            ASSERT_FALSE(handle) << c.value.dump();
            EXPECT_EQ(handle.error().message, c.failure);
        }
    }
}

TEST(ChannelSend, InlineUpToTheLimitsThenParked) {
    Page page;
    {
        // The inner scope drops the handle, so the end script is already posted when the list is
        // compared.
        const auto channel = page.open(9);
        // These four sends sit on both sides of the limits: JSON text of 8191 bytes goes inline
        // and 8192 is parked, raw data of 1023 bytes goes inline and 1024 is parked.
        ASSERT_TRUE(channel.send_json(quoted(8191)));
        ASSERT_TRUE(channel.send_json(quoted(8192)));
        ASSERT_TRUE(channel.send(std::vector<std::uint8_t>(1023, 255)));
        ASSERT_TRUE(channel.send(std::vector<std::uint8_t>(1024, 1)));
    }
    // One 255 is written here and the loop adds 1022 more, which makes the 1023 bytes sent.
    std::string bytes_1023 = "new Uint8Array([255";
    for (int i = 1; i < 1023; ++i) bytes_1023 += ",255";
    // The arguments of fetchChannelData are the parked body's id, the callback id and the message
    // index. Body ids count parked bodies alone (0, 1), while the index counts every message (1,
    // 3), so the page can put inline and fetched messages in order.
    const std::vector<std::string> expected = {
        std::string(run) + "9, {message: " + quoted(8191) + ", index: 0})",
        "window.__SHELL_INTERNALS__.fetchChannelData(0, 9, 1)",
        std::string(run) + "9, {message: " + bytes_1023 + "]).buffer, index: 2})",
        "window.__SHELL_INTERNALS__.fetchChannelData(1, 9, 3)",
        std::string(run) + "9, {end: true, index: 4})",
    };
    EXPECT_EQ(page.scripts(), expected);
    // Scripts go to the document that opened the channel.
    for (const auto& posted : page.services.posted_scripts.all()) {
        EXPECT_EQ(posted.webview_label, "main");
        EXPECT_EQ(posted.document, 1u);
    }
    // The channel has already ended by now; a parked body outlives it and waits for its fetch.
    EXPECT_EQ(page.fetch("0"), "json: " + quoted(8192));
    EXPECT_EQ(page.fetch("+1"), "bytes: 1024");
}

TEST(ChannelSend, RefusesTextThatIsNotJson) {
    Page page;
    const auto channel = page.open(3);
    // Inline JSON is pasted into a script, so it must be exactly one JSON value. The second text
    // would close the call and start another, the third has something after a complete value, and
    // the last is long enough to be parked, so the check has to apply on that road too.
    for (const std::string& text :
         std::vector<std::string>{"", "1); alert(1", "{\"a\":1} {", std::string(9000, 'x')}) {
        EXPECT_FALSE(channel.send_json(text)) << text;
    }
    // The channel is still open here, so not even an end script may be present.
    EXPECT_TRUE(page.scripts().empty());
    // Body id 0 would exist if the long text had been parked before it was checked.
    EXPECT_EQ(page.fetch("0"), "error: \"data not found\"");
}

TEST(ChannelSend, FailsWhenTheWebViewIsGoneAndKeepsTheParkedBody) {
    Page page;
    const auto channel = page.open(3);
    // Removes "main", which the constructor added first.
    page.services.webviews.erase(page.services.webviews.begin());
    EXPECT_FALSE(channel.send_json("1"));
    // The body is stored before the script is posted, so it stays even though the send reports
    // failure. The short message before it was inline and used no body id, which makes this one 0.
    EXPECT_FALSE(channel.send_json(quoted(9000)));
    // Restores the same label and document, so the fetch below comes from the owner of the body.
    page.services.webviews.push_back({"main", "main", 1});
    EXPECT_EQ(page.fetch("0"), "json: " + quoted(9000));
}

TEST(ChannelHandle, EndMessageWhenTheLastCopyGoes) {
    Page page;
    // Held in optionals so that each copy can be dropped at a chosen moment.
    std::optional<ChannelHandle> first = page.open(5);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(first->send_json(std::to_string(i)));
    std::optional<ChannelHandle> copy = *first;
    first.reset();
    EXPECT_EQ(page.scripts().size(), 3u);  // a copy still holds the channel
    copy.reset();
    const auto scripts = page.scripts();
    ASSERT_EQ(scripts.size(), 4u);
    // The end script takes the next free index, so its 3 tells the page that messages 0 to 2 come
    // before it.
    EXPECT_EQ(scripts[0], std::string(run) + "5, {message: 0, index: 0})");
    EXPECT_EQ(scripts[3], std::string(run) + "5, {end: true, index: 3})");
}

TEST(ChannelHandle, HandlesOpenedForOneCallbackShareOneCountAndOneEnd) {
    Page page;
    // Opened separately and not copied, yet both must join one channel, since web view, document
    // and callback are all the same.
    std::optional<ChannelHandle> n = page.open(5);
    std::optional<ChannelHandle> o = page.open(5);
    // Another callback, another document's callback 5, another web view's: channels of their own.
    const auto other_callback = page.open(6);
    const auto other_document = page.open(5, "main", 2);
    const auto other_webview = page.open(5, "other", 2);
    // Five sends alternate between the two handles and must be numbered 0 to 4 in this order, with
    // no count per handle.
    for (const auto* handle : {&*n, &*o, &*n, &*o, &*o}) ASSERT_TRUE(handle->send_json("1"));
    for (const auto* handle : {&other_callback, &other_document, &other_webview}) {
        ASSERT_TRUE(handle->send_json("2"));
    }
    n.reset();
    // Takes index 5, so the end script that follows on the last reset gets 6.
    ASSERT_TRUE(o->send_json("1"));  // the channel lives on in the other handle
    o.reset();
    std::vector<std::string> to_five;
    // Scripts for callback 5 in the other document and the other web view start with the same
    // text, so the posted label and document are needed to tell them apart.
    for (const auto& posted : page.services.posted_scripts.all()) {
        if (posted.webview_label == "main" && posted.document == 1 &&
            posted.script.starts_with(std::string(run) + "5,"))
            to_five.push_back(posted.script);
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 6; ++i) {
        expected.push_back(std::string(run) + "5, {message: 1, index: " + std::to_string(i) + "})");
    }
    expected.push_back(std::string(run) + "5, {end: true, index: 6})");
    EXPECT_EQ(to_five, expected);
    const auto scripts = page.scripts();
    for (const auto* first : {"6, {message: 2, index: 0})", "5, {message: 2, index: 0})"}) {
        // Callback 5 got this message in two separate channels and callback 6 in one. All three
        // say index 0, which shows that none of them shared a count with the handles above.
        EXPECT_EQ(std::ranges::count(scripts, std::string(run) + first), first[0] == '5' ? 2 : 1)
            << first;
    }
    // After the end, the callback's next channel counts from 0 again.
    ASSERT_TRUE(page.open(5).send_json("3"));
    EXPECT_EQ(page.scripts().end()[-2], std::string(run) + "5, {message: 3, index: 0})");
}

TEST(ChannelHandle, HandlesOpenedOnSeveralThreadsForOneCallbackShareTheCount) {
    Page page;
    constexpr int threads = 4;
    constexpr int per_thread = 50;
    {
        // Without it, one thread could drop the last handle before another opens its own; the
        // channel would end early and counting would start again at 0.
        const auto kept = page.open(7);  // the channel outlives every thread's handle
        std::vector<std::thread> openers;
        for (int t = 0; t < threads; ++t) {
            openers.emplace_back([&page] {
                auto handle = shell::open_channel("__CHANNEL__:7", page.invocation("main", 1),
                                                  page.services);
                for (int i = 0; handle && i < per_thread; ++i) (void)handle->send_json("1");
            });
        }
        // Joining comes before the scope ends, so the kept handle is the last one and the end
        // script is posted once, after all messages.
        for (auto& opener : openers) opener.join();
    }
    std::set<std::string> scripts;
    // The messages all have the same text, so two sends with one index would give identical
    // scripts and the set would come out smaller than 201.
    for (const auto& script : page.scripts()) scripts.insert(script);
    ASSERT_EQ(scripts.size(), threads * per_thread + 1u);  // distinct indexes, one end
    EXPECT_TRUE(scripts.contains(std::string(run) + "7, {end: true, index: 200})"));
}

TEST(ChannelHandle, ConcurrentSendsGetDistinctIndices) {
    Page page;
    constexpr int threads = 4;
    constexpr int per_thread = 200;
    {
        const auto channel = page.open(1);
        std::vector<std::thread> senders;
        for (int t = 0; t < threads; ++t) {
            // Each thread owns a copy of the handle, so the channel's end also waits for the
            // threads' copies to go.
            senders.emplace_back([channel, t] {
                for (int i = 0; i < per_thread; ++i) {
                    // Every fourth one parked, so both roads race.
                    const bool large = i % 4 == 0;
                    (void)channel.send_json(large ? quoted(9000) : std::to_string(t));
                }
            });
        }
        for (auto& sender : senders) sender.join();
    }
    std::set<std::uint64_t> indices;
    std::set<std::uint64_t> data_ids;
    const auto scripts = page.scripts();
    ASSERT_EQ(scripts.size(), threads * per_thread + 1u);
    // Leaves out the last script, which is the end message and is checked separately.
    for (std::size_t i = 0; i + 1 < scripts.size(); ++i) {
        const auto& script = scripts[i];
        // "{message: M, index: N})" inline, "fetchChannelData(D, ID, N)" parked.
        const auto marker = script.find("index: ");
        // stoull stops at the first character that is not a digit. Inline, "index: 12})" gives 12;
        // for a parked message such as "(3, 1, 12)" the number after the last comma is the index.
        const auto index =
            std::stoull(marker != std::string::npos ? script.substr(marker + 7)
                                                    : script.substr(script.rfind(", ") + 2));
        EXPECT_TRUE(indices.insert(index).second) << script;
        if (script.starts_with("window.__SHELL_INTERNALS__.fetchChannelData("))
            data_ids.insert(std::stoull(script.substr(script.find('(') + 1)));
    }
    EXPECT_EQ(indices.size(), threads * per_thread * 1u);
    // With 800 different indexes and a largest one of 799, the numbers run from 0 without a gap.
    EXPECT_EQ(*indices.rbegin(), threads * per_thread - 1u);
    // Each thread parks 50 of its 200 messages, so four threads make 200 bodies, each with an id
    // of its own.
    EXPECT_EQ(data_ids.size(), threads * per_thread / 4u);
    EXPECT_EQ(scripts.back(), std::string(run) + "1, {end: true, index: 800})");
}

TEST(ChannelFetch, HeaderRules) {
    Page page;
    // A header that cannot be read as an id is reported just like an absent one. The largest
    // 32-bit number is a valid id, so it gets as far as the lookup and fails there with another
    // message.
    const std::vector<std::optional<std::string>> headers = {std::nullopt, "abc",        "",
                                                             "-1",         "4294967296", "+"};
    for (const auto& header : headers) {
        EXPECT_EQ(page.fetch(header), "error: \"missing channel id header\"")
            << header.value_or("none");
    }
    EXPECT_EQ(page.fetch("4294967295"), "error: \"data not found\"");
}

TEST(ChannelFetch, OnlyTheOwningDocumentFetchesAndOnlyOnce) {
    struct Asker {
        std::string webview;
        shell::platform::DocumentGeneration document;
    };
    // Another web view, a later document of the same web view, an earlier one.
    for (const Asker& stranger : {Asker{"other", 1}, Asker{"main", 2}, Asker{"main", 0}}) {
        // A new page for each stranger starts body ids at 0 again.
        Page page;
        const auto channel = page.open(4);
        // 4096 bytes are over the raw limit, so the body is parked.
        ASSERT_TRUE(channel.send(std::vector<std::uint8_t>(4096, 7)));
        // A refused fetch must not use up the body, otherwise a stranger could keep the owner from
        // getting it.
        EXPECT_EQ(page.fetch("0", stranger.webview, stranger.document),
                  "error: \"data not found\"");
        EXPECT_EQ(page.fetch("0"), "bytes: 4096");
        // The owner's first fetch removed the body, and the message is the same one strangers get.
        EXPECT_EQ(page.fetch("0"), "error: \"data not found\"");
    }
}

}  // namespace
