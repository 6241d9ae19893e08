// Reads scene files (XML, split by subtree with includes) into the scene tree, checking every
// element, attribute, script type, field and reference, and reporting file:line: what is wrong.
//
//   <scene layers="background default character ui">
//     <node name="Fixture" pos="0 0 0">
//       <sprite picture="panel" layer="ui" order="2"/>
//       <box size="3 1"/>
//       <script type="s_button"><field name="m_label" ref="./label"/></script>
//       <include file="views.scene.xml"/>
//     </node>
//   </scene>
#pragma once

#include <string>

namespace eng {

class Scene;
class Assets;
class ScriptRegistry;

// Adds the nodes of `file` (relative to the assets folder) under the scene root. The scene is not
// made live; Scene::Begin does that.
bool LoadSceneFile(Scene& scene, const Assets& assets, const ScriptRegistry& scripts,
                   const std::string& file, std::string* error);

}  // namespace eng
