// The development program plus what payload_throughput.py needs: a "bench" command family
// that takes bytes and answers how many came and their sum, and a lateness probe on the main
// thread.
//
//   plugin:bench|count     raw bytes as the body, or JSON {"bytes": [numbers 0..255]} read
//                          with the shell's own ArgumentReader::bytes; answers {count, sum}
//   plugin:bench|lateness  the main thread's worst lateness in microseconds since the last
//                          such call (which it resets)
//
// The probe is a timer every kProbeMicroseconds at high priority: how late it fires is how
// long the main loop went without running its sources. Bench-only: the family's grant is
// added to this program's copy of the access table.

#include <glib.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "context/access_tables.hpp"
#include "context/context_builder.hpp"
#include "lib/app_lib.hpp"
#include "shell/commands/answers.hpp"
#include "shell/commands/arguments.hpp"

namespace {

using shell::CommandInvocation;
using shell::ShellServices;

constexpr guint kProbeMilliseconds = 2;
constexpr gint64 kProbeMicroseconds = kProbeMilliseconds * 1000;

std::atomic<gint64> worst_lateness{0};

gboolean on_probe(gpointer) {
    static gint64 last = g_get_monotonic_time();
    const gint64 now = g_get_monotonic_time();
    const gint64 lateness = now - last - kProbeMicroseconds;
    last = now;
    gint64 worst = worst_lateness.load();
    while (lateness > worst && !worst_lateness.compare_exchange_weak(worst, lateness)) {
    }
    return G_SOURCE_CONTINUE;
}

nlohmann::ordered_json count_of(std::span<const std::uint8_t> bytes) {
    std::uint64_t sum = 0;
    for (const auto byte : bytes) sum += byte;
    return {{"count", bytes.size()}, {"sum", sum}};
}

class BenchFamily final : public shell::CommandFamily {
public:
    BenchFamily() : CommandFamily("bench") {}

private:
    shell::Result<void> register_commands(const nlohmann::ordered_json*) override {
        if (auto added = add("count", [](CommandInvocation call, ShellServices&) {
                if (const auto* raw = std::get_if<std::vector<std::uint8_t>>(&call.call.body))
                    return shell::answer(call, count_of(*raw));
                shell::ArgumentReader args(call.call.body, call.command);
                auto bytes = args.bytes("bytes");
                if (!bytes) return shell::answer_failure(call, bytes.error());
                shell::answer(call, count_of(*bytes));
            });
            !added) {
            return added;
        }
        return add("lateness", [](CommandInvocation call, ShellServices&) {
            shell::answer(call, worst_lateness.exchange(0));
        });
    }
};

std::optional<shell::ApplicationContext> bench_context() {
    auto context = talvesco::context::inner();
    auto main = shell::GlobPattern::compile("main");
    auto any = shell::GlobPattern::compile("*");
    if (!context || !main || !any) return std::nullopt;
    auto access = talvesco::context::resolved_access(*main);
    for (const char* command : {"count", "lateness"}) {
        shell::CommandGrant grant;
        grant.window_patterns.push_back(*any);
        access.allowed_commands[std::string("plugin:bench|") + command] = {grant};
    }
    context->authority =
        shell::AccessAuthority(talvesco::context::permission_catalogue(), std::move(access));
    return context;
}

}  // namespace

int main() {
    g_timeout_add_full(G_PRIORITY_HIGH, kProbeMilliseconds, on_probe, nullptr, nullptr);
    auto seams = app_lib::default_seams();
    seams.build_context = &bench_context;
    seams.extra_families = [] {
        std::vector<std::unique_ptr<shell::CommandFamily>> families;
        families.push_back(std::make_unique<BenchFamily>());
        return families;
    };
    return app_lib::run_startup(seams);
}
