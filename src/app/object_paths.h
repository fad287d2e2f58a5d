#pragma once
/// Read-outs of any scene object for scripts: `object.<path>.<property>`, where the path is a
/// "/"-separated path from a root ("Canvas/Home/PlayButton") or, when no root path matches,
/// one object name found anywhere in the scene (an active one first). Names with blanks,
/// dots or slashes are quoted: `object."Boundry (1)".active`.
///
/// Properties: active, visible, x, y (world), rot (degrees about z), scale, sprite, alpha,
/// color (#rrggbbaa), text, fill (a UI image's fill amount), state (the animator's clip),
/// playing (a particle effect has live particles), body (dynamic, kinematic, static),
/// constraints (none, freezeall), vx, vy, speed (a rigid body's velocity).

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace app {

/// The object a path names, or nullptr.
engine::GameObject* FindObject(engine::Scene& scene, std::string_view quotedPath);
/// `path.property` of the scene's objects; nullopt for no such object or property.
std::optional<std::string> ObjectProperty(engine::Scene& scene, std::string_view path);
/// A property of one object; nullopt when the object has nothing it could come from.
std::optional<std::string> ObjectProperty(engine::GameObject& object, std::string_view property);
/// "#rrggbbaa".
std::string FormatColor(float r, float g, float b, float a);

}  // namespace app
