// Writes the window icon's pixels as raw RGBA rows, so the build can draw the desktop's icons
// from the very pixels the windows show. Usage: talvesco-icon-pixels <output file>

#include <cstdio>
#include <fstream>

#include "context/window_icon.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: talvesco-icon-pixels <output file>\n", stderr);
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    const auto& pixels = talvesco::context::kWindowIconPixels;
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    out.close();
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("%u\n", talvesco::context::kIconSize);
    return 0;
}
