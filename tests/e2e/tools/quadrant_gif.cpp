// Writes a GIF of red, green / blue, yellow quarters of the given size with
// giflib's encoder: large test pictures in about a second, where ImageMagick
// takes far longer and its policy refuses sides over 16k.
//   quadrant_gif PATH WIDTH HEIGHT
#include <gif_lib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PATH WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    int error = 0;
    GifFileType* gif = EGifOpenFileName(argv[1], false, &error);
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    if (gif == nullptr || map == nullptr || width <= 0 || height <= 0 || width > 65535 || height > 65535) return 1;
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, width, height, 2, 0, map) == GIF_ERROR ||
        EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_ERROR)
        return 1;
    std::vector<GifPixelType> row{};
    row.resize(size_t(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) row[size_t(x)] = GifPixelType((y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0));
        if (EGifPutLine(gif, row.data(), width) == GIF_ERROR) return 1;
    }
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK ? 0 : 1;
}
