#include "lib/app_lib.hpp"

int main() {
    app_lib::run();
    return 0;
}
