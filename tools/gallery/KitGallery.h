#pragma once

#include "GalleryPage.h"

#include "platform/app/ImageLoader.h"

#include <cstdio>
#include <memory>
#include <string>

namespace vaelgrim::kitgallery {

// A shipped texture (path below Textures/), or a generated picture when it is missing.
inline std::shared_ptr<BitmapData> picture(const std::string& rel, int w = 64, int h = 64) {
    std::string error;
    if (auto bmp = ImageLoader::loadNow(std::string(VAELGRIM_GALLERY_DATA_DIR) + "/Textures/" + rel, &error)) return bmp;
    std::fprintf(stderr, "texture %s not loaded (%s): using a generated picture\n", rel.c_str(), error.c_str());
    return GalleryPage::samplePicture(w, h);
}

// Texts long enough to overflow a widget, in both alphabets.
inline const char* longLatin() { return "Raise the fallen from the old cemetery"; }
inline const char* longCyrillic() { return "Поднять павших со старого кладбища"; }

} // namespace vaelgrim::kitgallery
