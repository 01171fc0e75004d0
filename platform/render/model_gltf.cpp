// Reading and writing models as glTF 2.0. A file is one tree: the joints are nodes named after them
// (Root at the top, each under its parent joint, carrying only the offset of its pivot), and each part
// is a node with a mesh under its joint. A mesh is named after the unit shape it is (its geometry is
// that shape's, so any viewer shows the model); its material gives the colour, or a tint.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include "platform/render/model_gltf.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <sstream>
#include <tuple>

#include "platform/render/gles3/detail/meshes.h"
#include "platform/render/render.h"

namespace wh {
namespace {

// Indexed by a Joint's numeric value, so the order here must be the enum's order. These strings
// are also the node names in the files: changing one stops files that use the old name from
// loading.
constexpr std::array<std::string_view, kJointCount> kJointNames{
    "Root", "Body", "Head", "LegFL", "LegFR", "LegBL", "LegBR", "ArmL", "ArmR", "Tail1", "Tail2", "Tail3", "Tail4"};
constexpr std::size_t kShapeCount = static_cast<std::size_t>(Shape::Count);
// How far a unit mesh's points may stray outside the unit box (an exporter's rounding).
constexpr double kUnitSlack = 1e-3;

// Gives Shape::Count when nothing matches, so callers must test for it before using the result.
// "Sphere.003" is cut to "Sphere" and then matches "sphere"; a name without a dot is kept whole,
// since find then returns npos.
Shape shapeByMeshName(std::string_view name) {
    // "sphere.003": a modelling tool's copy of the mesh is the same shape.
    name = name.substr(0, name.find('.'));
    for (std::size_t s = 0; s < kShapeCount; ++s) {
        const std::string_view k = shapeName(static_cast<Shape>(s));
        if (name.size() == k.size() && std::equal(name.begin(), name.end(), k.begin(), [](char a, char b) {
                // Just the file's side is lowered, so a name from shapeName has to be lower case
                // to match. The cast is needed because tolower is undefined for negative char
                // values.
                return std::tolower(static_cast<unsigned char>(a)) == b;
            }))
            return static_cast<Shape>(s);
    }
    return Shape::Count;
}

// The shortest decimal that reads back as the same float: the files stay readable and exact.
double shortest(float f) {
    char buf[32];
    // Six digits is a fair start because %g drops trailing zeros: 0.1f already comes out as "0.1".
    // A third needs eight: 0.333333 and 0.3333333 read back as other floats, 0.33333334 as the
    // same one.
    for (int digits = 6; digits < 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) return std::strtod(buf, nullptr);
    }
    // Eight digits were not enough, so the float's exact value is given instead, with its longer
    // decimal.
    return static_cast<double>(f);
}

// ---------------------------------------------------------------------------------------------------
// Reading

struct Reader {
    // Both are references to the caller's strings, so a Reader must not outlive the call it was
    // made for.
    const std::string& file;
    std::string& error;

    // Returns nullopt so that a function giving any kind of optional can report and leave in one
    // statement. It can be const because it writes through the reference, not to the Reader
    // itself.
    std::nullopt_t fail(const std::string& where, const std::string& what) const {
        error = file + ": " + where + ": " + what;
        return std::nullopt;
    }
};

// Indexes without a check, so the caller must already know that the node exists. The tree walk
// ensures this by testing child indices before queuing them.
std::string nodeWhere(const tinygltf::Model& g, int i) {
    const std::string& n = g.nodes[static_cast<std::size_t>(i)].name;
    return "node " + std::to_string(i) + (n.empty() ? "" : " '" + n + "'");
}

// True for an empty list, which is how an absent property passes.
bool finite(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
}

// The node's transform relative to its parent; false when it is malformed.
bool localMatrix(const tinygltf::Node& n, glm::dmat4& out) {
    // This has to come first: a NaN would slip through the joint test in parseModelGltf, where
    // "greater than 1e-6" is false for NaN.
    if (!finite(n.matrix) || !finite(n.translation) || !finite(n.rotation) || !finite(n.scale)) return false;
    // A matrix excludes the other three properties, as glTF demands, so there is no question of
    // which one wins.
    if (!n.matrix.empty()) {
        if (n.matrix.size() != 16 || !n.translation.empty() || !n.rotation.empty() || !n.scale.empty()) return false;
        // Both glTF and glm store columns first, so element 12 of the list becomes out[3][0], the
        // x of the translation.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) out[c][r] = n.matrix[static_cast<std::size_t>(c * 4 + r)];
        return true;
    }
    if ((!n.translation.empty() && n.translation.size() != 3) || (!n.rotation.empty() && n.rotation.size() != 4) ||
        (!n.scale.empty() && n.scale.size() != 3))
        return false;
    // Each step multiplies on the right, which gives translation * rotation * scale: a point is
    // scaled first, then turned, then moved. Swapping the steps would change the result.
    out = glm::dmat4(1.0);
    if (!n.translation.empty()) out = glm::translate(out, {n.translation[0], n.translation[1], n.translation[2]});
    // The file stores x, y, z, w, but the quaternion's constructor takes w first.
    if (!n.rotation.empty())
        out *= glm::mat4_cast(glm::dquat(n.rotation[3], n.rotation[0], n.rotation[1], n.rotation[2]));
    if (!n.scale.empty()) out = glm::scale(out, {n.scale[0], n.scale[1], n.scale[2]});
    return true;
}

// Where an accessor's elements lie in its buffer, after every bound is checked; empty `why` when good.
struct Span {
    // Points into the model's own buffer, so a Span is good only while that buffer is neither
    // changed nor destroyed. The stride is in bytes.
    const unsigned char* data = nullptr;
    std::size_t count = 0;
    std::size_t stride = 0;
};

// Follows the chain from accessor to buffer view to buffer, testing each index before using it.
// `out` is written only at the end, so after a failure it still holds what the caller put there.
// The returned text is a bare reason; the caller adds where it happened.
std::string accessorSpan(const tinygltf::Model& g, int index, int type, std::initializer_list<int> components,
                         Span& out) {
    if (index < 0 || static_cast<std::size_t>(index) >= g.accessors.size()) return "expected an accessor";
    const tinygltf::Accessor& a = g.accessors[static_cast<std::size_t>(index)];
    if (a.sparse.isSparse) return "expected a plain accessor, not a sparse one";
    if (a.type != type) return "expected " + std::string(type == TINYGLTF_TYPE_VEC3 ? "VEC3" : "SCALAR") + " elements";
    // Must come before the element size is worked out: tinygltf gives -1 for a component type it
    // doesn't know, and that would turn into a huge size.
    if (std::find(components.begin(), components.end(), a.componentType) == components.end())
        return type == TINYGLTF_TYPE_VEC3 ? "expected FLOAT components" : "expected unsigned integer components";
    if (a.normalized) return "expected components that are not normalized";
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= g.bufferViews.size())
        return "expected a buffer view";
    const tinygltf::BufferView& v = g.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= g.buffers.size()) return "expected its view's buffer";
    const std::vector<unsigned char>& b = g.buffers[static_cast<std::size_t>(v.buffer)].data;
    const int bytes = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    // A VEC3 of floats takes 3 * 4 = 12 bytes, a SCALAR of unsigned shorts 2.
    const std::size_t element = static_cast<std::size_t>(bytes) * (type == TINYGLTF_TYPE_VEC3 ? 3 : 1);
    // A stride of 0 means that the view gives none and its elements are tightly packed.
    const std::size_t stride = v.byteStride == 0 ? element : v.byteStride;
    if (stride < element || stride > 252) return "expected a byte stride of at least one element and at most 252";
    // Refusing 0 keeps `a.count - 1` below from wrapping round. The upper limit holds because an
    // element takes at least one byte, and it keeps the product below within 252 times the view's
    // length.
    if (a.count == 0 || a.count > v.byteLength) return "expected between 1 and its view's length of elements";
    // Written as a subtraction because offset plus length could overflow and appear to fit. The
    // first test makes sure the subtraction itself can't go below zero.
    if (v.byteOffset > b.size() || v.byteLength > b.size() - v.byteOffset)
        return "expected its view inside its buffer of " + std::to_string(b.size()) + " bytes";
    // The last element needs only its own bytes, not a full stride. 24 points of 12 bytes at a
    // stride of 24 take 24 * 23 + 12 = 564 bytes, not 576.
    if (a.byteOffset > v.byteLength || stride * (a.count - 1) + element > v.byteLength - a.byteOffset)
        return "expected its " + std::to_string(a.count) + " elements inside its view of " +
               std::to_string(v.byteLength) + " bytes";
    out = {b.data() + v.byteOffset + a.byteOffset, a.count, stride};
    return {};
}

// Expects a span that accessorSpan has accepted and an `i` below its count. The values are copied
// out with memcpy because nothing guarantees that they are aligned for their type.
std::uint32_t indexAt(const Span& s, int componentType, std::size_t i) {
    const unsigned char* p = s.data + i * s.stride;
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return *p;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        // Unsigned int is the one type left, since accessorSpan was given just these three to
        // accept.
        default: {
            std::uint32_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
    }
}

// What a part takes from its mesh and material. A tint of 0 means that the part has its own
// colour; above 0, it takes the renderer's colour times this value.
struct MeshLook {
    Shape shape = Shape::Box;
    glm::vec4 color{1.0f};
    float tint = 0.0f;
};

// A mesh must be one unit shape's geometry in one material.
std::optional<MeshLook> readMesh(const tinygltf::Model& g, int index, const Reader& r) {
    // The caller has checked the index. The vertices and indices are read only to be checked: the
    // result holds a shape, a colour and a tint, and no geometry.
    const tinygltf::Mesh& m = g.meshes[static_cast<std::size_t>(index)];
    const std::string where = "mesh " + std::to_string(index) + (m.name.empty() ? "" : " '" + m.name + "'");
    MeshLook look;
    look.shape = shapeByMeshName(m.name);
    if (look.shape == Shape::Count)
        return r.fail(where, "expected the name of a unit shape (box, sphere, capsule, cylinder, plane, cone, "
                             "wedge, torus or roundedbox)");
    // A second primitive could bring a second material, and a MeshLook has room for one colour.
    if (m.primitives.size() != 1) return r.fail(where, "expected one primitive");
    const tinygltf::Primitive& p = m.primitives[0];
    // In tinygltf -1 stands for a mode that was not given, and glTF's default is triangles.
    if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) return r.fail(where, "expected triangles");
    const auto pos = p.attributes.find("POSITION");
    if (pos == p.attributes.end()) return r.fail(where, "expected a POSITION attribute");
    Span s;
    const std::string posWhere = "accessor " + std::to_string(pos->second) + " (POSITION of " + where + ")";
    if (std::string why = accessorSpan(g, pos->second, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, s);
        !why.empty())
        return r.fail(posWhere, why);
    for (std::size_t i = 0; i < s.count; ++i) {
        float v[3];
        std::memcpy(v, s.data + i * s.stride, sizeof v);
        // The comparison is negated so that a NaN is refused as well. With the slack the limit is
        // 0.501 on each axis: 0.5004 passes, 0.51 does not.
        for (float c : v)
            if (!(std::fabs(static_cast<double>(c)) <= 0.5 + kUnitSlack))
                return r.fail(posWhere, "expected the unit shape's points, inside the unit box (size a part by "
                                        "its node's scale, not by its vertices)");
    }
    // Indices are optional: a negative value means that the points are listed triangle by
    // triangle.
    if (p.indices >= 0) {
        Span ix;
        const int type = g.accessors[static_cast<std::size_t>(p.indices)].componentType;
        const std::string ixWhere = "accessor " + std::to_string(p.indices) + " (indices of " + where + ")";
        if (std::string why = accessorSpan(g, p.indices, TINYGLTF_TYPE_SCALAR,
                                           {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                            TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                                           ix);
            !why.empty())
            return r.fail(ixWhere, why);
        for (std::size_t i = 0; i < ix.count; ++i)
            if (indexAt(ix, type, i) >= s.count)
                return r.fail(ixWhere, "expected indices below its " + std::to_string(s.count) + " points");
    }
    if (p.material < 0 || static_cast<std::size_t>(p.material) >= g.materials.size())
        return r.fail(where, "expected a material");
    const tinygltf::Material& mat = g.materials[static_cast<std::size_t>(p.material)];
    const std::string matWhere = "material " + std::to_string(p.material) + (mat.name.empty() ? "" : " '" + mat.name + "'");
    const std::vector<double>& c = mat.pbrMetallicRoughness.baseColorFactor;
    if (c.size() != 4 || !finite(c)) return r.fail(matWhere, "expected a base colour of four numbers");
    look.color = glm::vec4(glm::dvec4(c[0], c[1], c[2], c[3]));
    // A tint replaces the base colour, which is still checked above but then overwritten with
    // white. 0 is refused because it is the value that marks an untinted part.
    if (mat.extras.Has("tint")) {
        const tinygltf::Value& t = mat.extras.Get("tint");
        if (!t.IsNumber() || !std::isfinite(t.GetNumberAsDouble()) || t.GetNumberAsDouble() <= 0.0)
            return r.fail(matWhere, "extras.tint: expected a number above 0");
        look.tint = static_cast<float>(t.GetNumberAsDouble());
        look.color = glm::vec4(1.0f);
    }
    return look;
}

// The model's own settings, on the Root node's extras.
bool readSettings(const tinygltf::Value& x, Model& m, const Reader& r, const std::string& where) {
    // A Root without extras is fine: every setting then stays as the Model was created. The same
    // goes for a single setting that is missing. On failure the model may be partly filled, so the
    // caller must drop it.
    if (!x.IsObject()) return true;
    if (x.Has("rig")) {
        // The comma operator runs fail for its message, throws away the nullopt and returns false.
        if (!x.Get("rig").IsString()) return (r.fail(where, "extras.rig: expected a string"), false);
        m.rig = x.Get("rig").Get<std::string>();
    }
    if (x.Has("shadowRadius")) {
        const tinygltf::Value& v = x.Get("shadowRadius");
        if (!v.IsNumber() || !std::isfinite(v.GetNumberAsDouble()) || v.GetNumberAsDouble() < 0.0)
            return (r.fail(where, "extras.shadowRadius: expected a number of metres, 0 or more"), false);
        m.shadowRadius = static_cast<float>(v.GetNumberAsDouble());
    }
    if (x.Has("designScale")) {
        const tinygltf::Value& v = x.Get("designScale");
        bool good = v.IsArray() && v.ArrayLen() == 3;
        // `good` also ends the loop, so elements are fetched only from a real array of three, and
        // the first bad one stops the reading.
        for (int i = 0; good && i < 3; ++i) {
            const tinygltf::Value& e = v.Get(i);
            good = e.IsNumber() && std::isfinite(e.GetNumberAsDouble()) && e.GetNumberAsDouble() > 0.0;
            if (good) m.designScale[i] = static_cast<float>(e.GetNumberAsDouble());
        }
        if (!good) return (r.fail(where, "extras.designScale: expected three numbers above 0"), false);
    }
    if (x.Has("attachTo")) {
        const tinygltf::Value& v = x.Get("attachTo");
        // Something other than a string ends up as Joint::Count, just like an unknown name, so one
        // test below refuses both.
        m.attachTo = v.IsString() ? jointByName(v.Get<std::string>()) : Joint::Count;
        if (m.attachTo == Joint::Count) return (r.fail(where, "extras.attachTo: expected a joint's name"), false);
    }
    return true;
}

// Buffers come from files beside the model, named plainly: no folders, so a file reaches nothing else.
struct Files {
    // `got` keeps what has been read, by name. tinygltf may ask whether a file exists before it
    // asks for the contents, and the cache makes that one read instead of two.
    const GltfBufferReader& read;
    std::map<std::string, std::string> got;
};

// Lets "cat.bin" through but not "../cat.bin", "sub/cat.bin" or "c:cat.bin". The test on the first
// character covers ".." and hidden files; a NUL would cut the name short where it is handled as a
// C string.
bool plainName(const std::string& uri) {
    return !uri.empty() && uri.find_first_of("/\\:") == std::string::npos && uri.front() != '.' &&
           uri.find('\0') == std::string::npos;
}

// Finds out whether the file exists by reading it, and keeps the bytes for readWholeFile. A failed
// read is not remembered, so asking again tries again.
bool fileExists(const std::string& uri, void* user) {
    Files& f = *static_cast<Files*>(user);
    if (f.got.count(uri)) return true;
    if (!plainName(uri) || !f.read) return false;
    std::optional<std::string> bytes = f.read(uri);
    if (!bytes) return false;
    f.got.emplace(uri, std::move(*bytes));
    return true;
}

// Leaves the path alone, so no home folder or environment variable is put into it before plainName
// sees it.
std::string expandPath(const std::string& path, void*) { return path; }

bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& uri, void* user) {
    // Goes through fileExists so that the name check and the cache apply even if tinygltf never
    // asked first. Once it succeeds the entry is in `got`, and the lookup below can't add an empty
    // one.
    if (!fileExists(uri, user)) {
        if (err) *err += "buffer '" + uri + "': expected a file of that plain name beside the model\n";
        return false;
    }
    const std::string& b = static_cast<Files*>(user)->got[uri];
    out->assign(b.begin(), b.end());
    return true;
}

// Loading has nothing to write, but the callback set has a slot for it; this one refuses whatever
// is asked.
bool writeNothing(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// A parser's message can run over several lines, while a fault is reported as one. An empty
// message, or one that begins with a line break, gets the general text.
std::string firstLine(std::string s) {
    s = s.substr(0, s.find('\n'));
    return s.empty() ? "not a glTF file" : s;
}

}  // namespace

// Joint::Count and anything beyond it give an empty view. The views point at constants, so they
// stay good for the whole run.
std::string_view jointName(Joint j) {
    const auto i = static_cast<std::size_t>(j);
    return i < kJointCount ? kJointNames[i] : std::string_view{};
}

// Exact, unlike shapeByMeshName: "body" and "Body.001" both give Joint::Count, so a joint copied
// in a modelling tool is refused rather than merged.
Joint jointByName(std::string_view name) {
    for (std::size_t i = 0; i < kJointCount; ++i)
        if (kJointNames[i] == name) return static_cast<Joint>(i);
    return Joint::Count;
}

// Works in three steps: tinygltf parses the text and fetches the buffers through the callbacks
// above, a walk down the tree sorts the nodes into joints and parts, and a pass in file order
// builds the parts. `file` is used only in messages. `error` is written only on failure.
std::optional<Model> parseModelGltf(std::string_view text, const std::string& file, const std::string& name,
                                    const GltfBufferReader& readBuffer, std::string& error) {
    const Reader r{file, error};
    tinygltf::Model g;
    {
        // Must outlive the loader, which keeps a bare pointer to it. The block ends once the model
        // has its own copy of the bytes, and the cache goes with it.
        Files files{readBuffer, {}};
        tinygltf::TinyGLTF loader;
        loader.SetFsCallbacks({&fileExists, &expandPath, &readWholeFile, &writeNothing, &files});
        std::string err, warn;
        bool ok = false;
        // An exception leaves `ok` false, so it is reported like any other parse error instead of
        // reaching the caller.
        try {
            ok = loader.LoadASCIIFromString(&g, &err, &warn, text.data(), static_cast<unsigned>(text.size()), "");
        } catch (const std::exception& e) {
            err = e.what();
        }
        if (!ok) {
            error = file + ": " + firstLine(err);
            return std::nullopt;
        }
    }
    if (g.asset.version != "2.0") return r.fail("asset", "expected version 2.0");
    if (g.scenes.empty()) return r.fail("scenes", "expected a scene");
    // A negative defaultScene means that the file names none; the first scene is used then.
    const int sceneIndex = g.defaultScene >= 0 ? g.defaultScene : 0;
    if (static_cast<std::size_t>(sceneIndex) >= g.scenes.size()) return r.fail("scene", "expected the default scene");
    const tinygltf::Scene& scene = g.scenes[static_cast<std::size_t>(sceneIndex)];
    if (scene.nodes.size() != 1 || scene.nodes[0] < 0 || static_cast<std::size_t>(scene.nodes[0]) >= g.nodes.size() ||
        g.nodes[static_cast<std::size_t>(scene.nodes[0])].name != "Root")
        return r.fail("scene " + std::to_string(sceneIndex), "expected one top node, the joint 'Root'");

    Model m;
    m.name = name;
    // Each reachable node once, with its model-space matrix at rest and the joint it is or hangs from.
    const std::size_t count = g.nodes.size();
    // Kept in doubles because saveModelFile picks its offsets so that they land on the right
    // floats when summed this way.
    std::vector<glm::dmat4> global(count);
    std::vector<int> parentOf(count, -2);  // -2: not reached; -1: the top
    // Joint::Count marks a node that is not a joint: a part, or one not reached yet.
    std::vector<Joint> jointOf(count, Joint::Count);
    std::array<bool, kJointCount> seen{};
    // A list of our own instead of recursion, so a very deep tree can't exhaust the call stack. A
    // node is queued only after its parent has been dealt with, so the parent's entries in
    // `global` and `jointOf` are already filled in.
    std::vector<std::pair<int, int>> todo{{scene.nodes[0], -1}};
    while (!todo.empty()) {
        const auto [i, parent] = todo.back();
        todo.pop_back();
        const std::string where = nodeWhere(g, i);
        const auto ui = static_cast<std::size_t>(i);
        // This also ends the walk on a cycle: coming back to a node is an error, so no node is
        // expanded twice.
        if (parentOf[ui] != -2) return r.fail(where, "expected one parent (a node appears twice in the tree)");
        parentOf[ui] = parent;
        const tinygltf::Node& n = g.nodes[ui];
        glm::dmat4 local;
        if (!localMatrix(n, local))
            return r.fail(where, "expected a matrix of 16 numbers or a translation, rotation and scale");
        global[ui] = parent < 0 ? local : global[static_cast<std::size_t>(parent)] * local;
        if (parent >= 0 && jointOf[static_cast<std::size_t>(parent)] == Joint::Count)
            return r.fail(where, "expected to hang from a joint, not from a part");
        // Parts are only checked here and built after the walk. Their names are never compared
        // with the joints', so a part may be called anything.
        if (n.mesh >= 0) {
            if (static_cast<std::size_t>(n.mesh) >= g.meshes.size()) return r.fail(where, "expected a mesh of the file");
            if (parent < 0) return r.fail(where, "expected a part under a joint");
            if (!n.children.empty()) return r.fail(where, "expected a part to have no children");
            continue;
        }
        const Joint j = jointByName(n.name);
        if (j == Joint::Count)
            return r.fail(where, "expected a joint's name (Root, Body, Head, LegFL, LegFR, LegBL, LegBR, ArmL, ArmR, "
                                 "Tail1 to Tail4) or a mesh");
        const auto ji = static_cast<std::size_t>(j);
        if (seen[ji]) return r.fail(where, "expected each joint once");
        // The two conditions must agree, which refuses both a top node that is not Root and a Root
        // further down.
        if ((parent < 0) != (j == Joint::Root)) return r.fail(where, "expected Root at the top and only there");
        // Compares enum values, so a parent always has the lower index. Head (2) may hang from
        // Body (1), but not Body from Head. This lets code go through the joints by index and meet
        // parents first.
        if (parent >= 0 && jointOf[static_cast<std::size_t>(parent)] >= j)
            return r.fail(where, "expected its parent joint to come before it in the order Root, Body, Head, legs, "
                                 "arms, tail");
        // Only the pivot moves a joint: turns and sizes belong to its parts.
        const glm::dmat3 turn(global[ui]);
        // Testing the model-space matrix is enough: the joints above have passed the same test, so
        // a turn or scale found here is this node's own. The tolerance of 1e-6 per element allows
        // for rounding.
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                if (std::fabs(turn[c][k] - (c == k ? 1.0 : 0.0)) > 1e-6)
                    return r.fail(where, "expected a joint to carry only a translation (turn and size its parts)");
        seen[ji] = true;
        jointOf[ui] = j;
        // The pivot is in model space, not relative to the parent: with Body at y 0.5 and Head 0.3
        // above it, Head's pivot is y 0.8. Root is its own parent.
        m.joints[ji] = {parent < 0 ? Joint::Root : jointOf[static_cast<std::size_t>(parent)],
                        glm::vec3(glm::dvec3(global[ui][3]))};
        // readSettings has already filled in `error`. Extras on other joints are ignored.
        if (j == Joint::Root && !readSettings(n.extras, m, r, where)) return std::nullopt;
        // Pushed in reverse so that they are popped in the file's order; with several faults in a
        // file, this decides which one is reported. The range test must come before queuing, as
        // the walk indexes by this number unchecked.
        for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) {
            if (*it < 0 || static_cast<std::size_t>(*it) >= count) return r.fail(where, "expected children of the file");
            todo.emplace_back(*it, i);
        }
    }
    // Parts in the order of the file's nodes, which is the order they are drawn in.
    std::map<int, MeshLook> looks;
    for (std::size_t i = 0; i < count; ++i) {
        const tinygltf::Node& n = g.nodes[i];
        // Skips joints, and also nodes the chosen scene doesn't reach, such as those of another
        // scene.
        if (parentOf[i] == -2 || n.mesh < 0) continue;
        // Parts often share a mesh, so it is checked once and its look reused. A mesh that no part
        // uses is never checked.
        auto look = looks.find(n.mesh);
        if (look == looks.end()) {
            std::optional<MeshLook> l = readMesh(g, n.mesh, r);
            if (!l) return std::nullopt;
            look = looks.emplace(n.mesh, *l).first;
        }
        ModelPart p;
        p.mesh = look->second.shape;
        p.joint = jointOf[static_cast<std::size_t>(parentOf[i])];
        // The whole matrix from the top, so the part's place is in model space and already
        // includes its joint's pivot. saveModelFile takes the pivot off again.
        p.local = glm::mat4(global[i]);
        p.color = look->second.color;
        p.tint = look->second.tint;
        m.parts.push_back(p);
    }
    return m;
}

// The model is named after the file without its extension, and its buffers are looked for in the
// same folder.
std::optional<Model> loadModelFile(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path p(path);
    // The comparison is exact, so ".glb" is refused, and so is ".GLTF".
    if (p.extension() != ".gltf") {
        error = path + ": expected a .gltf file";
        return std::nullopt;
    }
    // Opened as binary because it serves the buffers as well as the text, and line-end translation
    // would damage them.
    const auto readAll = [](const fs::path& f) -> std::optional<std::string> {
        std::ifstream in(f, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream s;
        s << in.rdbuf();
        return std::move(s).str();
    };
    const std::optional<std::string> text = readAll(p);
    if (!text) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    const fs::path dir = p.parent_path();
    return parseModelGltf(*text, path, p.stem().string(),
                          [&](const std::string& uri) { return readAll(dir / uri); }, error);
}

// A faulty file doesn't stop the rest: the good ones are registered, and each bad one adds a line
// to the result. An empty result means that nothing failed.
std::vector<std::string> loadModelFolder(const std::string& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> faults;
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code forms keep a missing folder from throwing. Subfolders are not entered.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".gltf") files.push_back(it->path());
    // Registration starts after the listing is complete, so a folder that can't be listed
    // registers nothing.
    if (ec) return {dir + ": " + ec.message()};
    // A directory is listed in no set order; sorting makes the order of registration and of the
    // faults repeatable.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::string error;
        if (std::optional<Model> m = loadModelFile(f.string(), error))
            registerModel(std::move(*m));
        else
            faults.push_back(error);
    }
    return faults;
}

// ---------------------------------------------------------------------------------------------------
// Writing

namespace {

// Appends the items as raw bytes to buffer 0, which must exist already, and returns the new view's
// index. T has to be a plain type without padding, because its memory goes into the file as it is.
template <typename T>
int addView(tinygltf::Model& g, const std::vector<T>& items, int target) {
    // Zeros pad the buffer to a multiple of four first, as floats have to start on one. After 9
    // short indices (18 bytes) the next view starts at 20.
    std::vector<unsigned char>& b = g.buffers[0].data;
    while (b.size() % 4) b.push_back(0);
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = b.size();
    v.byteLength = items.size() * sizeof(T);
    v.target = target;
    const auto* p = reinterpret_cast<const unsigned char*>(items.data());
    b.insert(b.end(), p, p + v.byteLength);
    g.bufferViews.push_back(v);
    return static_cast<int>(g.bufferViews.size() - 1);
}

// Covers its view from the first byte, tightly packed, so `count` must be the number of items
// given to addView.
int addAccessor(tinygltf::Model& g, int view, int type, int component, std::size_t count) {
    tinygltf::Accessor a;
    a.bufferView = view;
    a.type = type;
    a.componentType = component;
    a.count = count;
    g.accessors.push_back(a);
    return static_cast<int>(g.accessors.size() - 1);
}

// -1 means not written yet; saveModelFile tests `position` for this before it adds a shape.
struct ShapeGeometry {
    int position = -1, normal = -1, indices = -1;
};

ShapeGeometry addShape(tinygltf::Model& g, Shape s) {
    const gl::MeshData mesh = gl::buildMesh(s, gl::Detail::Near);
    std::vector<glm::vec3> pos, nrm;
    // Starts inside out, so the first vertex sets both corners.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const gl::MeshVertex& v : mesh.vertices) {
        pos.push_back(v.position);
        nrm.push_back(glm::normalize(v.normal));
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    ShapeGeometry out;
    out.position = addAccessor(g, addView(g, pos, TINYGLTF_TARGET_ARRAY_BUFFER), TINYGLTF_TYPE_VEC3,
                               TINYGLTF_COMPONENT_TYPE_FLOAT, pos.size());
    // glTF requires these bounds for positions. They have to be set before the next accessor is
    // added, while back() is still the one for positions.
    g.accessors.back().minValues = {lo.x, lo.y, lo.z};
    g.accessors.back().maxValues = {hi.x, hi.y, hi.z};
    out.normal = addAccessor(g, addView(g, nrm, TINYGLTF_TARGET_ARRAY_BUFFER), TINYGLTF_TYPE_VEC3,
                             TINYGLTF_COMPONENT_TYPE_FLOAT, nrm.size());
    // The component type must match the element type of `mesh.indices`, as addView copies bytes
    // and converts nothing.
    out.indices = addAccessor(g, addView(g, mesh.indices, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER), TINYGLTF_TYPE_SCALAR,
                              TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, mesh.indices.size());
    return out;
}

// The offset from `from` (summed in doubles, as the reader does) that lands on `to` exactly: the
// shortest decimal when that does, else the exact difference.
glm::dvec3 offsetFrom(glm::dvec3 from, glm::vec3 to) {
    glm::dvec3 out;
    for (int k = 0; k < 3; ++k) {
        // From 0.1 to 0.3f: the double difference is 0.19999999999999998, which as a float has the
        // shortest decimal 0.2. Since 0.1 + 0.2 rounds to 0.3f, the next line keeps 0.2.
        const double d = shortest(static_cast<float>(shortest(to[k]) - from[k]));
        out[k] = static_cast<float>(from[k] + d) == to[k] ? d : static_cast<double>(to[k]) - from[k];
    }
    return out;
}

// Only a label: the reader takes the colour from the material's numbers. Close colours can share a
// name, since 0.5 becomes 127.5 and rounds to 128, hex 80, as does 0.502. Values outside 0 to 1
// are clamped here.
std::string colourName(glm::vec4 c) {
    char buf[16];
    const auto b = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    if (c.a < 1.0f)
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", b(c.r), b(c.g), b(c.b), b(c.a));
    else
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", b(c.r), b(c.g), b(c.b));
    return buf;
}

}  // namespace

// Writes the joints first and the parts after them, sharing geometry, materials and meshes where
// they are equal. Each part's joint must be a real one, as it indexes the arrays below. Faults in
// the model are found before anything goes to disk.
bool saveModelFile(const Model& model, const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    tinygltf::Model g;
    g.asset.version = "2.0";
    g.asset.generator = "whiskers model_export";
    g.buffers.emplace_back();
    // "cat.gltf" gets "cat.bin" beside it: a bare name, as plainName asks for when the file is
    // read.
    g.buffers[0].uri = fs::path(path).stem().string() + ".bin";

    // The joints a file needs: those with parts, or set apart from the default, and their parents.
    std::array<bool, kJointCount> used{};
    used[0] = true;
    for (const ModelPart& p : model.parts) used[static_cast<std::size_t>(p.joint)] = true;
    for (std::size_t i = 1; i < kJointCount; ++i) {
        const ModelJoint& j = model.joints[i];
        if (j.parent != Joint::Root || j.pivot != glm::vec3(0.0f)) used[i] = true;
        // The same rule that the reader enforces on the tree, tested here so that a file it would
        // refuse is not written.
        if (static_cast<std::size_t>(j.parent) >= i && used[i]) {
            error = path + ": joint " + std::string(jointName(static_cast<Joint>(i))) + " hangs from a later joint";
            return false;
        }
    }
    // Runs from the last joint to the first so that one pass carries the mark up a whole chain. It
    // keeps, for instance, a Body with no parts and a zero pivot when Head hangs from it.
    for (std::size_t i = kJointCount; i-- > 1;)
        if (used[i]) used[static_cast<std::size_t>(model.joints[i].parent)] = true;
    // Each joint's pivot as the reader will sum it from the offsets down the tree.
    std::array<glm::dvec3, kJointCount> pivot{};
    std::array<int, kJointCount> jointNode{};
    jointNode.fill(-1);
    // Parents have lower indices, so a parent's pivot and node number are ready when its child
    // needs them. Root comes first and becomes node 0.
    for (std::size_t i = 0; i < kJointCount; ++i) {
        if (!used[i]) continue;
        tinygltf::Node n;
        n.name = jointName(static_cast<Joint>(i));
        const glm::dvec3 from = i == 0 ? glm::dvec3(0.0) : pivot[static_cast<std::size_t>(model.joints[i].parent)];
        const glm::dvec3 rel = offsetFrom(from, model.joints[i].pivot);
        // Keeps the sum the reader will get, not the model's own float, so that rounding doesn't
        // build up along a chain such as the tail.
        pivot[i] = from + rel;
        if (rel != glm::dvec3(0.0)) n.translation = {rel.x, rel.y, rel.z};
        // Only settings that differ from these values are written; for the others the reader
        // leaves the Model as it was created.
        if (i == 0) {
            tinygltf::Value::Object x;
            if (!model.rig.empty()) x["rig"] = tinygltf::Value(model.rig);
            if (model.shadowRadius != 0.0f) x["shadowRadius"] = tinygltf::Value(shortest(model.shadowRadius));
            if (model.designScale != glm::vec3(1.0f))
                x["designScale"] = tinygltf::Value(tinygltf::Value::Array{
                    tinygltf::Value(shortest(model.designScale.x)), tinygltf::Value(shortest(model.designScale.y)),
                    tinygltf::Value(shortest(model.designScale.z))});
            if (model.attachTo != Joint::Count) x["attachTo"] = tinygltf::Value(std::string(jointName(model.attachTo)));
            if (!x.empty()) n.extras = tinygltf::Value(std::move(x));
        } else {
            // The index is that of the node about to be added, so nothing may be added to `nodes`
            // between here and the push_back below.
            g.nodes[static_cast<std::size_t>(jointNode[static_cast<std::size_t>(model.joints[i].parent)])]
                .children.push_back(static_cast<int>(g.nodes.size()));
        }
        jointNode[i] = static_cast<int>(g.nodes.size());
        g.nodes.push_back(n);
    }

    std::array<ShapeGeometry, kShapeCount> geometry{};
    // Keyed by the exact colour and tint, so two colours that merely share a label still get a
    // material each.
    std::map<std::tuple<float, float, float, float, float>, int> materials;
    // A glTF mesh names its material, so a red box and a blue box are two meshes, though both
    // point at the same vertices.
    std::map<std::pair<int, int>, int> meshes;
    std::map<std::string, int> names;
    // Nodes are added in the order of the parts, which the reader keeps and which is the drawing
    // order.
    for (std::size_t k = 0; k < model.parts.size(); ++k) {
        const ModelPart& p = model.parts[k];
        const auto s = static_cast<std::size_t>(p.mesh);
        if (s >= kShapeCount) {
            error = path + ": part " + std::to_string(k) + " has no unit shape";
            return false;
        }
        if (geometry[s].position < 0) geometry[s] = addShape(g, p.mesh);
        // A tinted part's own colour is dropped, just as the reader sets it to white, so parts
        // with equal tints share a material.
        const glm::vec4 c = p.tint > 0.0f ? glm::vec4(1.0f) : p.color;
        const auto key = std::make_tuple(c.r, c.g, c.b, c.a, p.tint);
        auto mat = materials.find(key);
        if (mat == materials.end()) {
            tinygltf::Material m;
            char tint[32];
            std::snprintf(tint, sizeof tint, "tint %g", shortest(p.tint));
            std::string name = p.tint > 0.0f ? std::string(tint) : colourName(c);
            // The count before the increment tells whether the name is taken: the first "#808080"
            // stays as it is, the second becomes "#808080 2".
            if (const int dup = names[name]++; dup > 0) name += " " + std::to_string(dup + 1);
            m.name = name;
            m.pbrMetallicRoughness.baseColorFactor = {shortest(c.r), shortest(c.g), shortest(c.b), shortest(c.a)};
            // Set because glTF's default is 1, which would show the colour as bare metal in other
            // viewers.
            m.pbrMetallicRoughness.metallicFactor = 0.0;
            m.pbrMetallicRoughness.roughnessFactor = 1.0;
            // Without this glTF's default mode, opaque, applies and viewers ignore the alpha.
            if (c.a < 1.0f) m.alphaMode = "BLEND";
            if (p.tint > 0.0f) m.extras = tinygltf::Value(tinygltf::Value::Object{{"tint", tinygltf::Value(shortest(p.tint))}});
            g.materials.push_back(m);
            mat = materials.emplace(key, static_cast<int>(g.materials.size() - 1)).first;
        }
        auto mesh = meshes.find({static_cast<int>(s), mat->second});
        if (mesh == meshes.end()) {
            tinygltf::Mesh m;
            m.name = shapeName(p.mesh);
            tinygltf::Primitive prim;
            prim.attributes = {{"POSITION", geometry[s].position}, {"NORMAL", geometry[s].normal}};
            prim.indices = geometry[s].indices;
            prim.material = mat->second;
            prim.mode = TINYGLTF_MODE_TRIANGLES;
            m.primitives.push_back(prim);
            g.meshes.push_back(m);
            mesh = meshes.emplace(std::make_pair(static_cast<int>(s), mat->second), static_cast<int>(g.meshes.size() - 1))
                       .first;
        }
        tinygltf::Node n;
        // The number keeps the names apart. The reader tells a part by its mesh, so the joint's
        // name in it can't be mistaken for a joint.
        n.name = std::string(jointName(p.joint)) + " " + std::string(shapeName(p.mesh)) + " " + std::to_string(k);
        n.mesh = mesh->second;
        // Turns the model-space place into one relative to the joint: a part at y 1.1 on a pivot
        // at y 0.8 is stored with 0.3. Subtracting is enough because joints carry no turn or
        // scale.
        const glm::dvec3 at = offsetFrom(pivot[static_cast<std::size_t>(p.joint)], glm::vec3(p.local[3]));
        n.matrix.resize(16);
        // Column 3 holds the translation, so elements 12 to 14 come from `at`; the rest are the
        // part's own numbers in short form.
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row)
                n.matrix[static_cast<std::size_t>(c * 4 + row)] = c == 3 && row < 3 ? at[row] : shortest(p.local[c][row]);
        g.nodes[static_cast<std::size_t>(jointNode[static_cast<std::size_t>(p.joint)])].children.push_back(
            static_cast<int>(g.nodes.size()));
        g.nodes.push_back(n);
    }
    tinygltf::Scene scene;
    scene.name = model.name;
    // Node 0 is Root, which is always written and always first.
    scene.nodes = {0};
    g.scenes.push_back(scene);
    g.defaultScene = 0;

    tinygltf::TinyGLTF writer;
    // The flags keep the buffer in its own .bin file and write indented text instead of the binary
    // form.
    if (!writer.WriteGltfSceneToFile(&g, path, false, false, true, false)) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace wh
