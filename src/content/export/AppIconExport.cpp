// haulway-app-icon SIZE FILE: writes the game's icon ("app_icon", drawn by code in
// src/content/GameIcons.cpp) as a SIZE x SIZE PNG. The build runs it for every size the
// desktop's icon theme takes, so the installed icons are the game's own drawing.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/GameIcons.h"
#include "platform/render/PixelImage.h"
#include "platform/render/SpriteCanvas.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: haulway-app-icon SIZE FILE.png\n");
        return 2;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[1], &end, 10);
    if (*end != '\0' || size < 16 || size > 1024) {
        std::fprintf(stderr, "haulway-app-icon: SIZE must be a whole number from 16 to 1024, found \"%s\"\n", argv[1]);
        return 2;
    }
    hw::RegisterGameIcons();
    const hw::GeneratedSprite icon = hw::GenerateSprite("app_icon", static_cast<int>(size));
    if (icon.image.Empty()) {
        std::fprintf(stderr, "haulway-app-icon: the icon has no drawing\n");
        return 1;
    }
    return hw::WritePng(icon.image, argv[2]) ? 0 : 1;
}
