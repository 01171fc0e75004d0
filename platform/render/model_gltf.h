// Models as glTF 2.0 files (.gltf text with its .bin): reading one into a Model, refusing a bad one with
// one line, and writing one out. The layout a file must have is in docs/art.md.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/models.h"

namespace wh {

/// The name a joint's node carries in a file ("Root", "Head", "LegFL", "Tail1" ...).
std::string_view jointName(Joint j);
/// The joint of that node name; Count when it names none.
Joint jointByName(std::string_view name);

/// The bytes of a buffer the file names by its relative uri; nullopt when there is no such file.
using GltfBufferReader = std::function<std::optional<std::string>(const std::string& uri)>;

/// Reads the model `name` from glTF text. `file` names it in the message; a bad file gives nullopt and
/// one line in `error`: the file, the node, mesh or accessor, and what was expected there.
std::optional<Model> parseModelGltf(std::string_view text, const std::string& file, const std::string& name,
                                    const GltfBufferReader& readBuffer, std::string& error);

/// Reads `path` (a .gltf; its buffers beside it). The model takes the file's name without ".gltf".
std::optional<Model> loadModelFile(const std::string& path, std::string& error);

/// Writes `model` to `path` (a .gltf) and its geometry to the .bin of the same name beside it.
bool saveModelFile(const Model& model, const std::string& path, std::string& error);

/// Reads every .gltf of `dir` in the order of their names and registers those that load; one line per
/// refused file (or a missing folder) in the answer.
std::vector<std::string> loadModelFolder(const std::string& dir);

}  // namespace wh
