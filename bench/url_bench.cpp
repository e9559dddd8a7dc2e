// Url::parse on fixed lists of addresses; reports time and heap allocations per URL. The list
// of typical web addresses is also parsed by the ada library in the same process
// (third_party/ada), the yardstick for Url::parse's speed.

#include <ada.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>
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

// Absolute addresses as people paste, click and configure them: searches with long queries,
// wiki, social and shop pages, database connection strings with credentials, IPv4 and IPv6
// hosts, non-special schemes, mailto, data and file URLs.
constexpr std::string_view kTypical[] = {
    "https://www.google.com/search?q=facturaci%C3%B3n+electr%C3%B3nica+el+salvador+dte&rlz="
    "1C1GCEU_esSV1000SV1000&oq=facturacion+electronica&gs_lcrp=EgZjaHJvbWUqBwgBEAAYgAQyBggAEEUY"
    "OTIHCAEQABiABDIHCAIQABiABNIBCDU2NzRqMGo3qAIAsAIA&sourceid=chrome&ie=UTF-8",
    "https://www.bing.com/search?q=tipo+de+cambio+dolar+hoy&form=QBLH&sp=-1&ghc=1&lq=0&pq=tipo+"
    "de+cambio&sc=10-14&qs=n&sk=&cvid=3F2A9C1E5B7D4E8F9A0B1C2D3E4F5A6B",
    "https://duckduckgo.com/?q=whatwg+url+parser+benchmark&t=h_&ia=web",
    "https://en.wikipedia.org/wiki/Uniform_Resource_Identifier#Syntax",
    "https://es.wikipedia.org/wiki/El_Salvador",
    "https://en.wikipedia.org/w/index.php?title=Special:Search&search=percent+encoding&fulltext=1"
    "&ns0=1",
    "https://twitter.com/search?q=%23facturacion%20electronica&src=typed_query&f=live",
    "https://www.facebook.com/groups/1234567890123456/permalink/9876543210987654/?comment_id="
    "1122334455667788&notif_id=1700000000000000&ref=notif",
    "https://www.linkedin.com/in/maria-lopez-1a2b3c4d/?originalSubdomain=sv",
    "https://www.instagram.com/p/C1a2B3c4D5e/?utm_source=ig_web_copy_link&igshid=MzRlODBiNWFlZA==",
    "https://www.youtube.com/watch?v=dQw4w9WgXcQ&list=PLFgquLnL59alCl_2TQvOiD5Vgm1hCaGSI&index=2"
    "&t=43s",
    "https://www.reddit.com/r/cpp/comments/1abcdef/fast_url_parsing_in_c/?utm_source=share&"
    "utm_medium=web2x&context=3",
    "https://news.ycombinator.com/item?id=38471822",
    "https://www.amazon.com/Logitech-MX-Master-3S-Performance/dp/B09HM94VDS/ref=sr_1_3?crid="
    "2M1QZ8K3&keywords=wireless+mouse&qid=1700000000&sprefix=wireless+mou%2Caps%2C180&sr=8-3",
    "https://www.ebay.com/itm/295512345678?hash=item44ce0f1a2b:g:abcAAOSwxyzabcd&amdata=enc%3AAQ"
    "AIAAAA4",
    "https://shop.example.com/cart/add?product_id=48213&variant=XL&qty=2&coupon=NAVIDAD2024#"
    "checkout",
    "https://www.mercadolibre.com.sv/apple-iphone-15-128-gb-negro/p/MLA1234567?pdp_filters="
    "category:MLA1055#searchVariation=MLA1234567&position=1&search_layout=stack&type=product",
    "https://www.example.com/buscar?q=cafe con leche&orden=precio",
    "https://github.com/whatwg/url/blob/main/url.bs#L1200-L1250",
    "https://stackoverflow.com/questions/12345678/how-to-parse-a-url-in-c?answertab=votes#tab-top",
    "https://docs.google.com/spreadsheets/d/1BxiMVs0XRA5nFMdKvBdBZjgmUUqptlbs74OgvE2upms/edit#"
    "gid=0",
    "https://maps.google.com/maps?q=13.6929,-89.2182&z=15&hl=es",
    "https://www.nytimes.com/2024/01/15/technology/ai-chips.html?smid=nytcore-ios-share&"
    "referringSource=articleShare",
    "https://api.example.com/v2/invoices?filter%5Bstatus%5D=issued&filter%5Bdate_from%5D="
    "2024-01-01&sort=-created_at&page%5Bsize%5D=50",
    "https://login.microsoftonline.com/common/oauth2/v2.0/authorize?client_id=00000000-0000-0000"
    "-0000-000000000000&response_type=code&redirect_uri=https%3A%2F%2Fapp.example.com%2Fauth%2F"
    "callback&scope=openid%20profile%20email&state=af0ifjsldkj",
    "https://cdn.jsdelivr.net/npm/bootstrap@5.3.2/dist/css/bootstrap.min.css",
    "https://fonts.googleapis.com/css2?family=Inter:wght@400;500;700&display=swap",
    "HTTPS://WWW.Example.COM:443/Docs/../Guia/./Index.HTML?Seccion=2#Firma",
    "https://user:password@mirror.example.org/private/archive.tar.gz",
    "ftp://anonymous:guest@ftp.example.org/debian/dists/bookworm/Release",
    "postgres://invoicing:s3cr3t@db.internal.example.com:5432/facturas?sslmode=require&"
    "application_name=talvesco",
    "postgresql://readonly@10.0.12.7:6432/reports?connect_timeout=10",
    "mysql://root:p%40ssw0rd@127.0.0.1:3306/shop?charset=utf8mb4",
    "mongodb://admin:changeme@mongo1.example.net:27017/app?replicaSet=rs0&authSource=admin",
    "redis://:authtoken@cache.example.com:6379/0",
    "amqp://guest:guest@rabbitmq.local:5672/%2F",
    "http://192.168.1.1/cgi-bin/luci/admin/network/wireless",
    "http://10.0.0.138:8080/api/v1/status?verbose=true",
    "http://127.0.0.1:9222/json/version",
    "http://[2001:db8:85a3::8a2e:370:7334]:8443/metrics",
    "http://[::1]:3000/",
    "https://[2606:4700:4700::1111]/dns-query?dns=AAABAAABAAAAAAAAA3d3dwdleGFtcGxlA2NvbQAAAQAB",
    "http://[fe80::1ff:fe23:4567:890a]/",
    "ws://localhost:8080/socket.io/?EIO=4&transport=websocket",
    "wss://stream.example.com/v1/ticker?symbols=BTCUSD,ETHUSD",
    "git+ssh://git@github.com/example/project.git#v1.2.3",
    "s3://my-bucket/path/to/object.json?versionId=3HL4kqtJlcpXroDTDmJ",
    "mailto:facturacion@example.com.sv?subject=Factura%20pendiente&body=Adjunto%20DTE",
    "tel:+503-2222-3333",
    "urn:isbn:0451450523",
    "data:text/plain;charset=utf-8,Hola%20mundo",
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChw"
    "GA60e6kgAAAABJRU5ErkJggg==",
    "file:///home/usuario/Documentos/factura-2024-001.pdf",
};

std::size_t typical_bytes() {
    std::size_t bytes = 0;
    for (std::string_view input : kTypical) bytes += input.size();
    return bytes;
}

// Both parsers must do the same work: every address parses, to the same serialisation.
bool typical_list_agrees(benchmark::State& state) {
    for (std::string_view input : kTypical) {
        const auto ours = shell::Url::parse(input);
        const auto theirs = ada::parse<ada::url_aggregator>(input, nullptr);
        if (!ours || !theirs || ours->href() != theirs->get_href()) {
            state.SkipWithError(("the parsers disagree on " + std::string(input)).c_str());
            return false;
        }
    }
    return true;
}

void set_typical_counters(benchmark::State& state, std::size_t allocations) {
    const double urls = double(state.iterations()) * double(std::size(kTypical));
    const double bytes = double(state.iterations()) * double(typical_bytes());
    state.SetItemsProcessed(static_cast<std::int64_t>(urls));
    state.counters["time_per_url"] =
        benchmark::Counter(urls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["time_per_byte"] =
        benchmark::Counter(bytes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_url"] = double(allocations) / urls;
}

void BM_TypicalUrlParse(benchmark::State& state) {
    if (!typical_list_agrees(state)) return;
    const std::size_t allocations_before = g_allocations;
    for (auto _ : state) {
        for (std::string_view input : kTypical) {
            auto url = shell::Url::parse(input);
            benchmark::DoNotOptimize(url);
        }
    }
    set_typical_counters(state, g_allocations - allocations_before);
}
BENCHMARK(BM_TypicalUrlParse);

void BM_TypicalAda(benchmark::State& state) {
    if (!typical_list_agrees(state)) return;
    const std::size_t allocations_before = g_allocations;
    for (auto _ : state) {
        for (std::string_view input : kTypical) {
            auto url = ada::parse<ada::url_aggregator>(input, nullptr);
            benchmark::DoNotOptimize(url);
        }
    }
    set_typical_counters(state, g_allocations - allocations_before);
}
BENCHMARK(BM_TypicalAda);

}  // namespace

BENCHMARK_MAIN();
