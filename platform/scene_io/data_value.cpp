// Data files read by other subsystems: the parsed document behind a JSON-free value, with the same
// parse errors, pointers and value descriptions as the scene files.
#include "platform/scene_io/detail/scene_json.h"
#include "platform/scene_io/scene_io.h"

namespace wh {

using sceneio::Json;

struct DataValue::Doc {
    Json root;
};

namespace {
// The value a DataValue points at; a null value for one past an array's end.
const Json& at(const void* node) {
    static const Json null;
    return node ? *static_cast<const Json*>(node) : null;
}
}  // namespace

DataValue DataValue::parse(std::string_view text, const std::string& label) {
    auto doc = std::make_shared<Doc>(Doc{sceneio::parseJson(text, label)});
    DataValue v;
    v.node_ = &doc->root;
    v.doc_ = std::move(doc);
    return v;
}

bool DataValue::isNumber() const { return at(node_).is_number(); }
bool DataValue::isString() const { return at(node_).is_string(); }
bool DataValue::isBool() const { return at(node_).is_boolean(); }
bool DataValue::isArray() const { return at(node_).is_array(); }
bool DataValue::isObject() const { return at(node_).is_object(); }

double DataValue::number() const { return isNumber() ? at(node_).get<double>() : 0.0; }
std::string DataValue::string() const { return isString() ? at(node_).get<std::string>() : std::string(); }
bool DataValue::boolean() const { return isBool() && at(node_).get<bool>(); }

std::size_t DataValue::size() const { return isArray() ? at(node_).size() : 0; }

DataValue DataValue::operator[](std::size_t index) const {
    DataValue v;
    v.doc_ = doc_;
    v.node_ = index < size() ? &at(node_)[index] : nullptr;
    return v;
}

std::vector<std::pair<std::string, DataValue>> DataValue::members() const {
    std::vector<std::pair<std::string, DataValue>> out;
    if (!isObject()) return out;
    for (const auto& [key, x] : at(node_).items()) {
        DataValue v;
        v.doc_ = doc_;
        v.node_ = &x;
        out.emplace_back(key, std::move(v));
    }
    return out;
}

std::string DataValue::describe() const { return sceneio::describe(at(node_)); }

std::string jsonPointer(const std::string& pointer, std::string_view key) { return sceneio::pointerTo(pointer, key); }
std::string jsonPointer(const std::string& pointer, std::size_t index) { return sceneio::pointerTo(pointer, index); }

}  // namespace wh
