/*
 * Parses the two frontend address constants into one record, returning at the first that fails so
 * that no half-filled record gets out.
 */
#include "context/frontend_addresses.hpp"

#include <string>
#include <utility>

namespace talvesco::context {

shell::Result<shell::window::FrontendLocations> frontend_locations() {
    auto development = shell::Url::parse(kDevelopmentServerAddress);
    if (!development) {
        // The prefix tells a failure of this address from one of the production address below.
        return shell::fail("invalid development-server address: " + development.error().message);
    }
    auto production = shell::Url::parse(kProductionFrontendAddress);
    if (!production) {
        return shell::fail("invalid production frontend address: " + production.error().message);
    }
    shell::window::FrontendLocations locations;
    locations.development_server = std::move(*development);
    locations.production = shell::window::ProductionFrontend(std::move(*production));
    return locations;
}

}  // namespace talvesco::context
