// Request bodies are read without blocking the main loop, refused past their limit, and never
// handed on when a read fails.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <gio/gunixinputstream.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

#include "shell/platform/gtk/glib_ptr.hpp"
#include "shell/platform/gtk/gtk_body_reader.hpp"

namespace {

using shell::platform::gtk::BodiesReading;
using shell::platform::gtk::BodyFailureKind;
using shell::platform::gtk::BodyResult;
using shell::platform::gtk::GObjectPtr;
using shell::platform::gtk::read_body;

// What one read produced and when. An empty result means that the callback had not run by the time
// the loop gave up.
struct Reading {
    std::optional<BodyResult> result;
    bool returned = false;          // read_body had returned
    bool done_after_return = false; // the result came on a later turn of the loop
};

// Reads `stream` to its end with the loop turning; gives up after ten seconds.
Reading read_with_loop(GInputStream* stream, std::size_t limit,
                       std::shared_ptr<BodiesReading> together = nullptr) {
    Reading reading;
    // If the callback runs inside read_body, returned is still false and so done_after_return
    // stays false; only a callback from a later turn sees it true.
    read_body(stream, limit, std::move(together), [&](BodyResult result) {
        reading.done_after_return = reading.returned;
        reading.result = std::move(result);
    });
    reading.returned = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // When the result came during the call itself, the loop is not entered at all.
    while (!reading.result && std::chrono::steady_clock::now() < deadline)
        g_main_context_iteration(nullptr, TRUE);
    return reading;
}

GObjectPtr<GInputStream> memory_stream(std::size_t size) {
    // g_bytes_new_take takes over the zeroed buffer and the stream holds its own reference to the
    // bytes, so the local one is dropped once the stream exists.
    GBytes* bytes = g_bytes_new_take(g_malloc0(size), size);
    auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
    g_bytes_unref(bytes);
    return stream;
}

TEST(BodyReader, AReadyBodyIsTakenWholeUpToItsLimit) {
    struct Case {
        std::size_t size, limit;
        bool accepted;
    };
    // The limit is inclusive: 10 bytes of 10 pass and 11 do not. The last two cases test the same
    // edge with a much larger body.
    for (const Case c : {Case{0, 10, true}, Case{10, 10, true}, Case{11, 10, false},
                         Case{200'000, 200'000, true}, Case{200'001, 200'000, false}}) {
        auto stream = memory_stream(c.size);
        Reading reading = read_with_loop(stream.get(), c.limit);
        ASSERT_TRUE(reading.result) << c.size;
        ASSERT_EQ(reading.result->has_value(), c.accepted) << c.size << " of " << c.limit;
        if (c.accepted) EXPECT_EQ((*reading.result)->size(), c.size);
        else EXPECT_EQ(reading.result->error().kind, BodyFailureKind::too_large);
    }
}

// A writer that sends `chunks` pieces of `size` bytes with pauses, then closes its end.
class SlowPipe {
public:
    SlowPipe(int chunks, std::size_t size) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        // TRUE makes the stream close the read end. The write end belongs to the thread below, and
        // closing it is what marks the end of the body.
        stream_ = GObjectPtr<GInputStream>::adopt(g_unix_input_stream_new(fds[0], TRUE));
        // Everything is captured by value because the thread goes on after the constructor and its
        // parameters are gone.
        writer_ = std::thread([fd = fds[1], chunks, size] {
            std::vector<char> piece(size, 'x');
            for (int i = 0; i < chunks; ++i) {
                // The pause comes before the first piece too, so a read starts on an empty pipe.
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                if (write(fd, piece.data(), piece.size()) < 0) break;  // reader gave up
            }
            close(fd);
        });
    }
    // Joins before stream_ is released. The thread does not get stuck on an unread rest here: five
    // pieces of 1000 bytes fit in the default pipe buffer on Linux.
    ~SlowPipe() { writer_.join(); }
    GInputStream* stream() { return stream_.get(); }

private:
    GObjectPtr<GInputStream> stream_;
    std::thread writer_;
};

TEST(BodyReader, ASlowBodyArrivesWithoutBlockingTheLoop) {
    // Writing to a pipe whose read end is closed raises SIGPIPE, which would end the whole test
    // process. Ignored, it becomes a failed write that the writer's loop breaks on. The setting is
    // process-wide and is not restored.
    std::signal(SIGPIPE, SIG_IGN);
    SlowPipe pipe(5, 1000);
    Reading reading = read_with_loop(pipe.stream(), 1 << 20);
    ASSERT_TRUE(reading.result);
    // With a pause before each of the five pieces the body cannot be complete at the call, so a
    // result that came before read_body returned would mean that it had blocked.
    EXPECT_TRUE(reading.done_after_return) << "read_body waited for the body";
    ASSERT_TRUE(reading.result->has_value()) << reading.result->error().message;
    EXPECT_EQ((*reading.result)->size(), 5000u);
}

TEST(BodyReader, ASlowBodyOverTheLimitIsRefusedWithoutReadingTheRest) {
    std::signal(SIGPIPE, SIG_IGN);
    SlowPipe pipe(5, 1000);
    // Two pieces make 2000 bytes and still fit; the third brings the total to 3000 and crosses the
    // limit with two pieces still to come.
    Reading reading = read_with_loop(pipe.stream(), 2500);
    ASSERT_TRUE(reading.result);
    ASSERT_FALSE(reading.result->has_value());
    EXPECT_EQ(reading.result->error().kind, BodyFailureKind::too_large);
    EXPECT_EQ(reading.result->error().message, "the request body is larger than 2500 bytes");
}

TEST(BodyReader, BodiesReadTogetherShareOneLimitAndGiveTheirBytesBack) {
    auto together = std::make_shared<BodiesReading>(BodiesReading{.limit = 3000, .held = 1000});
    // Another read holds 1000 of the 3000: 2000 more fit, 2001 do not.
    for (const auto& [size, accepted] : {std::pair{2000, true}, std::pair{2001, false}}) {
        auto stream = memory_stream(static_cast<std::size_t>(size));
        // The limit of the single read, 1 << 20, is far above both sizes, so a refusal can only
        // come from the shared total.
        Reading reading = read_with_loop(stream.get(), 1 << 20, together);
        ASSERT_TRUE(reading.result);
        ASSERT_EQ(reading.result->has_value(), accepted) << size;
        if (!accepted) {
            EXPECT_EQ(reading.result->error().kind, BodyFailureKind::too_much_at_once);
            EXPECT_EQ(reading.result->error().message,
                      "too many request bodies at once: a web view may have at most 3000 bytes "
                      "of them being read");
        }
        // Holds after an accepted body as well as a refused one. The second row depends on it: if
        // the first had left its 2000 bytes behind, held would already be at 3000.
        EXPECT_EQ(together->held, 1000u) << "a read that ended kept bytes of the total";
    }
}

TEST(BodyReader, AFailingReadFailsTheBody) {
    // Reading a folder fails (EISDIR) on the first read.
    int fd = open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    // TRUE hands the descriptor to the stream, so the test does not close it.
    auto stream = GObjectPtr<GInputStream>::adopt(g_unix_input_stream_new(fd, TRUE));
    Reading reading = read_with_loop(stream.get(), 1 << 20);
    ASSERT_TRUE(reading.result);
    ASSERT_FALSE(reading.result->has_value());
    EXPECT_EQ(reading.result->error().kind, BodyFailureKind::unreadable);
    // rfind with position 0 tests for a prefix; the rest of the message is left open and printed
    // on failure.
    EXPECT_EQ(reading.result->error().message.rfind("reading the request body failed: ", 0), 0u)
        << reading.result->error().message;
}

}  // namespace
