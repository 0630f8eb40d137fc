// deepwake-icons: rasterises the game's icon (an SVG) into PNG files of the
// sizes the desktop's icon themes look for, with the same SVG loader the game
// draws its art with. Run by the build for the install.
//
//   deepwake-icons ICON.svg OUT_FOLDER SIZE...   writes OUT_FOLDER/SIZExSIZE/deepwake.png
#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: deepwake-icons ICON.svg OUT_FOLDER SIZE...\n", stderr);
        return 2;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        SDL_RWops* file = SDL_RWFromFile(argv[1], "rb");
        SDL_Surface* picture = file != nullptr && size > 0 ? IMG_LoadSizedSVG_RW(file, size, size) : nullptr;
        if (file != nullptr) {
            SDL_RWclose(file);
        }
        if (picture == nullptr) {
            std::fprintf(stderr, "deepwake-icons: cannot rasterise %s at %s pixels: %s\n", argv[1], argv[i],
                         SDL_GetError());
            return 1;
        }
        const std::filesystem::path folder =
            std::filesystem::path(argv[2]) / (std::to_string(size) + "x" + std::to_string(size));
        std::filesystem::create_directories(folder);
        const std::string out = (folder / "deepwake.png").string();
        const bool written = IMG_SavePNG(picture, out.c_str()) == 0;
        SDL_FreeSurface(picture);
        if (!written) {
            std::fprintf(stderr, "deepwake-icons: cannot write %s: %s\n", out.c_str(), SDL_GetError());
            return 1;
        }
    }
    return 0;
}
