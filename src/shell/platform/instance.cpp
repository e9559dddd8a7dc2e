// The platform's single-instance claim (gtk/gtk_instance.cpp implements it).

#include "shell/platform/platform.hpp"

namespace shell::platform {

InstanceRole Platform::claim_single_instance() {
    require_main_thread("claim_single_instance");
    return claim_single_instance_impl();
}

}  // namespace shell::platform
