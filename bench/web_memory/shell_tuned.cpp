// The development program with WebKit's content settings taken from the environment, for
// web_memory.py to compare them in one build: TALVESCO_BENCH_WEB_CONTENT holds words
//
//   cache=document-viewer|document-browser|web-browser
//   accel=on-demand|always|never
//   pressure=<limit MiB>/<conservative>/<strict>/<poll seconds>[/<kill>]
//
// separated by spaces; what is not named keeps WebKit's own default, so an empty value is the
// shell with WebKit's defaults (the settings of the shell before its own choice).

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "lib/app_lib.hpp"
#include "lib/platform_options.hpp"

namespace {

using shell::platform::gtk::WebContentTuning;

[[noreturn]] void refuse(const std::string& word) {
    std::fprintf(stderr, "shell_tuned: cannot read \"%s\" in TALVESCO_BENCH_WEB_CONTENT\n",
                 word.c_str());
    std::exit(2);
}

WebContentTuning tuning_from(const char* text) {
    WebContentTuning tuning;
    std::istringstream words(text ? text : "");
    std::string word;
    while (words >> word) {
        const auto equals = word.find('=');
        if (equals == std::string::npos) refuse(word);
        const std::string key = word.substr(0, equals), value = word.substr(equals + 1);
        if (key == "cache" && value == "document-viewer") {
            tuning.cache_model = WebContentTuning::CacheModel::document_viewer;
        } else if (key == "cache" && value == "document-browser") {
            tuning.cache_model = WebContentTuning::CacheModel::document_browser;
        } else if (key == "cache" && value == "web-browser") {
            tuning.cache_model = WebContentTuning::CacheModel::web_browser;
        } else if (key == "accel" && value == "on-demand") {
            tuning.acceleration = WebContentTuning::Acceleration::on_demand;
        } else if (key == "accel" && value == "always") {
            tuning.acceleration = WebContentTuning::Acceleration::always;
        } else if (key == "accel" && value == "never") {
            tuning.acceleration = WebContentTuning::Acceleration::never;
        } else if (key == "pressure") {
            WebContentTuning::MemoryPressure pressure;
            double kill = 0;
            const int read = std::sscanf(value.c_str(), "%u/%lf/%lf/%lf/%lf", &pressure.limit_mib,
                                         &pressure.conservative, &pressure.strict,
                                         &pressure.poll_seconds, &kill);
            if (read != 4 && read != 5) refuse(word);
            pressure.kill = kill;
            tuning.memory_pressure = pressure;
        } else {
            refuse(word);
        }
    }
    return tuning;
}

}  // namespace

int main() {
    auto seams = app_lib::default_seams();
    const WebContentTuning tuning = tuning_from(std::getenv("TALVESCO_BENCH_WEB_CONTENT"));
    const auto build = seams.build_kind;
    seams.make_platform = [tuning, build](const shell::ApplicationContext& context) {
        auto options = app_lib::platform_options(context, build, false);
        options.web_content = tuning;
        return shell::platform::gtk::make_gtk_platform(options);
    };
    return app_lib::run_startup(seams);
}
