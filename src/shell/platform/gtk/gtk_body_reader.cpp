#include "shell/platform/gtk/gtk_body_reader.hpp"

#include <array>
#include <cstdio>
#include <memory>
#include <utility>

#include "shell/platform/gtk/glib_ptr.hpp"

namespace shell::platform::gtk {

namespace {

// What is ready at once is read through a buffer on the stack (a call's body usually ends
// there); waiting reads get a larger one on the heap, made only for them: allocating and
// freeing 64 KiB per request cost more than reading the request.
constexpr std::size_t kReadyChunk = 16 * 1024;
constexpr std::size_t kChunk = 64 * 1024;
// Once a body is past this, waiting reads take this much at a time: a body of tens of
// megabytes then costs tens of turns of the loop, not hundreds.
constexpr std::size_t kLargeChunk = 1024 * 1024;
// What is taken in one turn of the loop from what the stream has ready, before the rest goes
// through the loop: a large body that the stream has all ready must not keep the main thread
// from everything else while it is copied (4 MiB take a few milliseconds).
constexpr std::size_t kReadyPerTurn = 4 * 1024 * 1024;

class BodyRead {
public:
    BodyRead(GInputStream* stream, std::size_t limit, std::shared_ptr<BodiesReading> reading,
             std::function<void(BodyResult)> done)
        : stream_(GObjectPtr<GInputStream>::retain(stream)),
          limit_(limit),
          reading_(std::move(reading)),
          done_(std::move(done)) {}
    BodyRead(const BodyRead&) = delete;
    BodyRead& operator=(const BodyRead&) = delete;
    ~BodyRead() { give_back(); }

    // Takes what is ready without blocking, up to kReadyPerTurn; true when the body ended (or
    // failed) that way.
    bool read_ready() {
        if (!G_IS_POLLABLE_INPUT_STREAM(stream_.get()) ||
            !g_pollable_input_stream_can_poll(G_POLLABLE_INPUT_STREAM(stream_.get())))
            return false;
        auto* pollable = G_POLLABLE_INPUT_STREAM(stream_.get());
        std::array<std::uint8_t, kReadyChunk> ready;  // left uninitialised
        const std::size_t stop = body_.size() + kReadyPerTurn;
        while (body_.size() < stop) {
            GErrorGuard error;
            gssize received = g_pollable_input_stream_read_nonblocking(
                pollable, ready.data(), ready.size(), nullptr, error.out());
            if (received < 0) {
                if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) return false;
                fail_unreadable(error.message());
                return true;
            }
            if (take(ready.data(), static_cast<std::size_t>(received))) return true;
        }
        return false;
    }

    // Hands the read over to GIO; `self` comes back in on_read.
    static void read_next(std::unique_ptr<BodyRead> self) {
        BodyRead* read = self.get();
        const std::size_t chunk = read->body_.size() >= kLargeChunk ? kLargeChunk : kChunk;
        if (read->buffer_size_ < chunk) {
            read->buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(chunk);
            read->buffer_size_ = chunk;
        }
        g_input_stream_read_async(read->stream_.get(), read->buffer_.get(), chunk,
                                  G_PRIORITY_DEFAULT, nullptr, on_read, self.release());
    }

private:
    static void on_read(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<BodyRead> self(static_cast<BodyRead*>(data));
        GErrorGuard error;
        gssize received = g_input_stream_read_finish(G_INPUT_STREAM(source), result, error.out());
        if (received < 0) return self->fail_unreadable(error.message());
        if (self->take(self->buffer_.get(), static_cast<std::size_t>(received))) return;
        // What came with it is taken in this turn too, so that a large body costs few turns.
        if (!self->read_ready()) read_next(std::move(self));
    }

    // Adds the `received` bytes at `data`; true when the body has ended, one way or the other.
    bool take(const std::uint8_t* data, std::size_t received) {
        if (received == 0) {
            finish(std::move(body_));
            return true;
        }
        if (received > limit_ - body_.size()) {
            finish(std::unexpected(BodyFailure{
                BodyFailureKind::too_large,
                "the request body is larger than " + std::to_string(limit_) + " bytes"}));
            return true;
        }
        if (reading_) {
            if (received > reading_->limit - reading_->held) {
                finish(std::unexpected(BodyFailure{
                    BodyFailureKind::too_much_at_once,
                    "too many request bodies at once: a web view may have at most " +
                        std::to_string(reading_->limit) + " bytes of them being read"}));
                return true;
            }
            reading_->held += received;
            counted_ += received;
        }
        body_.insert(body_.end(), data, data + received);
        return false;
    }

    // The bytes this read counted in `reading_`, once it has ended.
    void give_back() {
        if (reading_) reading_->held -= counted_;
        reading_.reset();
        counted_ = 0;
    }

    void fail_unreadable(const std::string& why) {
        finish(std::unexpected(
            BodyFailure{BodyFailureKind::unreadable, "reading the request body failed: " + why}));
    }

    void finish(BodyResult result) {
        give_back();
        // No exception may reach GIO's callback.
        try {
            done_(std::move(result));
        } catch (...) {
            std::fputs("platform: handling a request body failed with an exception\n", stderr);
        }
    }

    GObjectPtr<GInputStream> stream_;
    std::size_t limit_;
    std::shared_ptr<BodiesReading> reading_;
    std::size_t counted_ = 0;  // what this read holds of reading_
    std::function<void(BodyResult)> done_;
    std::vector<std::uint8_t> body_;
    // For waiting reads only; left uninitialised, zero-filling it cost more than the request.
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t buffer_size_ = 0;
};

}  // namespace

void read_body(GInputStream* stream, std::size_t limit, std::shared_ptr<BodiesReading> reading,
               std::function<void(BodyResult)> done) {
    auto read = std::make_unique<BodyRead>(stream, limit, std::move(reading), std::move(done));
    if (read->read_ready()) return;
    BodyRead::read_next(std::move(read));
}

}  // namespace shell::platform::gtk
