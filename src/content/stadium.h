// The stadium around the shoot-out: the striped pitch with its markings, the stands with a
// crowd in team colours, animated advertising boards named "Board", floodlights and sky. The fog
// is each match scene's own (content/ambience).
#pragma once

namespace sk {
class Scene;
class Transform;
}  // namespace sk

namespace sk::content {

/// Builds the stadium as one root object ("Stadium") and sets the scene's sky and light.
/// Returns the transform of the board row behind the goal (the boards the ball can reach).
Transform& BuildStadium(Scene& scene);

/// Number of people in the crowd meshes (for benchmarks and the look).
int CrowdSize();
/// The crowd of the four stands made afresh, with their meshes or (as a run that shows nothing
/// makes them) without: the count is the same either way.
int CrowdMadeAfresh(bool geometry);

}  // namespace sk::content
