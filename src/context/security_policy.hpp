#pragma once

// TALVESCO's security section: the content security policy and the switches around it.

#include <string_view>

#include "shell/window/security_settings.hpp"

namespace talvesco::context {

// Six directives: the web application, its primary and failover API servers, the hosted
// backend, the payment provider, and the web-font service.
inline constexpr std::string_view kReleasePolicy =
    "default-src 'self' https://app.talvesco.com https://api.talvesco.com "
    "https://api-failover.talvesco.com https://talvescoprod.supabase.co https://*.stripe.com; "
    "script-src 'self' 'unsafe-inline' 'unsafe-eval' https://app.talvesco.com; "
    "style-src 'self' 'unsafe-inline' https://app.talvesco.com https://fonts.googleapis.com; "
    "font-src https://fonts.gstatic.com; "
    "img-src 'self' data: https: blob:; "
    "connect-src 'self' https: wss:";

shell::window::SecuritySettings security_settings();

}  // namespace talvesco::context
