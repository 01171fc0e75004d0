# A round trip through Blender, headless: import a model, paint its body part blue and make its head
# part larger, export it as the game reads it (docs/art.md). Run:
#   blender -b --factory-startup --python tools/blender_roundtrip.py -- assets/models/cat.ginger.gltf OUT/cat.ginger.gltf
import bpy, sys
import numpy
# Debian's Blender 3.4 importer still spells numpy's old alias, which numpy 1.24 dropped.
if not hasattr(numpy, "bool"):
    numpy.bool = bool
src, out = sys.argv[sys.argv.index("--") + 1:]
bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_scene.gltf(filepath=src)
names = sorted(o.name for o in bpy.data.objects)
print("objects:", len(names), names[:12])
# The biggest mesh part under Body is the body; the biggest under Head the head.
def parts_under(joint):
    j = bpy.data.objects.get(joint)
    return [c for c in (j.children if j else []) if c.type == "MESH"]
body = max(parts_under("Body"), key=lambda o: o.scale.x * o.scale.y * o.scale.z)
head = max(parts_under("Head"), key=lambda o: o.scale.x * o.scale.y * o.scale.z)
print("body part:", body.name, "head part:", head.name)
mat = body.active_material.copy()
mat.name = "RoundTripBlue"
bsdf = mat.node_tree.nodes.get("Principled BSDF")
bsdf.inputs["Base Color"].default_value = (0.15, 0.35, 0.95, 1.0)
body.active_material = mat
head.scale = head.scale * 1.35
bpy.ops.export_scene.gltf(filepath=out, export_format="GLTF_SEPARATE", export_extras=True, export_yup=True,
                          export_animations=False, export_apply=False)
print("exported", out)
