// Installs the game into an engine: registers its component types and dump sections, and loads
// the data it ships (the room tables). Called once per engine, before the first scene loads.
#pragma once

namespace tidy {

class Engine;

void InstallGame(Engine& engine);

}  // namespace tidy

namespace tidy {
// Development start (--room N): the room the "Room" scene sets up, as the map would choose it.
void SetDevelopmentRoom(int room);
// --fps: the frame-rate counter over every scene from now on.
void ShowFrameRate();
}  // namespace tidy
