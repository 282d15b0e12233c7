"""Random drawings as CAD programs hold them, for the rewriter's yardstick (corpus_check.py): for
every DXF version ezdxf writes, one drawing of random entities of every kind the version has, in a
local survey system, as text DXF and as binary DXF.

    random_drawings.py FOLDER [--seed N]

Writes FOLDER/random_R12.dxf, FOLDER/random_R12_bin.dxf, ... random_R2018_bin.dxf (one seed, the
same files) and a line for each with what it holds and what the library could not make. Run it
with Debian's python3 (/usr/bin/python3), which has python3-ezdxf; exit status 77 without it."""

import argparse
import collections
import math
import os
import random
import sys

try:
    import ezdxf
    import ezdxf.bbox
    import ezdxf.zoom
    from ezdxf.math import OCS, Vec2, Vec3
    from ezdxf.render.mleader import ConnectionSide
except ImportError:
    print("python3-ezdxf is not installed (run with /usr/bin/python3): nothing written")
    sys.exit(77)

VERSIONS = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]
PLAIN, MIRRORED, TILTED = (0, 0, 1), (0, 0, -1), (0.6, 0, 0.8)


class Survey:
    """Random places of a survey in a local system (hundreds to a few thousand metres, heights 50
    to 200) and the drawing they go into."""

    def __init__(self, doc, rng):
        self.doc, self.msp, self.rng = doc, doc.modelspace(), rng
        self.cx, self.cy = rng.uniform(500, 3000), rng.uniform(500, 3000)

    def xy(self, spread=300.0):
        return Vec3(self.cx + self.rng.uniform(-spread, spread), self.cy + self.rng.uniform(-spread, spread))

    def xyz(self, spread=300.0):
        return self.xy(spread).replace(z=round(self.rng.uniform(50, 200), 3))

    def angle(self):
        return self.rng.uniform(0, 360)

    def own(self, extrusion):
        """A place near the survey in the axes of a plane of the given extrusion."""
        return OCS(extrusion).from_wcs(self.xyz())

    def ring(self, n, extrusion=PLAIN, r=20.0):
        """n points around a place, in the axes of a plane of the given extrusion, at one elevation."""
        o = self.own(extrusion)
        return [o + (r * math.cos(a) * self.rng.uniform(0.6, 1), r * math.sin(a) * self.rng.uniform(0.6, 1), 0)
                for a in (2 * math.pi * i / n for i in range(n))]

    def bulged(self, ring):
        return [(p.x, p.y, self.rng.uniform(0, 0.5), self.rng.uniform(0, 0.5), self.rng.choice([0, 0.4, -0.7]))
                for p in ring]


def plain_entities(s):
    msp, rng = s.msp, s.rng
    for _ in range(3):
        msp.add_line(s.xyz(), s.xyz())
        msp.add_point(s.xyz(), dxfattribs={"angle": s.angle()} if rng.random() < 0.5 else None)
    for e in (PLAIN, MIRRORED, TILTED):
        a = {"extrusion": e}
        msp.add_circle(s.own(e), rng.uniform(1, 30), dxfattribs=a)
        msp.add_arc(s.own(e), rng.uniform(1, 30), s.angle(), s.angle(), dxfattribs=a)
        msp.add_arc(s.own(e), rng.uniform(1, 30), 0, 360, dxfattribs=a)
        msp.add_text("Σ12", dxfattribs={"insert": s.own(e), "height": 1.8, **a})
        msp.add_text("Κ-7", dxfattribs={"insert": s.own(e), "height": 2.5, "rotation": s.angle(), **a})
        aligned = msp.add_text("ΟΙΚΟΠΕΔΟ", dxfattribs={"height": 3, "rotation": s.angle(), **a})
        aligned.dxf.halign, aligned.dxf.valign = rng.choice([(1, 2), (2, 0), (4, 0), (0, 3)])
        aligned.dxf.align_point = s.own(e)
        aligned.dxf.insert = aligned.dxf.align_point - (rng.uniform(5, 15), 1.5, 0)
        msp.add_solid(s.ring(4 if e != TILTED else 3, e, 5), dxfattribs=a)
        ring = s.ring(5, e)
        msp.add_polyline2d(s.bulged(ring), format="xyseb", close=e == PLAIN,
                           dxfattribs={"elevation": (0, 0, ring[0].z), **a})
    msp.add_trace(s.ring(4, r=5))
    msp.add_3dface([p + (0, 0, rng.uniform(-2, 2)) for p in s.ring(4, r=10)])
    msp.add_polyline3d([s.xyz(50) for _ in range(5)])
    face, ring = msp.add_polyface(), s.ring(4, r=10)
    face.append_face(ring[:3])
    face.append_face(ring[1:] + [ring[0] + (0, 0, 5)])
    mesh, c = msp.add_polymesh((3, 3)), s.xyz()
    for m in range(3):
        for n in range(3):
            mesh.set_mesh_vertex((m, n), c + (5 * m, 5 * n, rng.uniform(-2, 2)))


def blocks(s):
    block = s.doc.blocks.new("ΣΤΑΣΗ")
    block.add_circle((0, 0), 0.5)
    block.add_line((-1, 0), (1, 0))
    block.add_attdef("ΑΡ", (0.8, 0.3), dxfattribs={"height": 0.5, "rotation": 10})
    block.add_attdef("Η", (0.8, -0.6), dxfattribs={"height": 0.4})
    for e, xs, ys in ((PLAIN, 1, 1), (PLAIN, 2.5, 2.5), (MIRRORED, 1.5, 1.5), (PLAIN, -1, 1), (TILTED, 1, 1)):
        ref = s.msp.add_blockref(block.name, s.own(e), dxfattribs={"xscale": xs, "yscale": ys,
                                                                   "rotation": s.angle(), "extrusion": e})
        ref.add_auto_attribs({"ΑΡ": f"Σ{s.rng.randrange(100)}", "Η": f"{s.xyz().z:.3f}"})
    s.msp.add_blockref(block.name, s.xyz(), dxfattribs={"rotation": s.angle(), "column_count": 3,
                                                        "row_count": 2, "column_spacing": 5, "row_spacing": 4})


DIMENSIONS = {  # what each kind is made of: a point a, one b near it, a centre c
    "linear": lambda m, a, b, c, s: m.add_linear_dim(base=(a + b) / 2 + (5, 8), p1=a, p2=b, angle=s.angle()),
    "aligned": lambda m, a, b, c, s: m.add_aligned_dim(p1=a, p2=b, distance=6),
    "radius": lambda m, a, b, c, s: m.add_radius_dim(center=c, radius=12, angle=s.angle()),
    "diameter": lambda m, a, b, c, s: m.add_diameter_dim(center=c, radius=12, angle=s.angle()),
    "angular": lambda m, a, b, c, s: m.add_angular_dim_3p(base=c + (10, 12), center=c, p1=a, p2=b),
    "ordinate x": lambda m, a, b, c, s: m.add_ordinate_x_dim(feature_location=a, offset=(0, 8), origin=c),
    "ordinate y": lambda m, a, b, c, s: m.add_ordinate_y_dim(feature_location=a, offset=(8, 0), origin=c),
    "arc": lambda m, a, b, c, s: m.add_arc_dim_3p(base=c + (18, 18), center=c, p1=c + (15, 0), p2=c + (0, 15)),
}


def dimension(kind):
    def make(s):
        a, c = s.xy(), s.xy()
        DIMENSIONS[kind](s.msp, a, a + (s.rng.uniform(10, 60), s.rng.uniform(-60, 60)), c, s).render()
    return make


def mtexts(s):
    s.msp.add_mtext("Σημείο\\Pστάσης", dxfattribs={"insert": s.xyz(), "char_height": 2, "rotation": s.angle()})
    s.msp.add_mtext("ΑΓΡΟΤΕΜΑΧΙΟ 1043", dxfattribs={"insert": s.xyz(), "char_height": 3, "width": 40,
                                                  "text_direction": Vec3.from_deg_angle(s.angle())})
    s.msp.add_mtext("κάτοπτρο", dxfattribs={"insert": s.xyz(), "extrusion": MIRRORED, "char_height": 2})


def lwpolylines(s):
    for e in (PLAIN, MIRRORED, TILTED):
        ring = s.ring(6 if e == PLAIN else 3, e)
        s.msp.add_lwpolyline(s.bulged(ring), close=e == PLAIN, dxfattribs={"elevation": ring[0].z, "extrusion": e})


def curves(s):
    s.msp.add_ellipse(s.xyz(), major_axis=Vec3.from_deg_angle(s.angle(), 25), ratio=0.4)
    s.msp.add_ellipse(s.xyz(), major_axis=(0, 12, 0), ratio=0.6, start_param=0.5, end_param=4,
                      dxfattribs={"extrusion": TILTED})
    s.msp.add_ellipse(s.xyz(), major_axis=(-8, 6, 0), ratio=0.3, start_param=2, end_param=1)
    s.msp.add_spline(fit_points=[s.xyz(40) for _ in range(5)])
    s.msp.add_open_spline([s.xyz(40) for _ in range(6)], degree=3)


def hatches(s):
    ring = s.ring(5, r=15)
    h = s.msp.add_hatch(color=3, dxfattribs={"elevation": (0, 0, ring[0].z)})
    h.paths.add_polyline_path([(p.x, p.y, s.rng.choice([0, 0.5])) for p in ring], is_closed=True)
    h.set_pattern_fill("ANSI31", scale=s.rng.uniform(0.2, 2), angle=s.angle())
    h.set_seed_points([tuple(ring[0])[:2]])
    e = s.rng.choice([PLAIN, MIRRORED])
    o = s.own(e)
    x, y = o.x, o.y
    g = s.msp.add_hatch(dxfattribs={"extrusion": e, "elevation": (0, 0, o.z)})
    edges = g.paths.add_edge_path()
    edges.add_line((x, y), (x + 20, y))
    edges.add_arc((x + 20, y + 5), 5, -90, 90)
    edges.add_line((x + 20, y + 10), (x, y + 10))
    edges.add_arc((x, y + 5), 5, 90, 270, ccw=False)
    g.paths.add_edge_path().add_arc((x + 5, y + 5), 2, 0, 360)
    g.paths.add_edge_path().add_ellipse((x + 14, y + 5), major_axis=(3, 1), ratio=0.5)
    edges = g.paths.add_edge_path()
    edges.add_spline(control_points=[(x + 30, y), (x + 33, y + 8), (x + 37, y + 8), (x + 40, y)],
                     knot_values=[0, 0, 0, 0, 1, 1, 1, 1])
    edges.add_line((x + 40, y), (x + 30, y))


def gradient(s):
    ring = s.ring(4, r=6)
    h = s.msp.add_hatch(dxfattribs={"elevation": (0, 0, ring[0].z)})
    h.paths.add_polyline_path([p.vec2 for p in ring], is_closed=True)
    h.set_gradient((200, 0, 0), (0, 0, 200), rotation=s.angle())


def lines_in_space(s):
    z = s.xyz().z
    s.msp.add_leader([s.xy().replace(z=z) for _ in range(3)])
    s.msp.add_xline(s.xyz(), Vec3.from_deg_angle(s.angle()))
    s.msp.add_ray(s.xyz(), (0.3, 0.4, 0.2))
    s.msp.add_mline([s.xyz() for _ in range(4)], dxfattribs={"scale_factor": 2})


def images(s):
    image = s.doc.add_image_def(filename="ορθοφωτο.png", size_in_pixel=(640, 480))
    s.msp.add_image(image, s.xyz(), size_in_units=(64, 48), rotation=s.angle())
    s.msp.add_wipeout(s.ring(4, r=8))


def multileaders(s):
    text, c = s.msp.add_multileader_mtext("Standard"), s.xy()
    text.set_content("ΚΟΡΥΦΗ 17", char_height=2)
    text.add_leader_line(ConnectionSide.left, [Vec2(c - (15, 10))])
    text.build(insert=Vec2(c), rotation=s.angle())
    block, c = s.msp.add_multileader_block("Standard"), s.xy()
    block.set_content(name="ΣΤΑΣΗ", scale=2)
    block.add_leader_line(ConnectionSide.right, [Vec2(c + (20, 8)), Vec2(c + (30, -4))])
    block.build(insert=Vec2(c))


def mesh(s):
    c = s.xyz()
    with s.msp.add_mesh().edit_data() as data:
        data.vertices = [c, c + (10, 0, 1), c + (10, 10, 2), c + (0, 10, 0)]
        data.faces = [(0, 1, 2, 3)]


def tolerance(s):
    s.msp.new_entity("TOLERANCE", {"dimstyle": "Standard", "insert": s.xyz(), "content": "{\\Fgdt;j}%%v0.05",
                                   "x_axis_vector": Vec3.from_deg_angle(s.angle())})


# What a drawing holds, in order: a name, the first version that has it, how to make it.
FEATURES = ([("points, lines, arcs, texts, solids, polylines", "AC1009", plain_entities),
             ("blocks with attributes", "AC1009", blocks)]
            + [(f"{kind} dimension", "AC1015" if kind == "arc" else "AC1009", dimension(kind))
               for kind in ("linear", "aligned", "radius", "diameter", "angular", "ordinate x", "ordinate y", "arc")]
            + [("multi-line texts", "AC1015", mtexts),
               ("columns", "AC1015", lambda s: s.msp.add_mtext_static_columns(
                   ["Α στήλη", "Β στήλη"], width=20, gutter_width=2, height=30,
                   dxfattribs={"insert": s.xyz(), "char_height": 1.5, "rotation": s.angle()})),
               ("flowing columns", "AC1015", lambda s: s.msp.add_mtext_dynamic_auto_height_columns(
                   "λέξεις " * 30, width=15, gutter_width=1, height=10, count=3, dxfattribs={"insert": s.xyz()})),
               ("light polylines", "AC1015", lwpolylines), ("ellipses and splines", "AC1015", curves),
               ("hatches", "AC1015", hatches), ("gradient", "AC1018", gradient),
               ("leader, xline, ray, multi-line", "AC1015", lines_in_space), ("image, wipeout", "AC1015", images),
               ("multileaders", "AC1015", multileaders), ("mesh", "AC1015", mesh),
               ("tolerance", "AC1015", tolerance),
               ("helix", "AC1015", lambda s: s.msp.add_helix(5, 2, 3).translate(*s.xyz()))])


def drawing(version, seed):
    doc = ezdxf.new(version, setup=True)
    doc.encoding, doc.header["$DWGCODEPAGE"] = "cp1253", "ANSI_1253"  # a Greek drawing
    s, left_out = Survey(doc, random.Random(f"{seed}/{version}")), []
    for name, since, make in FEATURES:
        if doc.dxfversion >= since:
            try:
                make(s)
            except Exception as error:  # beyond this library for this version: the drawing goes without
                left_out.append(f"{name} ({type(error).__name__})")
    doc.appids.new("TAVRELO")
    some = [e for e in s.msp if e.dxftype() in ("LINE", "CIRCLE", "TEXT", "LWPOLYLINE", "INSERT", "MTEXT")]
    for e in s.rng.sample(some, 5):
        e.set_xdata("TAVRELO", [(1000, "ΤΟΠΟΓΡΑΦΙΚΟ"), (1010, s.xyz()), (1011, s.xyz()), (1012, (3.0, 4.0, 0.5)),
                                (1013, (0.6, 0.8, 0.0)), (1040, s.xyz().z), (1041, s.rng.uniform(1, 50)),
                                (1042, s.rng.uniform(0.5, 2))])
    doc.layout().add_line((10, 10), (200, 10))  # paper space
    doc.layout().add_text("ΤΟΠΟΓΡΑΦΙΚΟ ΔΙΑΓΡΑΜΜΑ", dxfattribs={"insert": (20, 20), "height": 5})
    box = ezdxf.bbox.extents(s.msp, fast=True)  # the extents, limits and view a CAD program keeps
    s.msp.dxf.extmin, s.msp.dxf.extmax = box.extmin, box.extmax
    s.msp.dxf.limmin, s.msp.dxf.limmax = box.extmin.vec2, box.extmax.vec2
    doc.header["$INSBASE"] = (s.cx, s.cy, 0)
    ezdxf.zoom.extents(s.msp)
    # The library registers the classes of the entity types in use in the order of a set, which
    # changes from run to run: registered here by name, so that one seed writes one file.
    for name in sorted(doc.entitydb.dxf_types_in_use()):
        doc.classes.add_class(name)
    return doc, left_out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder")
    parser.add_argument("--seed", type=int, default=1)
    a = parser.parse_args()
    os.makedirs(a.folder, exist_ok=True)
    ezdxf.options.write_fixed_meta_data_for_testing = True
    for version in VERSIONS:
        doc, left_out = drawing(version, a.seed)
        doc.saveas(os.path.join(a.folder, f"random_{version}.dxf"))
        doc.saveas(os.path.join(a.folder, f"random_{version}_bin.dxf"), fmt="bin")
        counts = collections.Counter(e.dxftype() for e in doc.modelspace())
        print(f"random_{version}: " + ", ".join(f"{t} {n}" for t, n in sorted(counts.items()))
              + ("; left out: " + ", ".join(left_out) if left_out else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
