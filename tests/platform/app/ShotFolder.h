#pragma once

// Pictures of screens for looking at, drawn only when VAELGRIM_SHOTS names a folder:
//   VAELGRIM_SHOTS=/tmp/shots ctest -R Shot
#include <cstdlib>
#include <filesystem>

namespace vaelgrim::test {

// The folder VAELGRIM_SHOTS names, made when missing; empty when no pictures were asked for.
inline std::filesystem::path shotFolder() {
    const char* dir = std::getenv("VAELGRIM_SHOTS");
    if (!dir || !*dir) return {};
    std::filesystem::create_directories(dir);
    return dir;
}

// The screens the pictures are drawn on: both languages at the two common sizes.
struct ShotScreen {
    int w, h;
    const char* language;
};
inline constexpr ShotScreen kShotScreens[] = {
    {1280, 720, "English"}, {1920, 1080, "English"}, {1280, 720, "Russian"}, {1920, 1080, "Russian"}};

} // namespace vaelgrim::test
