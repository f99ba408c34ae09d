#pragma once

// Shared by the benchmarks that run the game: where its data lies, and for the drawn
// frames the floor a frame is judged against, SDL alone replaying the copies the
// renderer recorded for it.
#include "platform/app/Application.h"
#include "platform/app/Renderer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace vaelgrim::benchframes {

// The application directory: VAELGRIM_DATA_DIR when set, else the build's.
std::string dataDir();
// The whole game wired as main() wires it, headless at width x height with seed 5, its
// storage in `storage`, the main root on the stage (the menu on its way).
std::unique_ptr<Application> startGame(const std::filesystem::path& storage, int width, int height);
// Draws one recorded frame again with SDL alone: the same textures, places, blend
// states and clips, then flushes as the renderer does.
void replay(SDL_Renderer* renderer, const std::vector<Renderer::Blit>& frame);
// The middle value (the upper one of an even count); the values must not be empty.
double median(std::vector<double> values);

} // namespace vaelgrim::benchframes
