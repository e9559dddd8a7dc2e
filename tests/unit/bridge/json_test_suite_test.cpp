// Every file of JSONTestSuite's test_parsing as an "ipc" request body, as a message-channel
// text and as the payload of a message-channel call: y_ files decode, n_ files are refused with
// the parser's message, i_ files may go either way; nothing crashes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "shell/bridge/json_text.hpp"
#include "shell/bridge/message_decoding.hpp"
#include "shell/bridge/request_decoding.hpp"

namespace shell::bridge {
namespace {

namespace fs = std::filesystem;

struct SuiteFile {
    std::string name;
    std::string content;
};

// A missing or empty folder fails the test by name; otherwise the loops below would pass on
// nothing.
void read_suite(std::vector<SuiteFile>& files) {
    const fs::path folder = fs::path(TESTDATA_DIR) / "jsontestsuite" / "test_parsing";
    ASSERT_TRUE(fs::is_directory(folder)) << "conformance data file missing: " << folder.string();
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files.push_back({entry.path().filename().string(),
                         std::string(std::istreambuf_iterator<char>(in), {})});
    }
    ASSERT_FALSE(files.empty()) << "conformance data folder empty: " << folder.string();
}

platform::SchemeRequest json_request(const std::string& body) {
    return {.method = "POST",
            .uri = "ipc://localhost/plugin%3Aapp%7Cversion",
            .headers = {{"Content-Type", "application/json"},
                        {"Shell-Callback", "1"},
                        {"Shell-Error", "2"},
                        {"Shell-Invoke-Key", "k"},
                        {"Origin", "http://localhost:3000"}},
            .body = {body.begin(), body.end()}};
}

TEST(JsonTestSuite, SchemeBodies) {
    std::vector<SuiteFile> files;
    ASSERT_NO_FATAL_FAILURE(read_suite(files));
    ASSERT_GT(files.size(), 300U);
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        auto screened = screen_bridge_request(json_request(file.content));
        const char kind = file.name.front();
        if (kind == 'y') {
            ASSERT_TRUE(std::holds_alternative<BridgeCall>(screened));
            EXPECT_EQ(std::get<nlohmann::ordered_json>(std::get<BridgeCall>(screened).body),
                      nlohmann::ordered_json::parse(file.content));
        } else if (kind == 'n' && !file.content.empty()) {
            // (An empty body is the empty object by the scheme's own rule.)
            ASSERT_TRUE(std::holds_alternative<platform::SchemeResponse>(screened));
            const auto& response = std::get<platform::SchemeResponse>(screened);
            EXPECT_EQ(response.status, 500);
            const std::string body(response.body.begin(), response.body.end());
            EXPECT_EQ(body, parse_json(file.content).error().message);
            // The parser stops at a NUL byte; such texts are refused with a message of our own.
            if (file.content.find('\0') == std::string::npos) {
                EXPECT_THAT(body, ::testing::StartsWith("[json.exception.parse_error"));
            }
        }
    }
}

// The quick check passes a file only when the parser does (JSONTestSuite's hard cases: bad
// UTF-8, lone surrogates, huge numbers, stray bytes between tokens).
TEST(JsonTestSuite, QuickCheckPassesOnlyWhatTheParserPasses) {
    std::vector<SuiteFile> files;
    ASSERT_NO_FATAL_FAILURE(read_suite(files));
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        if (plainly_valid_json(file.content)) {
            EXPECT_TRUE(nlohmann::ordered_json::accept(file.content) &&
                        file.content.find('\0') == std::string::npos);
        }
        if (file.name.front() == 'n') {
            EXPECT_FALSE(plainly_valid_json(file.content));
        }
    }
}

TEST(JsonTestSuite, MessageChannelTexts) {
    const Url page = *Url::parse("http://localhost:3000/");
    std::vector<SuiteFile> files;
    ASSERT_NO_FATAL_FAILURE(read_suite(files));
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        // No file of the suite is a call message, so each is refused.
        auto call = decode_bridge_message(file.content, page);
        ASSERT_FALSE(call);
        if (file.name.front() == 'n' && file.content.find('\0') == std::string::npos) {
            EXPECT_THAT(call.error().message, ::testing::StartsWith("[json.exception.parse_error"));
        }
        const std::string script = console_error_script(call.error().message);
        ASSERT_THAT(script, ::testing::StartsWith("console.error(\""));
        EXPECT_TRUE(check_json(std::string_view(script).substr(14, script.size() - 15)));
    }
}

TEST(JsonTestSuite, PayloadsOfMessageChannelCalls) {
    // Each file as the payload of a usual call message: the one-pass reading and the
    // whole-document decoder agree; y_ files become calls that carry the file's value.
    const Url page = *Url::parse("http://localhost:3000/");
    std::vector<SuiteFile> files;
    ASSERT_NO_FATAL_FAILURE(read_suite(files));
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const std::string text = R"({"cmd":"c","callback":1,"error":2,"payload":)" + file.content +
                                 R"(,"__SHELL_INVOKE_KEY__":"k"})";
        auto fast = decode_bridge_message(text, page);
        auto full = decode_bridge_message_in_full(text, page);
        ASSERT_EQ(fast.has_value(), full.has_value());
        if (!full) {
            EXPECT_EQ(fast.error().message, full.error().message);
            continue;
        }
        const auto& body = std::get<nlohmann::ordered_json>(fast->body);
        EXPECT_EQ(dump_json(body), dump_json(std::get<nlohmann::ordered_json>(full->body)));
        EXPECT_EQ(body.type(), std::get<nlohmann::ordered_json>(full->body).type());
        if (file.name.front() == 'y') {
            EXPECT_EQ(body, nlohmann::ordered_json::parse(file.content));
        }
    }
}

}  // namespace
}  // namespace shell::bridge
