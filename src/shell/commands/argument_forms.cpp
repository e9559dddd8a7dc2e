/*
 * Turns structured JSON arguments into the platform and window types the commands use. Each public
 * reader picks a form, a function from a JSON value to either the typed value or a short text
 * saying what is wrong, and hands it to required or optional. Those two fetch the argument from
 * the ArgumentReader, run the form and wrap its text into the full invalid-args error with the
 * key. Forms are built from small shared readers for numbers, object members and named choices, so
 * they know nothing of keys or commands.
 */
#include "shell/commands/argument_forms.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "shell/window/window_definition_json.hpp"

namespace shell {

namespace {

using json = nlohmann::ordered_json;

// A detail for the invalid-args text, or the value.
template <class T>
using Detail = std::expected<T, std::string>;

// Lets a form return a failure without naming its value type, since std::unexpected converts to a
// Detail of any type.
std::unexpected<std::string> detail(std::string text) { return std::unexpected(std::move(text)); }

std::string backticked(std::string_view text) { return "`" + std::string(text) + "`"; }

// Used when the kind is right but the value does not fit: 300 read as a u8 gives "invalid value:
// integer `300`, expected u8". A wrong kind goes to invalid_type_message instead.
std::string out_of_range(const json& value, std::string_view expected) {
    return "invalid value: integer `" + value.dump() + "`, expected " + std::string(expected);
}

// Reads an integer that must fit Int exactly, with no rounding or wrapping. A number with a
// fraction or exponent is stored as floating point, so even 5.0 is refused as a wrong type.
template <class Int>
Detail<Int> whole(const json& value, std::string_view expected) {
    // Must come before the is_number_integer test, which is also true for unsigned values. The
    // limit is compared as 64-bit unsigned, so for i32 2147483647 passes and 2147483648 is out of
    // range.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
            return static_cast<Int>(number);
        return detail(out_of_range(value, expected));
    }
    // The parser stores a number as signed when it is written with a minus sign, so checking the
    // lower bound is enough for parsed input. For i32, -3 passes and -2147483649 does not; an
    // unsigned Int refuses both.
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (std::numeric_limits<Int>::is_signed &&
            number >= static_cast<std::int64_t>(std::numeric_limits<Int>::min()))
            return static_cast<Int>(number);
        return detail(out_of_range(value, expected));
    }
    return detail(invalid_type_message(value, expected));
}

// Integers are accepted too and converted to double.
Detail<double> finite(const json& value) {
    if (!value.is_number()) return detail(invalid_type_message(value, "f64"));
    const double number = value.get<double>();
    // NaN has to stop here: it compares false with everything, so the range checks in length and
    // read_zoom would let it through.
    if (!std::isfinite(number)) return detail("invalid value: expected a finite number");
    return number;
}

Detail<double> length(const json& value) {
    auto number = finite(value);
    // A failure from finite skips this test and is returned unchanged. Zero is allowed, and -5
    // gives "invalid value: floating point `-5`, expected a length of 0 or more".
    if (number && *number < 0)
        return detail("invalid value: floating point `" + value.dump() +
                      "`, expected a length of 0 or more");
    return number;
}

// A member of an object that must be there.
Detail<const json*> field(const json& object, std::string_view name) {
    // A member that is present but null counts as found; the reader applied to it then reports the
    // wrong type. The pointer leads into `object` and is good only as long as that lives.
    const auto found = object.find(name);
    if (found == object.end()) return detail("missing field " + backticked(name));
    return &*found;
}

// Reads two members of an object with the same reader and builds T from them. T is filled by
// position, so `first` and `second` must be given in the order T declares its members.
template <class T, class Read>
Detail<T> pair_of(const json& object, std::string_view first, std::string_view second,
                  std::string_view what, Read read) {
    if (!object.is_object()) return detail(invalid_type_message(object, what));
    // Both members are looked up before either is read, so {"width": "a"} is reported as missing
    // `height`, not as a bad width.
    auto a = field(object, first);
    if (!a) return std::unexpected(a.error());
    auto b = field(object, second);
    if (!b) return std::unexpected(b.error());
    auto x = read(**a);
    if (!x) return std::unexpected(x.error());
    auto y = read(**b);
    if (!y) return std::unexpected(y.error());
    return T{*x, *y};
}

// {"Physical": value} or {"Logical": value}: which one, and its value.
Detail<std::pair<bool, const json*>> unit_variant(const json& value, std::string_view what) {
    // Exactly one member is required, so an empty object or one with both units is refused rather
    // than a unit being picked.
    if (!value.is_object() || value.size() != 1)
        return detail(invalid_type_message(value, what));
    // For {"Physical": {"width": 800, "height": 600}} this gives true and a pointer to the inner
    // object. The names are case-sensitive.
    const auto member = value.begin();
    if (member.key() == "Physical") return std::pair{true, &*member};
    if (member.key() == "Logical") return std::pair{false, &*member};
    return detail("unknown variant " + backticked(member.key()) +
                  ", expected `Physical` or `Logical`");
}

// Physical sizes are whole pixels that fit u32, so a width of 800.5 fails there, while the logical
// form takes it, as any finite length of 0 or more.
Detail<platform::Size> size_form(const json& value) {
    auto variant = unit_variant(value, "enum Size");
    if (!variant) return std::unexpected(variant.error());
    const auto& [physical, inner] = *variant;
    if (physical) {
        auto size = pair_of<platform::PhysicalSize>(*inner, "width", "height", "struct PhysicalSize",
                                                    [](const json& v) { return whole<std::uint32_t>(v, "u32"); });
        if (!size) return std::unexpected(size.error());
        return platform::Size(*size);
    }
    auto size = pair_of<platform::LogicalSize>(*inner, "width", "height", "struct LogicalSize",
                                               length);
    if (!size) return std::unexpected(size.error());
    return platform::Size(*size);
}

// Unlike sizes, positions may be negative in both units: physical ones are whole i32 values,
// logical ones any finite number.
Detail<platform::Position> position_form(const json& value) {
    auto variant = unit_variant(value, "enum Position");
    if (!variant) return std::unexpected(variant.error());
    const auto& [physical, inner] = *variant;
    if (physical) {
        auto position = pair_of<platform::PhysicalPosition>(
            *inner, "x", "y", "struct PhysicalPosition",
            [](const json& v) { return whole<std::int32_t>(v, "i32"); });
        if (!position) return std::unexpected(position.error());
        return platform::Position(*position);
    }
    auto position =
        pair_of<platform::LogicalPosition>(*inner, "x", "y", "struct LogicalPosition", finite);
    if (!position) return std::unexpected(position.error());
    return platform::Position(*position);
}

// One row of a name table: the text the page sends and the value it stands for. The order of rows
// is also the order in which choice lists the names in its error.
template <class T>
struct Choice {
    std::string_view name;
    T value;
};

// One of `choices`, by exact name (or, with `any_case`, in any letter case).
template <class T, std::size_t N>
Detail<T> choice(const json& value, const std::array<Choice<T>, N>& choices,
                 bool any_case = false) {
    if (!value.is_string()) return detail(invalid_type_message(value, "a string"));
    const auto& text = value.get_ref<const std::string&>();
    for (const auto& c : choices) {
        // Comparing lengths first keeps the index within both texts and stops a mere prefix from
        // matching, such as "grab" against "grabbing".
        bool same = text.size() == c.name.size();
        for (std::size_t i = 0; same && i < text.size(); ++i) {
            char a = text[i], b = c.name[i];
            // Only the input is lowered, and only A to Z, so a table used with `any_case` must
            // hold lower-case names. "Overlay" then matches "overlay".
            if (any_case && a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
            same = a == b;
        }
        if (same) return c.value;
    }
    // Two names read "expected `light` or `dark`"; a longer table reads "expected one of
    // `visible`, `transparent`, `overlay`". The input is quoted as it was sent, not lowered.
    std::string expected = N == 2 ? "expected " : "expected one of ";
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) expected += N == 2 ? " or " : ", ";
        expected += backticked(choices[i].name);
    }
    return detail("unknown variant " + backticked(text) + ", " + expected);
}

// Matched with case, so "Light" is refused.
constexpr std::array<Choice<platform::Theme>, 2> kThemes{{
    {"light", platform::Theme::light},
    {"dark", platform::Theme::dark},
}};

// Keep these names in lower case, as read_title_bar_style compares them with a lowered input. The
// two flags fill TitleBarProperties in the order of its members.
constexpr std::array<Choice<platform::TitleBarProperties>, 3> kTitleBarStyles{{
    {"visible", {false, true}},
    {"transparent", {true, false}},
    {"overlay", {true, true}},
}};

using platform::CursorIcon;
// The array size must equal the number of rows. With too few rows the rest would be filled with
// nameless entries, and an empty text would match one of them.
constexpr std::array<Choice<CursorIcon>, 35> kCursorIcons{{
    {"default", CursorIcon::default_},   {"crosshair", CursorIcon::crosshair},
    {"hand", CursorIcon::hand},          {"arrow", CursorIcon::arrow},
    {"move", CursorIcon::move},          {"text", CursorIcon::text},
    {"wait", CursorIcon::wait},          {"help", CursorIcon::help},
    {"progress", CursorIcon::progress},  {"notAllowed", CursorIcon::not_allowed},
    {"contextMenu", CursorIcon::context_menu}, {"cell", CursorIcon::cell},
    {"verticalText", CursorIcon::vertical_text}, {"alias", CursorIcon::alias},
    {"copy", CursorIcon::copy},          {"noDrop", CursorIcon::no_drop},
    {"grab", CursorIcon::grab},          {"grabbing", CursorIcon::grabbing},
    {"allScroll", CursorIcon::all_scroll}, {"zoomIn", CursorIcon::zoom_in},
    {"zoomOut", CursorIcon::zoom_out},   {"eResize", CursorIcon::e_resize},
    {"nResize", CursorIcon::n_resize},   {"neResize", CursorIcon::ne_resize},
    {"nwResize", CursorIcon::nw_resize}, {"sResize", CursorIcon::s_resize},
    {"seResize", CursorIcon::se_resize}, {"swResize", CursorIcon::sw_resize},
    {"wResize", CursorIcon::w_resize},   {"ewResize", CursorIcon::ew_resize},
    {"nsResize", CursorIcon::ns_resize}, {"neswResize", CursorIcon::nesw_resize},
    {"nwseResize", CursorIcon::nwse_resize}, {"colResize", CursorIcon::col_resize},
    {"rowResize", CursorIcon::row_resize},
}};

using platform::ResizeEdge;
// The camel-case spelling is exact: "northEast" matches, "northeast" does not.
constexpr std::array<Choice<ResizeEdge>, 8> kEdges{{
    {"north", ResizeEdge::north},         {"northEast", ResizeEdge::north_east},
    {"east", ResizeEdge::east},           {"southEast", ResizeEdge::south_east},
    {"south", ResizeEdge::south},         {"southWest", ResizeEdge::south_west},
    {"west", ResizeEdge::west},           {"northWest", ResizeEdge::north_west},
}};

constexpr std::array<Choice<platform::AttentionType>, 2> kAttention{{
    {"critical", platform::AttentionType::critical},
    {"informational", platform::AttentionType::informational},
}};

using platform::ProgressStatus;
constexpr std::array<Choice<ProgressStatus>, 5> kProgressStatus{{
    {"none", ProgressStatus::none},
    {"normal", ProgressStatus::normal},
    {"indeterminate", ProgressStatus::indeterminate},
    {"paused", ProgressStatus::paused},
    {"error", ProgressStatus::error},
}};

// Members of an object argument that may be absent or null.
const json* optional_field(const json& object, std::string_view name) {
    // Absent and null both give a null pointer, so callers need one test. This differs from field,
    // which fails on an absent member and returns a null one.
    const auto found = object.find(name);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// Each limit is read on its own; {"minWidth": 200} sets that one and leaves the other three as
// SizeConstraints initializes them. A negative limit fails the whole argument.
Detail<platform::SizeConstraints> constraints_form(const json& value) {
    if (!value.is_object()) return detail(invalid_type_message(value, "struct SizeConstraints"));
    platform::SizeConstraints constraints;
    // Pairs each JSON name with the member it fills. The braced list needs all pairs to have one
    // type, so a new limit must have the same type as these four.
    for (auto [name, target] : {std::pair{"minWidth", &constraints.min_width},
                                std::pair{"minHeight", &constraints.min_height},
                                std::pair{"maxWidth", &constraints.max_width},
                                std::pair{"maxHeight", &constraints.max_height}}) {
        const json* member = optional_field(value, name);
        if (!member) continue;
        auto read = length(*member);
        if (!read) return std::unexpected(read.error());
        *target = *read;
    }
    return constraints;
}

// Both members are optional, so an empty object is valid and gives a default-constructed state.
Detail<platform::ProgressState> progress_form(const json& value) {
    if (!value.is_object()) return detail(invalid_type_message(value, "struct ProgressState"));
    platform::ProgressState state;
    if (const json* status = optional_field(value, "status")) {
        auto read = choice(*status, kProgressStatus);
        if (!read) return std::unexpected(read.error());
        state.status = *read;
    }
    if (const json* progress = optional_field(value, "progress")) {
        auto read = whole<std::uint64_t>(*progress, "u64");
        if (!read) return std::unexpected(read.error());
        // 100 passes and 101 fails with "expected a percentage from 0 to 100". A negative number
        // or a fraction has already failed as not being a u64.
        if (*read > 100) return detail(out_of_range(*progress, "a percentage from 0 to 100"));
        state.progress = *read;
    }
    return state;
}

// Accepts both shapes in which bytes can arrive: a JSON binary value, copied whole, or an array
// whose elements must each fit u8. The first bad element fails the whole argument, and an empty
// array gives no bytes.
Detail<std::vector<std::uint8_t>> bytes_form(const json& value) {
    if (value.is_binary()) return value.get_binary();  // a long byte array (json_bytes.hpp)
    if (!value.is_array()) return detail(invalid_type_message(value, "a sequence"));
    std::vector<std::uint8_t> bytes;
    bytes.reserve(value.size());
    for (const auto& element : value) {
        auto byte = whole<std::uint8_t>(element, "u8");
        if (!byte) return std::unexpected(byte.error());
        bytes.push_back(*byte);
    }
    return bytes;
}

// All three members are required, and `rgba` is read first, so its error is the one reported when
// several members are bad.
Detail<platform::RgbaImage> image_form(const json& value) {
    if (!value.is_object()) return detail(invalid_type_message(value, "struct Image"));
    platform::RgbaImage image;
    auto rgba = field(value, "rgba");
    if (!rgba) return std::unexpected(rgba.error());
    auto bytes = bytes_form(**rgba);
    if (!bytes) return std::unexpected(bytes.error());
    // Moved, so that a large pixel buffer is not copied a second time.
    image.rgba = std::move(*bytes);
    for (auto [name, target] : {std::pair{"width", &image.width}, std::pair{"height", &image.height}}) {
        auto member = field(value, name);
        if (!member) return std::unexpected(member.error());
        auto read = whole<std::uint32_t>(**member, "u32");
        if (!read) return std::unexpected(read.error());
        *target = *read;
    }
    return image;
}

// Reads the required argument `key` with `form`.
template <class Form>
auto required(const ArgumentReader& args, std::string_view key, Form form)
    -> Result<typename decltype(form(std::declval<const json&>()))::value_type> {
    // Holds a copy of the argument for the rest of the function, which keeps the pointers that a
    // form takes into it valid. A null argument still arrives here, and it is up to the form to
    // refuse it.
    auto value = args.required_value(key);
    if (!value) return std::unexpected(value.error());
    auto read = form(*value);
    // Adds the key and command to the form's text. A bad theme, for instance, ends in "unknown
    // variant `blue`, expected `light` or `dark`" after the invalid-args prefix.
    if (!read) return std::unexpected(args.invalid(key, read.error()));
    return std::move(*read);
}

// Reads the optional argument `key` with `form`; absent or null gives none.
template <class Form>
auto optional(const ArgumentReader& args, std::string_view key, Form form)
    -> Result<std::optional<typename decltype(form(std::declval<const json&>()))::value_type>> {
    auto value = args.optional_value(key);
    if (!value) return std::unexpected(value.error());
    // optional_value gives JSON null for an absent key as well, so this one test covers both
    // cases. It must come before the form, which would reject null as a wrong type.
    if (value->is_null()) return std::nullopt;
    auto read = form(*value);
    if (!read) return std::unexpected(args.invalid(key, read.error()));
    return std::optional(std::move(*read));
}

// The window room's readers report their own errors; they become the detail.
template <class Reader>
auto detailed(Reader reader) {
    // Adapts a reader that takes a value and a name to the shape of a form. The reader is captured
    // by copy because the lambda outlives this call. The fixed name "value" is passed since the
    // real key is added later by optional.
    return [reader](const json& value) {
        auto read = reader(value, "value");
        using T = typename decltype(read)::value_type;
        return read ? Detail<T>(std::move(*read)) : Detail<T>(detail(read.error().message));
    };
}

}  // namespace

Result<platform::Size> read_size(const ArgumentReader& args, std::string_view key) {
    return required(args, key, size_form);
}

Result<std::optional<platform::Size>> read_optional_size(const ArgumentReader& args,
                                                         std::string_view key) {
    return optional(args, key, size_form);
}

Result<platform::Position> read_position(const ArgumentReader& args, std::string_view key) {
    return required(args, key, position_form);
}

Result<platform::SizeConstraints> read_size_constraints(const ArgumentReader& args,
                                                        std::string_view key) {
    return required(args, key, constraints_form);
}

Result<std::optional<platform::Theme>> read_optional_theme(const ArgumentReader& args,
                                                           std::string_view key) {
    return optional(args, key, [](const json& v) { return choice(v, kThemes); });
}

Result<platform::TitleBarProperties> read_title_bar_style(const ArgumentReader& args,
                                                          std::string_view key) {
    // The one reader that passes `any_case`; the other named choices must match exactly.
    return required(args, key, [](const json& v) { return choice(v, kTitleBarStyles, true); });
}

Result<std::optional<platform::Rgba>> read_optional_color(const ArgumentReader& args,
                                                          std::string_view key) {
    // Null is handled by optional and never reaches the colour reader.
    return optional(args, key, detailed(window::color_from_json));
}

Result<std::optional<platform::WindowEffects>> read_optional_effects(const ArgumentReader& args,
                                                                     std::string_view key) {
    return optional(args, key, detailed(window::window_effects_from_json));
}

Result<platform::CursorIcon> read_cursor_icon(const ArgumentReader& args, std::string_view key) {
    return required(args, key, [](const json& v) { return choice(v, kCursorIcons); });
}

Result<platform::ResizeEdge> read_resize_edge(const ArgumentReader& args, std::string_view key) {
    return required(args, key, [](const json& v) { return choice(v, kEdges); });
}

Result<std::optional<platform::AttentionType>> read_optional_attention(
    const ArgumentReader& args, std::string_view key) {
    return optional(args, key, [](const json& v) { return choice(v, kAttention); });
}

Result<platform::ProgressState> read_progress_state(const ArgumentReader& args,
                                                    std::string_view key) {
    return required(args, key, progress_form);
}

Result<platform::RgbaImage> read_image(const ArgumentReader& args, std::string_view key) {
    return required(args, key, image_form);
}

Result<std::optional<std::int64_t>> read_optional_i64(const ArgumentReader& args,
                                                      std::string_view key) {
    // Whole numbers only, over the full signed 64-bit range; 9223372036854775808, one above the
    // maximum, is refused rather than wrapped to a negative.
    return optional(args, key, [](const json& v) { return whole<std::int64_t>(v, "i64"); });
}

Result<platform::DataStoreId> read_data_store_id(const ArgumentReader& args,
                                                 std::string_view key) {
    return required(args, key, [](const json& v) -> Detail<platform::DataStoreId> {
        auto bytes = bytes_form(v);
        if (!bytes) return std::unexpected(bytes.error());
        // Must precede the copy, which does not check the room in `id`: a longer input would write
        // past its end, and a shorter one would leave trailing zeros.
        if (bytes->size() != 16)
            return detail("invalid length " + std::to_string(bytes->size()) +
                          ", expected an array of length 16");
        platform::DataStoreId id{};
        std::copy(bytes->begin(), bytes->end(), id.begin());
        return id;
    });
}

Result<double> read_zoom(const ArgumentReader& args, std::string_view key) {
    return required(args, key, [](const json& v) -> Detail<double> {
        auto zoom = finite(v);
        // Both ends are allowed: 0.1 in the JSON parses to the same double as the literal here.
        // 0.05 and 10.5 fail, and a failure from finite passes through untouched.
        if (zoom && (*zoom < 0.1 || *zoom > 10))
            return detail("invalid value: floating point `" + v.dump() +
                          "`, expected a zoom factor from 0.1 to 10");
        return zoom;
    });
}

Result<window::WindowDefinition> read_window_definition(const ArgumentReader& args,
                                                        std::string_view key) {
    // Written out instead of using detailed because this reader takes the value alone, without a
    // name.
    return required(args, key, [](const json& v) -> Detail<window::WindowDefinition> {
        auto definition = window::window_definition_from_json(v);
        if (!definition) return detail(definition.error().message);
        return std::move(*definition);
    });
}

}  // namespace shell
