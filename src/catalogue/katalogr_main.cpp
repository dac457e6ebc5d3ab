#include <cstdio>
#include <cstring>

#include "catalogue/version.h"

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("katalogr %s\n", KTG_VERSION);
            return 0;
        }
    }
    std::fprintf(stderr, "katalogr: not built yet\n");
    return 1;
}
