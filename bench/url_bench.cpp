// Url::parse on a fixed mix of typical addresses; reports time and heap allocations per URL.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

#include "shell/base/url.hpp"

// Every heap allocation of the program passes here, so the benchmark can count them. GCC
// sees the free() in the replaced operator delete as a mismatch for `new`; here it is not.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::size_t g_allocations = 0;
}

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

struct Case {
    std::string_view input;
    bool relative;  // against kBase
};

constexpr std::string_view kBase = "https://app.example.com/dte/lista/index.html?anio=2024";

// Origins with paths and queries, IPv4 and IPv6 hosts, the shell's own addresses and relative
// references as a page produces them.
const Case kMix[] = {
    {"https://app.example.com/", false},
    {"https://app.example.com/dte/emitidos?estado=procesado&pagina=2", false},
    {"https://www.example.org:8443/docs/guia.html#firma", false},
    {"https://api.example.com/v1/documentos/0A1B2C3D-4E5F?incluir=items,receptor", false},
    {"https://user:secret@pagos.example.net/checkout;sesion=9?monto=12.50", false},
    {"http://localhost:3000/", false},
    {"http://192.168.1.20:8080/api/v1/items?id=42", false},
    {"http://127.0.0.1/health", false},
    {"http://[2001:db8::1]:8080/status", false},
    {"https://[::1]/", false},
    {"shell://localhost/index.html", false},
    {"ipc://localhost/plugin%3Awindow%7Ctitle", false},
    {"../detalle/123?pestana=items", true},
    {"/assets/app.4f3c.js?v=3", true},
    {"?anio=2025&mes=01", true},
    {"#resumen", true},
    {"img/logo.png", true},
    {"//cdn.example.com/fonts/inter.woff2", true},
};

void BM_ParseMix(benchmark::State& state) {
    const shell::Url base = shell::Url::parse(kBase).value();
    for (const Case& c : kMix) {
        if (!shell::Url::parse(c.input, c.relative ? &base : nullptr)) {
            state.SkipWithError("a case of the mix does not parse");
            return;
        }
    }
    const std::size_t allocations_before = g_allocations;
    for (auto _ : state) {
        for (const Case& c : kMix) {
            auto url = shell::Url::parse(c.input, c.relative ? &base : nullptr);
            benchmark::DoNotOptimize(url);
        }
    }
    const double urls = double(state.iterations()) * double(std::size(kMix));
    state.SetItemsProcessed(static_cast<std::int64_t>(urls));
    state.counters["time_per_url"] =
        benchmark::Counter(urls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_url"] = double(g_allocations - allocations_before) / urls;
}
BENCHMARK(BM_ParseMix);

// Hosts that need UTS #46 processing through ICU.
void BM_ParseInternationalHost(benchmark::State& state) {
    const std::string_view inputs[] = {
        "https://b\xC3\xBC"
        "cher.example/",
        "https://facturaci\xC3\xB3n.example.sv/dte",
        "https://xn--bcher-kva.example/",
    };
    const std::size_t allocations_before = g_allocations;
    for (auto _ : state) {
        for (std::string_view input : inputs) {
            auto url = shell::Url::parse(input);
            benchmark::DoNotOptimize(url);
        }
    }
    const double urls = double(state.iterations()) * double(std::size(inputs));
    state.SetItemsProcessed(static_cast<std::int64_t>(urls));
    state.counters["time_per_url"] =
        benchmark::Counter(urls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_url"] = double(g_allocations - allocations_before) / urls;
}
BENCHMARK(BM_ParseInternationalHost);

}  // namespace

BENCHMARK_MAIN();
