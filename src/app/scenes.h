// Every scene the game can load, registered by name with the engine.
#pragma once

namespace sk {

class Engine;

/// Registers each scene builder. The game's scenes are added here as they are built.
void RegisterScenes(Engine& engine);

/// Registers each script class's table for the automation driver.
void RegisterExposures();

}  // namespace sk
