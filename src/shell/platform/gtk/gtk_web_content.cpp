// How WebKit runs the pages' content: cache model, compositing and the content process's own
// memory watch. The figures behind the choice are in bench/README.md ("Web content memory").

#include "shell/platform/gtk/gtk_backend.hpp"

namespace shell::platform::gtk {

WebContentTuning shell_web_content_tuning() {
    // Every setting stays WebKit's own; measured on a heavy page (bench/web_memory.py):
    // - cache model: the document viewer model saved nothing there (the page's memory is live
    //   content, not cached resources) and would give up the HTTP disk cache.
    // - acceleration: never compositing takes 40-45 % off the content process's memory under
    //   software GL but makes each frame of a scroll about seven times slower; on demand
    //   behaved as always.
    // - memory watch: releasing memory above a limit saved 14-21 % after use, paid with slower
    //   frames while scrolling (what it released has to be made again). Never a kill
    //   threshold: the page would be reloaded in the middle of its work.
    return {};
}

namespace {

WebKitCacheModel to_webkit(WebContentTuning::CacheModel model) {
    switch (model) {
        case WebContentTuning::CacheModel::document_viewer:
            return WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER;
        case WebContentTuning::CacheModel::document_browser:
            return WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER;
        case WebContentTuning::CacheModel::web_browser:
            return WEBKIT_CACHE_MODEL_WEB_BROWSER;
    }
    return WEBKIT_CACHE_MODEL_WEB_BROWSER;
}

WebKitHardwareAccelerationPolicy to_webkit(WebContentTuning::Acceleration acceleration) {
    switch (acceleration) {
        case WebContentTuning::Acceleration::on_demand:
            return WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND;
        case WebContentTuning::Acceleration::always:
            return WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS;
        case WebContentTuning::Acceleration::never:
            return WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
    }
    return WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS;
}

bool valid(const WebContentTuning::MemoryPressure& pressure) {
    return pressure.limit_mib > 0 && pressure.conservative > 0 &&
           pressure.conservative < pressure.strict && pressure.strict < 1 &&
           (pressure.kill == 0 || pressure.kill > pressure.strict) && pressure.poll_seconds > 0;
}

struct PressureSettingsFree {
    void operator()(WebKitMemoryPressureSettings* settings) const {
        webkit_memory_pressure_settings_free(settings);
    }
};
using PressureSettingsPtr = std::unique_ptr<WebKitMemoryPressureSettings, PressureSettingsFree>;

PressureSettingsPtr pressure_settings(const WebContentTuning::MemoryPressure& pressure) {
    PressureSettingsPtr settings(webkit_memory_pressure_settings_new());
    webkit_memory_pressure_settings_set_memory_limit(settings.get(), pressure.limit_mib);
    // WebKit refuses a threshold that would cross the one already set (defaults: 0.33 and
    // 0.5), so they go in the order that keeps them apart.
    webkit_memory_pressure_settings_set_kill_threshold(settings.get(), 0);
    if (pressure.conservative <
        webkit_memory_pressure_settings_get_strict_threshold(settings.get())) {
        webkit_memory_pressure_settings_set_conservative_threshold(settings.get(),
                                                                   pressure.conservative);
        webkit_memory_pressure_settings_set_strict_threshold(settings.get(), pressure.strict);
    } else {
        webkit_memory_pressure_settings_set_strict_threshold(settings.get(), pressure.strict);
        webkit_memory_pressure_settings_set_conservative_threshold(settings.get(),
                                                                   pressure.conservative);
    }
    webkit_memory_pressure_settings_set_kill_threshold(settings.get(), pressure.kill);
    webkit_memory_pressure_settings_set_poll_interval(settings.get(), pressure.poll_seconds);
    return settings;
}

}  // namespace

Result<GObjectPtr<WebKitWebContext>> new_web_context(WebKitWebsiteDataManager* manager,
                                                     const WebContentTuning& tuning) {
    GObjectPtr<WebKitWebContext> context;
    if (tuning.memory_pressure) {
        if (!valid(*tuning.memory_pressure))
            return fail("failed to create webview: invalid memory pressure settings");
        // Only at construction: the settings go to every content process the context starts.
        PressureSettingsPtr pressure = pressure_settings(*tuning.memory_pressure);
        context = GObjectPtr<WebKitWebContext>::adopt(WEBKIT_WEB_CONTEXT(
            g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager,
                         "memory-pressure-settings", pressure.get(), nullptr)));
    } else {
        context = GObjectPtr<WebKitWebContext>::adopt(
            webkit_web_context_new_with_website_data_manager(manager));
    }
    if (!context) return fail("failed to create webview: no web context");
    if (tuning.cache_model)
        webkit_web_context_set_cache_model(context.get(), to_webkit(*tuning.cache_model));
    return context;
}

void apply_web_content_tuning(WebKitSettings* settings, const WebContentTuning& tuning) {
    if (tuning.acceleration)
        webkit_settings_set_hardware_acceleration_policy(settings, to_webkit(*tuning.acceleration));
}

}  // namespace shell::platform::gtk
