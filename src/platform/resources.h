// Resources by path: templates copied into the tree and sprites from the art library.
#pragma once
#include <string>

#include "platform/math.h"

namespace tidy {

class SceneNode;

namespace Resources {
// Copies the template at `path` ("Prefabs/Tools/Duster", "Items/Room3/Cup2_A") under `parent`
// (null: a new root). Throws ContentError when there is no such template.
SceneNode* Instantiate(const std::string& path, SceneNode* parent = nullptr);
bool HasTemplate(const std::string& path);
// A sprite id for the picture at `path` ("BGCompressed/Room1"); throws when unknown.
std::string LoadSprite(const std::string& path);
bool HasSprite(const std::string& path);
}  // namespace Resources

}  // namespace tidy
