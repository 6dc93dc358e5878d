// lwdemo: writes the demonstration archive.
//   lwdemo <archive> [size]
// size: pad the archive with zero bytes to this many (default: the size of an
// untouched Ashen Crown archive; 0 for no padding).
#include "DemoArchive.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: lwdemo <archive> [size]\n");
        return 2;
    }
    std::size_t padTo = lwdemo::kAshenCrownSize;
    if (argc == 3) {
        char* end = nullptr;
        const unsigned long long value = std::strtoull(argv[2], &end, 10);
        if (end == argv[2] || *end != '\0') {
            std::fprintf(stderr, "lwdemo: not a size: %s\n", argv[2]);
            return 2;
        }
        padTo = static_cast<std::size_t>(value);
    }
    if (!lwdemo::WriteDemoArchive(argv[1], padTo)) {
        std::fprintf(stderr, "lwdemo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
