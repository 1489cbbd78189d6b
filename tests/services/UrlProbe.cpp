// Records argc, each argument (one per line) and how many descriptors beyond stdin, stdout and
// stderr it inherited, so a test can see exactly what the opener handed it.
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    int inherited = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.' && std::atoi(entry->d_name) > 2 && std::atoi(entry->d_name) != dirfd(dir)) ++inherited;
        closedir(dir);
    }
    const char* out = std::getenv("HAULWAY_URL_PROBE_OUT");
    if (!out) return 2;
    std::FILE* f = std::fopen(out, "w");
    if (!f) return 3;
    std::fprintf(f, "%d\n", argc);
    for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
    std::fprintf(f, "inherited descriptors: %d\n", inherited);
    std::fclose(f);
    return 0;
}
