// Runs every case of the web-platform-tests URL data (urltestdata.json) and the UTS #46 data
// filtered for URL hosts (IdnaTestV2.json) through Url::parse.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "shell/base/url.hpp"

namespace shell {
namespace {

using json = nlohmann::ordered_json;

// The data files escape every non-ASCII character; two IDNA inputs hold lone surrogates,
// which nlohmann::ordered_json refuses. A URL parser sees such a string as U+FFFD there (as a
// browser's USVString conversion does), so they are rewritten to \uFFFD before parsing.
std::string replace_lone_surrogates(const std::string& text) {
    auto code_at = [&text](std::size_t i) -> int {
        if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
        return std::stoi(text.substr(i + 2, 4), nullptr, 16);
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The length test also sends a backslash in last place through here, which keeps text[i +
        // 1] below in range.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out.push_back(text[i]);
            continue;
        }
        if (text[i + 1] != 'u') {
            out.append(text, i, 2);
            ++i;
            continue;
        }
        const int unit = code_at(i);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const int next = code_at(i + 6);
            // A proper pair is two escapes of 6 bytes and stays as it is. The index moves by 11
            // because the loop adds one more.
            if (next >= 0xDC00 && next <= 0xDFFF) {
                out.append(text, i, 12);
                i += 11;
                continue;
            }
            out.append("\\uFFFD");
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            out.append("\\uFFFD");
        } else {
            out.append(text, i, 6);
        }
        i += 5;
    }
    return out;
}

// A missing file fails the test by name, not later as a JSON parse error of empty text.
void load(const std::string& name, json& data) {
    const std::filesystem::path path = std::filesystem::path(TESTDATA_DIR) / "url" / name;
    ASSERT_TRUE(std::filesystem::is_regular_file(path))
        << "conformance data file missing: " << path.string();
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    data = json::parse(replace_lone_surrogates(text.str()));
}

// A missing query and an empty one both give "", as the search getter of the URL standard does.
// The two still differ in href, where the empty one keeps its "?".
std::string search_of(const Url& url) {
    const auto query = url.query();
    return query && !query->empty() ? "?" + std::string(*query) : "";
}

// Folds a missing and an empty fragment together in the same way.
std::string hash_of(const Url& url) {
    const auto fragment = url.fragment();
    return fragment && !fragment->empty() ? "#" + std::string(*fragment) : "";
}

// Joins host and port as the data's "host" field does. A URL without a host gives "", and one
// without a port gives the bare host.
std::string host_of(const Url& url) {
    std::string host(url.host().value_or(""));
    if (url.port()) host += ":" + std::to_string(*url.port());
    return host;
}

// Compares every getter the case gives; returns a description of the first differences.
std::string compare(const Url& url, const json& expected) {
    // The keys are the field names of the data file, so one loop can look each of them up. The
    // accessors leave out the delimiters that the file's values contain, hence the colon added to
    // the scheme.
    const std::map<std::string, std::string> actual = {
        {"href", url.href()},
        {"origin", url.origin()},
        {"protocol", std::string(url.scheme()) + ":"},
        {"username", std::string(url.username())},
        {"password", std::string(url.password())},
        {"host", host_of(url)},
        {"hostname", std::string(url.host().value_or(""))},
        {"port", url.port() ? std::to_string(*url.port()) : ""},
        {"pathname", std::string(url.pathname())},
        {"search", search_of(url)},
        {"hash", hash_of(url)},
    };
    std::string differences;
    for (const auto& [key, value] : actual) {
        if (!expected.contains(key)) continue;  // only "origin" may be absent
        const std::string want = expected[key].get<std::string>();
        if (value != want)
            differences += " " + key + ": got \"" + value + "\", want \"" + want + "\";";
    }
    return differences;
}

// Builds the key under which the exception and newer-value maps are searched. It is the input as a
// JSON string with its quotes, so the map keys need those quotes too; a base adds " against " and
// its own quoted text. Both fields must be present, because operator[] on a const object cannot
// add a missing one.
std::string case_name(const json& test) {
    std::string name = json(test["input"]).dump();
    if (!test["base"].is_null()) name += " against " + json(test["base"]).dump();
    return name;
}

// Cases of urltestdata.json that cannot pass, by case name, with the reason. None so far.
const std::map<std::string, std::string> kUrlExceptions = {};

// Cases whose expected values the URL standard changed after the copied file's commit, by case
// name, with the newer values (these fields replace the file's). Spaces that end an opaque path
// right before a query or fragment are kept, the last one written "%20".
struct NewerExpectation {
    const char* href;
    const char* pathname;
};
const std::map<std::string, NewerExpectation> kNewerExpectations = {
    {R"("non-special:opaque  ?hi")", {"non-special:opaque %20?hi", "opaque %20"}},
    {R"("non-special:opaque  #hi")", {"non-special:opaque %20#hi", "opaque %20"}},
};

TEST(UrlConformance, EveryCaseOfUrlTestData) {
    json data;
    ASSERT_NO_FATAL_FAILURE(load("urltestdata.json", data));
    int cases = 0, passed = 0, excepted = 0;
    std::size_t renewed = 0;
    // Each case is copied, because its expected fields may be overwritten below.
    for (json test : data) {
        // Entries that are not objects, such as strings between the cases, carry no test and stay
        // out of the count.
        if (!test.is_object()) continue;
        ++cases;
        const std::string name = case_name(test);
        if (const auto newer = kNewerExpectations.find(name); newer != kNewerExpectations.end()) {
            test["href"] = newer->second.href;
            test["pathname"] = newer->second.pathname;
            ++renewed;
        }
        // Empty means passed. Every kind of failure is first written here, so that the exception
        // list is consulted in one place at the end.
        std::string problem;
        // Declared outside the block below because the second parse takes a pointer to it.
        std::optional<Url> base;
        if (!test["base"].is_null()) {
            auto parsed_base = Url::parse(test["base"].get<std::string>());
            if (parsed_base)
                base = std::move(*parsed_base);
            else
                problem = "base does not parse: " + parsed_base.error().message;
        }
        if (problem.empty()) {
            const auto url = Url::parse(test["input"].get<std::string>(), base ? &*base : nullptr);
            // A case that must parse need not have a "failure" field, so a missing one is read as
            // false.
            if (test.value("failure", false)) {
                if (url) problem = "parses to \"" + url->href() + "\" but must fail";
            } else if (!url) {
                problem = "fails with " + url.error().message;
            } else {
                problem = compare(*url, test);
            }
        }
        if (problem.empty()) {
            ++passed;
        } else if (kUrlExceptions.contains(name)) {
            ++excepted;
        } else {
            ADD_FAILURE() << name << ":" << problem;
        }
    }
    // Without a fixed total, a shortened file or a filter that skips too much would still pass.
    EXPECT_EQ(cases, 866) << "the data file changed";
    // Each key is expected to meet one case, so a misspelt or outdated key leaves the sum short.
    EXPECT_EQ(renewed, kNewerExpectations.size()) << "a newer expectation names no case";
    std::cout << "urltestdata.json: " << passed << " of " << cases << " cases pass, " << excepted
              << " listed exceptions\n";
    RecordProperty("passed", passed);
    RecordProperty("cases", cases);
}

// IdnaTestV2.json follows a newer UTS #46 mapping table (Unicode 15.1 and later) than
// Debian 12's ICU 72 (Unicode 15.0). The cases below fail only for code points whose status
// changed between the two; EveryIdnaExceptionIsOnlyOlderUnicodeData shows that each passes
// once just those code points are mapped as the newer table maps them.
constexpr const char* kGeorgianCapital =
    "Georgian capital letter (U+10A0..U+10C5): disallowed in ICU 72's Unicode 15.0 table, "
    "mapped to its small letter (U+2D00..U+2D25) in the newer table";
// Unlike a disallowed character, this one does not make the parse fail: "ss" gives a plain ASCII
// host, where U+00DF needs an xn-- label. The listed cases fail on the differing host.
constexpr const char* kCapitalSharpS =
    "U+1E9E capital sharp s: mapped to \"ss\" in Unicode 15.0, to U+00DF in the newer table";
constexpr const char* kOtherCapital =
    "U+2132, U+2183 or U+04C0: disallowed in Unicode 15.0, mapped to its small letter "
    "(U+214E, U+2184, U+04CF) in the newer table";
// Ignored means removed from the label before it is checked, which is why newer_mapping answers ""
// for these and for the next group.
constexpr const char* kHangulFiller =
    "Hangul filler (U+115F, U+1160, U+FFA0): disallowed in Unicode 15.0, ignored in the newer "
    "table";
constexpr const char* kNowIgnored =
    "U+17B4 or U+1D175: disallowed in Unicode 15.0, ignored in the newer table";
constexpr const char* kCjkCompatibility =
    "CJK compatibility ideographs U+F951, U+2F868, U+2F874, U+2F91F, U+2F95F, U+2F9BF: "
    "disallowed or mapped otherwise in Unicode 15.0, mapped to their canonical decompositions "
    "in the newer table";

// By input, JSON-escaped (ASCII).
const std::map<std::string, std::string> kIdnaExceptions = {
    {R"("FA\u1e9e.de")", kCapitalSharpS},
    {R"("FA\u1e9e.DE")", kCapitalSharpS},
    {R"("\uf951\ud87e\udc68\ud87e\udc74\ud87e\udd1f\ud87e\udd5f\ud87e\uddbf")", kCjkCompatibility},
    {R"("=\u0338\u1899>\u0338.\u1109\u1169\u11be-\u1874\u10a0")", kGeorgianCapital},
    {R"("\u2260\u1899\u226f.\uc1a3-\u1874\u10a0")", kGeorgianCapital},
    {R"("\ud83a\udd25\udb40\udd6e\uff0e\u1844\u10ae")", kGeorgianCapital},
    {R"("\ud83a\udd25\udb40\udd6e.\u1844\u10ae")", kGeorgianCapital},
    {R"("\ud83a\udd03\udb40\udd6e.\u1844\u10ae")", kGeorgianCapital},
    {R"("\ud83a\udd03.\u1844\u10ae")", kGeorgianCapital},
    {R"("\ud83a\udd03\udb40\udd6e\uff0e\u1844\u10ae")", kGeorgianCapital},
    {R"("\ud83a\udd25.\u1844\u10ae")", kGeorgianCapital},
    {R"("\u00df\uff61\ud800\udef3\u10ac\u0fb8")", kGeorgianCapital},
    {R"("\u00df\u3002\ud800\udef3\u10ac\u0fb8")", kGeorgianCapital},
    {R"("SS\u3002\ud800\udef3\u10ac\u0fb8")", kGeorgianCapital},
    {R"("Ss\u3002\ud800\udef3\u10ac\u0fb8")", kGeorgianCapital},
    {R"("SS.\ud800\udef3\u10ac\u0fb8")", kGeorgianCapital},
    {R"("Ss.\ud800\udef3\u10ac\u0fb8")", kGeorgianCapital},
    {R"("SS\uff61\ud800\udef3\u10ac\u0fb8")", kGeorgianCapital},
    {R"("Ss\uff61\ud800\udef3\u10ac\u0fb8")", kGeorgianCapital},
    {R"("\u10ba\ud800\udef8\udb40\udd04\u3002\ud835\udfdd\ud7f6\u103a")", kGeorgianCapital},
    {R"("\u10ba\ud800\udef8\udb40\udd04\u30025\ud7f6\u103a")", kGeorgianCapital},
    {R"("\u10ba\ud800\udef8.5\ud7f6\u103a")", kGeorgianCapital},
    {R"("\ua846\u3002\u2183\u0fb5\ub1ae-")", kOtherCapital},
    {R"("\ua846\u3002\u2183\u0fb5\u1102\u116a\u11c1-")", kOtherCapital},
    {R"("\u2132\u17d2.=\u0338")", kOtherCapital},
    {R"("\u2132\u17d2.\u2260")", kOtherCapital},
    {R"("\ua9d0\u04c0\u1baa\u08f6\uff0e\ub235")", kOtherCapital},
    {R"("\ua9d0\u04c0\u1baa\u08f6\uff0e\u1102\u116f\u11bc")", kOtherCapital},
    {R"("\ua9d0\u04c0\u1baa\u08f6.\ub235")", kOtherCapital},
    {R"("\ua9d0\u04c0\u1baa\u08f6.\u1102\u116f\u11bc")", kOtherCapital},
    {R"("\u3002\u3002\u10a3\u226f")", kGeorgianCapital},
    {R"("\u3002\u3002\u10a3>\u0338")", kGeorgianCapital},
    {R"("\u06b9\uff0e\u1873\u115f")", kHangulFiller},
    {R"("\u06b9.\u1873\u115f")", kHangulFiller},
    {R"("SS\uaaf6\u18a5.\u22b6\u10c1\u10b6")", kGeorgianCapital},
    {R"("Ss\uaaf6\u18a5.\u22b6\u10c1\u2d16")", kGeorgianCapital},
    {R"("\u10ba.\u03a3")", kGeorgianCapital},
    {R"("\u10ba.\u03c2")", kGeorgianCapital},
    {R"("\u10ba.\u03c3")", kGeorgianCapital},
    {R"("\u10a1\u755d.<\u0338")", kGeorgianCapital},
    {R"("\u10a1\u755d.\u226e")", kGeorgianCapital},
    {R"("\ud83d\udd7c\uff0e\uffa0")", kHangulFiller},
    {R"("\ud83d\udd7c.\u1160")", kHangulFiller},
    {R"("\u03c2\u10c5\u3002\u075a")", kGeorgianCapital},
    {R"("\u03a3\u10c5\u3002\u075a")", kGeorgianCapital},
    {R"("\u03a3\u10c5.\u075a")", kGeorgianCapital},
    {R"("\ud802\ude57.\u10a9\u10b5")", kGeorgianCapital},
    {R"("\ud802\ude57.\u10a9\u2d15")", kGeorgianCapital},
    {R"("\u10b5\u3002\u06f0\u226e\u00df\u0745")", kGeorgianCapital},
    {R"("\u10b5\u3002\u06f0<\u0338\u00df\u0745")", kGeorgianCapital},
    {R"("\u10b5\u3002\u06f0\u226eSS\u0745")", kGeorgianCapital},
    {R"("\u10b5\u3002\u06f0<\u0338SS\u0745")", kGeorgianCapital},
    {R"("\u10b5\u3002\u06f0\u226eSs\u0745")", kGeorgianCapital},
    {R"("\u10b5\u3002\u06f0<\u0338Ss\u0745")", kGeorgianCapital},
    {R"("\u10b5.\u06f0<\u0338SS\u0745")", kGeorgianCapital},
    {R"("\u10b5.\u06f0\u226eSS\u0745")", kGeorgianCapital},
    {R"("\u10b5.\u06f0\u226eSs\u0745")", kGeorgianCapital},
    {R"("\u10b5.\u06f0<\u0338Ss\u0745")", kGeorgianCapital},
    {R"("\u10b6\u0366.")", kGeorgianCapital},
    {R"("\u08bb.\u10a3\ud838\udc12")", kGeorgianCapital},
    {R"("\u650c\uabed.\u1896-\u10b8")", kGeorgianCapital},
    {R"("\ud83c\udcb4\u10ab.\u226e")", kGeorgianCapital},
    {R"("\ud83c\udcb4\u10ab.<\u0338")", kGeorgianCapital},
    {R"("\ud834\udd75\u30029\ud838\udc08\u4b3a1.")", kNowIgnored},
    {R"("\u17b4.\ucb87-")", kNowIgnored},
    {R"("\u17b4.\u110d\u1170\u11ae-")", kNowIgnored},
    {R"("\u10c1\u10b16\u0318\u3002\u00df\u1b03")", kGeorgianCapital},
    {R"("\u10c1\u10b16\u0318\u3002SS\u1b03")", kGeorgianCapital},
    {R"("\u10c1\u2d116\u0318\u3002Ss\u1b03")", kGeorgianCapital},
    {R"("\u10c1\u10b16\u0318.SS\u1b03")", kGeorgianCapital},
    {R"("\u10c1\u2d116\u0318.Ss\u1b03")", kGeorgianCapital},
};

std::string ascii_name(const std::string& input) {
    return json(input).dump(-1, ' ', true);
}

// The newer table's mapping of the code points named above; nullptr: not changed.
const char* newer_mapping(char32_t cp, std::string& storage) {
    // There is no one-byte form, since none of the targets below is ASCII. U+00DF becomes 0xC0 | 3
    // = 0xC3 and then 0x80 | 0x1F = 0x9F.
    auto utf8 = [&storage](char32_t value) {
        storage.clear();
        if (value < 0x800) {
            storage += static_cast<char>(0xC0 | (value >> 6));
        } else if (value < 0x10000) {
            storage += static_cast<char>(0xE0 | (value >> 12));
            storage += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        } else {
            storage += static_cast<char>(0xF0 | (value >> 18));
            storage += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
            storage += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        }
        // The final byte carries the low six bits in all three forms, so it is added once here.
        storage += static_cast<char>(0x80 | (value & 0x3F));
        return storage.c_str();
    };
    // Both ranges list the letters in the same order, so the offset carries over: U+10AE is 0x0E
    // into the first and becomes U+2D0E.
    if (cp >= 0x10A0 && cp <= 0x10C5) return utf8(cp - 0x10A0 + 0x2D00);
    switch (cp) {
        case 0x1E9E:
            return utf8(0xDF);
        case 0x2132:
            return utf8(0x214E);
        case 0x2183:
            return utf8(0x2184);
        case 0x04C0:
            return utf8(0x04CF);
        case 0x115F:
        case 0x1160:
        case 0xFFA0:
        case 0x17B4:
        case 0x1D175:
            return "";
        case 0xF951:
            return utf8(0x964B);
        case 0x2F868:
            return utf8(0x36FC);
        case 0x2F874:
            return utf8(0x5F53);
        case 0x2F91F:
            // The only target above U+FFFF, and so the only one to take the four-byte form.
            return utf8(0x243AB);
        case 0x2F95F:
            return utf8(0x7AEE);
        case 0x2F9BF:
            return utf8(0x45D7);
        default:
            return nullptr;
    }
}

// Replaces the code points whose mapping changed; counts the replacements.
std::string with_newer_mappings(const std::string& input, int& replaced) {
    std::string out, storage;
    for (std::size_t i = 0; i < input.size();) {
        const auto lead = static_cast<unsigned char>(input[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's own bits: 0x1F, 0x0F or 0x07 for two, three or four
        // bytes. For E1 82 A0 the value goes from 1 to 0x42 to 0x10A0.
        char32_t cp = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (input[i + k] & 0x3F);
        if (const char* mapped = newer_mapping(cp, storage)) {
            out += mapped;
            ++replaced;
        } else {
            out.append(input, i, length);
        }
        i += length;
    }
    return out;
}

TEST(UrlConformance, EveryHostOfIdnaTestData) {
    json data;
    ASSERT_NO_FATAL_FAILURE(load("IdnaTestV2.json", data));
    int cases = 0, passed = 0, excepted = 0, skipped = 0;
    for (const json& test : data) {
        if (!test.is_object()) continue;
        ++cases;
        const std::string input = test["input"].get<std::string>();
        if (input.empty()) {
            // "https:///x" fails for its missing host, not for domain to ASCII.
            ++skipped;
            continue;
        }
        // The path after the host is a marker: if a character of the input ended the host early,
        // the pathname would no longer be "/x", which the check below notices.
        const auto url = Url::parse("https://" + input + "/x");
        std::string problem;
        // A null output marks a host that must be refused; whether the parser's reason is the
        // expected one is not compared.
        if (test["output"].is_null()) {
            if (url) problem = "parses to \"" + url->href() + "\" but must fail";
        } else {
            const std::string output = test["output"].get<std::string>();
            if (!url) {
                problem = "fails with " + url.error().message;
            } else if (url->host() != output || url->pathname() != "/x" ||
                       url->href() != "https://" + output + "/x") {
                problem = "gives \"" + url->href() + "\", want host \"" + output + "\"";
            }
        }
        const std::string name = ascii_name(input);
        if (problem.empty()) {
            ++passed;
            // A listed case that passes is a failure too, so the list cannot keep entries that
            // newer ICU data has made needless.
            if (kIdnaExceptions.contains(name)) ADD_FAILURE() << name << " passes: unlist it";
        } else if (kIdnaExceptions.contains(name)) {
            ++excepted;
        } else {
            ADD_FAILURE() << name << " " << test.value("comment", "") << ": " << problem;
        }
    }
    // The total includes the skipped cases, so passed and excepted need not add up to it.
    EXPECT_EQ(cases, 2622) << "the data file changed";
    std::cout << "IdnaTestV2.json: " << passed << " of " << cases << " cases pass, " << excepted
              << " listed exceptions, " << skipped << " skipped (empty input)\n";
    RecordProperty("passed", passed);
    RecordProperty("cases", cases);
}

TEST(UrlConformance, EveryIdnaExceptionIsOnlyOlderUnicodeData) {
    json data;
    ASSERT_NO_FATAL_FAILURE(load("IdnaTestV2.json", data));
    std::size_t checked = 0;
    for (const json& test : data) {
        if (!test.is_object()) continue;
        const std::string input = test["input"].get<std::string>();
        // The same key as in the test above picks out the listed cases; all others are left to
        // that test.
        if (!kIdnaExceptions.contains(ascii_name(input))) continue;
        ++checked;
        // Names the input in each failure below, since those messages do not contain it.
        SCOPED_TRACE(ascii_name(input));
        // A listed case must have an expected host. An input that has to be refused cannot be
        // explained by a mapping that is merely older.
        ASSERT_TRUE(test["output"].is_string());
        int replaced = 0;
        // The changed characters are mapped before ICU sees them, so its older table meets only
        // the results: U+10AE arrives as U+2D0E.
        const auto url = Url::parse("https://" + with_newer_mappings(input, replaced) + "/x");
        // With nothing replaced, the case would fail for some cause other than the changed table
        // and would not belong in the list.
        EXPECT_GT(replaced, 0);
        ASSERT_TRUE(url.has_value()) << url.error().message;
        EXPECT_EQ(url->host(), test["output"].get<std::string>());
    }
    // Matches are counted because a key that fits no input is never reached in the loop and would
    // go unnoticed.
    EXPECT_EQ(checked, kIdnaExceptions.size()) << "an exception names no case of the file";
}

}  // namespace
}  // namespace shell
