"""The yardstick of the drawing rewriter: every drawing of a folder of real DXF drawings is carried
by `tavrelo-cli dxf` with random parameters, with and without scale, forward and inverse, and the
result is compared group by group with what an independent DXF library (ezdxf) makes of the same
mapping, and with hand formulas of this script where the library is wrong or cannot tell.

    corpus_check.py --cli TAVRELO_CLI [--drawings DIR] [--seeds N] [--work DIR] [--only NAME...]
                    [--verbose] [--jobs N]

--drawings defaults to ../shared/drawings beside the project; each seed makes four runs of every
drawing (scale on and off, forward and --inverse), the even seeds with target coordinates of a
national grid (~400 000 / 4 200 000), the odd ones with small shifts; a drawing refused for an
entity is carried again with --skip-unknown. --work keeps the runs' files there (else they go to
a temporary folder, removed at the end); --only takes file names or parts of them; --jobs is the
number of drawings checked at once (default: the processors).

A drawing is counted right only with evidence for every number that moves; a refusal counts only
when its reason is one the program is meant to refuse for (REFUSALS below) and holds for the
drawing. Exit status 0 when no drawing is carried wrong, refused for a reason not named or left
undecided; 1 otherwise; 2 on a usage error; 77 when the library is missing, or the folder of
drawings is not beside the project (and none is named).

Run it with Debian's python3 (/usr/bin/python3), which has python3-ezdxf."""

import argparse
import json
import logging
import math
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ProcessPoolExecutor

try:
    import ezdxf
    from ezdxf import recover
    from ezdxf.entities.dimension import Dimension
    from ezdxf.lldxf.tagger import binary_tags_loader
    from ezdxf.lldxf.tagwriter import TagCollector
    from ezdxf.math import OCS, Matrix44, Vec3, arc_angle_span_deg
    from ezdxf.proxygraphic import ProxyGraphic
except ImportError:
    print("python3-ezdxf is not installed (run with /usr/bin/python3): nothing checked")
    sys.exit(77)

logging.getLogger("ezdxf").setLevel(logging.CRITICAL)  # its warnings about the drawings it reads

K_PI = 3.1415927  # the save step's value of pi
TOLERANCE = 1e-6  # drawing units, degrees or radians: absolute, never relative at survey sizes
SHOWN = 3  # findings shown in a drawing's row

# ---------------------------------------------------------------------------------------------
# Refusals. Each row: what the row calls it, whether the program is meant to refuse for it, and
# the test: the entity type the message names (or None), the phrases it holds, and a check that
# the reason holds for the drawing (see refusal_holds). The first row that matches decides.
# A refusal that matches no row, or whose reason does not hold, is "refused, reason not named".

ACIS_TYPES = {"3DSOLID", "REGION", "BODY", "SURFACE", "EXTRUDEDSURFACE", "LOFTEDSURFACE",
              "REVOLVEDSURFACE", "SWEPTSURFACE", "PLANESURFACE", "NURBSURFACE"}

REFUSALS = [
    # name, sound, entity types (None: any or none), phrases (all must be in the message), check
    ("ACIS body", True, lambda t: t in ACIS_TYPES or t.endswith("SURFACE"), [], "entity"),
    ("REPEAT", True, lambda t: t in ("REPEAT", "ENDREP"), [], "entity"),
    ("OLE frame", True, lambda t: t in ("OLE2FRAME", "OLEFRAME"), [], "entity"),
    ("proxy entity", True, lambda t: t == "ACAD_PROXY_ENTITY", [], "entity"),
    ("tilted plane with scale", True, None, ["κεκλιμέν", "κλίμακα"], "tilted"),
    ("cut short", True, None, ["κομμένο"], "no-eof"),
    ("group code not a whole number", True, None, ["κωδικός ομάδας", "ακέραιος"], "bad-code"),
    ("number does not read", True, None, ["δεν είναι αριθμός"], "bad-number"),
    ("a point's x without its y", True, None, ["δεν ακολουθείται από την y"], "lone-x"),
    ("DWG", True, None, ["DWG"], "dwg"),
    # Named, but not reasons the program is meant to refuse for (any more):
    ("binary DXF", False, None, ["δυαδικό"], None),
    ("tilted plane", False, None, ["κεκλιμέν"], None),
    ("entity type not carried", False, None, ["δεν μεταφέρει"], None),
]
BROKEN = {"cut short", "group code not a whole number", "number does not read",
          "a point's x without its y", "DWG"}

# ---------------------------------------------------------------------------------------------
# Where ezdxf 0.18.1 is wrong or cannot tell, by entity type, part and group code ("*": every
# code of the part). There the hand formula decides and the report says why.

EZDXF_FAULTS = {
    ("MTEXT", "x:mtextcol", "*"): "ezdxf writes MTEXT's column extended data anew from a column model "
                                  "of its own (the linked columns of R2000 have none)",
    ("MTEXT", "x:mtextheight", "*"): "ezdxf writes MTEXT's defined height extended data anew from a "
                                     "column model of its own",
    ("MTEXT", "main", 50): "ezdxf turns MTEXT's rotation (50) into a direction (11) and drops 50",
    ("MTEXT", "main", 46): "ezdxf leaves MTEXT's defined height (46) as it was",
    ("MTEXT", "columns", "*"): "ezdxf does not read MTEXT's column groups in its own part (75 on)",
    ("ATTRIB", "emb", "*"): "ezdxf leaves ATTRIB's embedded multi-line text (101) as it was",
    ("ATTDEF", "emb", "*"): "ezdxf leaves ATTDEF's embedded multi-line text (101) as it was",
    ("POINT", "main", 50): "ezdxf leaves POINT's 50 (the x axis of its display) as it was",
    ("DIMENSION", "main", 12): "ezdxf carries a dimension's 12 as a position; it is the offset of the "
                               "block's clones, a vector",
    ("DIMENSION", "main", 42): "ezdxf leaves a dimension's measurement (42) as it was",
    ("DIMENSION", "main", 40): "ezdxf leaves a radial dimension's leader length (40) as it was",
    ("DIMENSION", "main", 51): "ezdxf turns a dimension's 51 the wrong way: it is the negative of the "
                               "angle of the horizontal direction",
    ("DIMENSION", "main", 53): "ezdxf turns a dimension's 53, which is measured from the dimension "
                               "line (0: its default orientation) and stays",
    ("ARC_DIMENSION", "*", 12): "ezdxf carries a dimension's 12 as a position; it is the offset of "
                                "the block's clones, a vector",
    ("ARC_DIMENSION", "*", 42): "ezdxf leaves a dimension's measurement (42) as it was",
    ("ARC_DIMENSION", "*", 40): "ezdxf leaves ARC_DIMENSION's arc angles (40, 41) as they were",
    ("ARC_DIMENSION", "*", 41): "ezdxf leaves ARC_DIMENSION's arc angles (40, 41) as they were",
    ("LARGE_RADIAL_DIMENSION", "*", 12): "ezdxf carries a dimension's 12 as a position; it is the "
                                         "offset of the block's clones, a vector",
    ("LARGE_RADIAL_DIMENSION", "*", 42): "ezdxf leaves a dimension's measurement (42) as it was",
    ("LARGE_RADIAL_DIMENSION", "*", 15): "ezdxf leaves LARGE_RADIAL_DIMENSION's jog point (15) where "
                                         "it was (it misspells the attribute's name)",
    ("HATCH", "pattern", "*"): "ezdxf leaves a hatch's pattern (52, 41, 53, 43-46, 49, 47) as it was",
    ("HATCH", "seeds", "*"): "ezdxf leaves a hatch's seed points where they were",
    ("HATCH", "gradient", "*"): "ezdxf leaves a hatch's gradient angle (460) as it was",
    ("MPOLYGON", "pattern", "*"): "ezdxf leaves a hatch's pattern (52, 41, 53, 43-46, 49, 47) as it was",
    ("MPOLYGON", "seeds", "*"): "ezdxf leaves a hatch's seed points where they were",
    ("MPOLYGON", "gradient", "*"): "ezdxf leaves a hatch's gradient angle (460) as it was",
    ("LEADER", "main", 212): "ezdxf leaves LEADER's offsets (212, 213) as they were",
    ("LEADER", "main", 213): "ezdxf leaves LEADER's offsets (212, 213) as they were",
    ("LEADER", "main", 40): "ezdxf leaves LEADER's annotation height and width (40, 41) as they were",
    ("LEADER", "main", 41): "ezdxf leaves LEADER's annotation height and width (40, 41) as they were",
    ("MLINE", "main", 40): "ezdxf leaves MLINE's scale (40) and parameters (41, 42) as they were under "
                           "a scale that z does not share",
    ("MLINE", "main", 41): "ezdxf leaves MLINE's scale (40) and parameters (41, 42) as they were under "
                           "a scale that z does not share",
    ("MLINE", "main", 42): "ezdxf leaves MLINE's scale (40) and parameters (41, 42) as they were under "
                           "a scale that z does not share",
    ("SPLINE", "main", 43): "ezdxf leaves SPLINE's tolerances (43, 44) as they were",
    ("SPLINE", "main", 44): "ezdxf leaves SPLINE's tolerances (43, 44) as they were",
    ("HELIX", "*", 43): "ezdxf leaves SPLINE's tolerances (43, 44) as they were",
    ("HELIX", "*", 44): "ezdxf leaves SPLINE's tolerances (43, 44) as they were",
    ("MULTILEADER", "main", 10): "ezdxf leaves MULTILEADER's block scale (10) and rotation (43) as "
                                 "they were when the leader has no block",
    ("MULTILEADER", "main", 43): "ezdxf leaves MULTILEADER's block scale (10) and rotation (43) as "
                                 "they were when the leader has no block",
    ("INSERT", "main", 44): "ezdxf leaves an INSERT's column and row spacing (44, 45) as they were",
    ("INSERT", "main", 45): "ezdxf leaves an INSERT's column and row spacing (44, 45) as they were",
}

# ---------------------------------------------------------------------------------------------
# Hand formulas: what each numeric group of an entity is, by the public DXF reference. Kinds:
#   pos   a world position (x, y by the mapping, z by the height shift)
#   opos  a position in the entity's own axes (its extrusion 210/220/230)
#   elevpt  an entity's own point (0, 0, elevation): x and y stay, z is an elevation
#   elev  an elevation in the entity's own axes
#   dir / odir  a direction in world / own axes: turned (only where it points counts)
#   ldir  the direction of a line in space: that of the carried vector (x and y scale, z does not,
#         so one that climbs points more or less steeply)
#   vec / ovec  a vector that carries a length: turned and scaled
#   len   a length, scale  a scale factor of a block: scaled
#   ang / angr  an angle in the entity's plane (degrees / radians): turned
#   nang  the negative of such an angle (degrees)
#   scale3  a block's scales in x, y and z (x and y scaled)
#   stay  a number that stays byte for byte
# A rule is (kind, y code, z code); a point's y and z follow its x.


def r(kind, y=None, z=None):
    return (kind, y, z)


def points(kind, *codes, z=True):
    return {c: r(kind, c + 10, c + 20 if z else None) for c in codes}


TEXT_RULES = {**points("opos", 10, 11), 40: r("len"), 41: r("stay"), 50: r("ang"), 51: r("stay")}
EMBEDDED_TEXT = {10: r("pos", 20, 30), 11: r("dir", 21, 31), 40: r("len"), 41: r("len"),
                 42: r("len"), 43: r("len"), 44: r("stay"), 45: r("stay"), 46: r("len"),
                 50: r("ang")}
DIMENSION_RULES = {10: r("pos", 20, 30), 11: r("opos", 21, 31), 12: r("ovec", 22, 32),
                   13: r("pos", 23, 33), 14: r("pos", 24, 34), 15: r("pos", 25, 35),
                   16: r("opos", 26, 36), 17: r("pos", 27, 37), 40: r("len"), 41: r("stay"),
                   42: r("measure"), 50: r("ang"), 51: r("nang"), 52: r("stay"), 53: r("stay")}
SPLINE_RULES = {**points("pos", 10, 11), **points("ldir", 12, 13), 40: r("stay"), 41: r("stay"),
                42: r("stay"), 43: r("len"), 44: r("len")}
HATCH_RULES = {
    "main": {10: r("elevpt", 20, 30)},
    "poly": {10: r("opos", 20), 42: r("stay")},
    "line": {10: r("opos", 20), 11: r("opos", 21)},
    "arc": {10: r("opos", 20), 40: r("len"), 50: r("arcang"), 51: r("arcang")},
    "ellipse": {10: r("opos", 20), 11: r("ovec", 21), 40: r("stay"), 50: r("stay"), 51: r("stay")},
    "spline": {10: r("opos", 20), 11: r("opos", 21), 12: r("odir", 22), 13: r("odir", 23),
               40: r("stay"), 42: r("stay")},
    "pattern": {52: r("ang"), 41: r("len"), 53: r("ang"), 43: r("opos", 44), 45: r("ovec", 46),
                49: r("len"), 47: r("len")},
    "seeds": {10: r("opos", 20)},
    "gradient": {460: r("angr"), 461: r("stay"), 462: r("stay"), 463: r("stay")},
}

HAND = {
    "LINE": {"main": points("pos", 10, 11)},
    "3DLINE": {"main": points("pos", 10, 11)},
    "POINT": {"main": {10: r("pos", 20, 30), 50: r("ang")}},
    "CIRCLE": {"main": {10: r("opos", 20, 30), 40: r("len")}},
    "ARC": {"main": {10: r("opos", 20, 30), 40: r("len"), 50: r("ang"), 51: r("ang")}},
    "ELLIPSE": {"main": {10: r("pos", 20, 30), 11: r("vec", 21, 31), 40: r("stay"), 41: r("stay"),
                         42: r("stay")}},
    "SPLINE": {"main": SPLINE_RULES},
    "XLINE": {"main": {10: r("pos", 20, 30), 11: r("ldir", 21, 31)}},
    "RAY": {"main": {10: r("pos", 20, 30), 11: r("ldir", 21, 31)}},
    "MTEXT": {
        "main": {10: r("pos", 20, 30), 11: r("dir", 21, 31), 40: r("len"), 41: r("len"),
                 42: r("len"), 43: r("len"), 44: r("stay"), 45: r("stay"), 46: r("len"),
                 50: r("ang"), 48: r("len"), 49: r("len")},
        "columns": {48: r("len"), 49: r("len"), 50: r("len")},
        "emb": {10: r("dir", 20, 30), 11: r("pos", 21, 31), 40: r("len"), 41: r("len"),
                42: r("len"), 43: r("len"), 44: r("len"), 45: r("len"), 46: r("len")},
    },
    "LEADER": {"main": {10: r("pos", 20, 30), 40: r("len"), 41: r("len"), 211: r("dir", 221, 231),
                        212: r("vec", 222, 232), 213: r("vec", 223, 233)}},
    "IMAGE": {"main": {10: r("pos", 20, 30), 11: r("vec", 21, 31), 12: r("vec", 22, 32),
                       13: r("stay", 23), 14: r("stay", 24)}},
    "WIPEOUT": {"main": {10: r("pos", 20, 30), 11: r("vec", 21, 31), 12: r("vec", 22, 32),
                         13: r("stay", 23), 14: r("stay", 24)}},
    "MLINE": {"main": {**points("pos", 10, 11), **points("dir", 12, 13), 40: r("len"),
                       41: r("len"), 42: r("len")}},
    "3DFACE": {"main": points("pos", 10, 11, 12, 13)},
    "SOLID": {"main": points("opos", 10, 11, 12, 13)},
    "TRACE": {"main": points("opos", 10, 11, 12, 13)},
    "LWPOLYLINE": {"main": {10: r("opos", 20), 38: r("elev"), 40: r("len"), 41: r("len"),
                            42: r("stay"), 43: r("len")}},
    "POLYLINE": {"main": {10: r("polypt", 20, 30), 40: r("len"), 41: r("len")}},
    "VERTEX": {"main": {10: r("vertex", 20, 30), 40: r("len"), 41: r("len"), 42: r("stay"),
                        50: r("ang")}},
    "TEXT": {"main": TEXT_RULES},
    "ATTRIB": {"main": TEXT_RULES, "emb": EMBEDDED_TEXT},
    "ATTDEF": {"main": TEXT_RULES, "emb": EMBEDDED_TEXT},
    "SHAPE": {"main": {10: r("opos", 20, 30), 40: r("len"), 41: r("stay"), 50: r("ang"),
                       51: r("stay")}},
    "INSERT": {"main": {10: r("opos", 20, 30), 41: r("scale"), 42: r("scale"), 43: r("stay"),
                        44: r("len"), 45: r("len"), 50: r("ang")}},
    "DIMENSION": {"main": DIMENSION_RULES},
    "ARC_DIMENSION": {"*": {**DIMENSION_RULES, 40: r("angr"), 41: r("angr"),
                            16: r("pos", 26, 36), 17: r("pos", 27, 37)}},
    "LARGE_RADIAL_DIMENSION": {"*": {**DIMENSION_RULES, 40: r("stay")}},
    "HATCH": HATCH_RULES,
    "MPOLYGON": HATCH_RULES,
    "MESH": {"main": {10: r("pos", 20, 30)}},
    "HELIX": {"*": {**SPLINE_RULES, 10: r("pos", 20, 30), 11: r("pos", 21, 31)},
              "AcDbHelix": {10: r("pos", 20, 30), 11: r("pos", 21, 31), 12: r("dir", 22, 32),
                            40: r("len"), 41: r("stay"), 42: r("stay")}},
    "TOLERANCE": {"main": {10: r("pos", 20, 30), 11: r("dir", 21, 31)}},
    "LIGHT": {"main": {10: r("pos", 20, 30), 11: r("pos", 21, 31), 40: r("stay"), 50: r("stay"),
                       51: r("stay")}},
    "ACAD_TABLE": {"AcDbBlockReference": {10: r("opos", 20, 30), 41: r("scale"), 42: r("scale"),
                                          43: r("stay"), 50: r("ang")},
                   "AcDbTable": {11: r("dir", 21, 31), 140: r("len"), 141: r("len"),
                                 142: r("len"), 144: r("scale"), 145: r("stay")}},
}
MULTILEADER_RULES = {
    # the entity's own part: the block's scale, dogleg length, arrow head size, block rotation and
    # the overall scale, which the context data repeats
    "main": {10: r("scale3", 20, 30), 41: r("len"), 42: r("len"), 43: r("angr"), 45: r("scale")},
    # CONTEXT_DATA{: overall scale, base point, text height, arrow head size, landing gap, the
    # plane; its text (extrusion, position, direction, rotation, width, height, line spacing,
    # background scale, columns) and its block (extrusion, position, scale, rotation)
    "ctx": {40: r("scale"), 10: r("pos", 20, 30), 41: r("len"), 140: r("len"), 145: r("len"),
            110: r("pos", 120, 130), 111: r("dir", 121, 131), 112: r("dir", 122, 132),
            11: r("dir", 21, 31), 12: r("pos", 22, 32), 13: r("dir", 23, 33), 42: r("angr"),
            43: r("len"), 44: r("len"), 45: r("stay"), 141: r("stay"), 142: r("len"), 143: r("len"),
            144: r("len"), 14: r("dir", 24, 34), 15: r("pos", 25, 35), 16: r("scale3", 26, 36),
            46: r("angr")},
    # LEADER{: its last point, dogleg direction, breaks and dogleg length; LEADER_LINE{: vertices
    # and breaks
    "leader": {10: r("pos", 20, 30), 11: r("dir", 21, 31), 12: r("pos", 22, 32), 13: r("pos", 23, 33),
               40: r("len")},
    "line": {10: r("pos", 20, 30), 11: r("pos", 21, 31), 12: r("pos", 22, 32)},
}
HAND["MULTILEADER"] = HAND["MLEADER"] = MULTILEADER_RULES
for underlay in ("PDFUNDERLAY", "DWFUNDERLAY", "DGNUNDERLAY"):
    HAND[underlay] = {"main": {10: r("pos", 20, 30), 41: r("scale"), 42: r("scale"),
                               43: r("stay"), 50: r("ang"), 11: r("stay", 21)}}

# Every entity, every part: its extrusion, thickness and extended data.
COMMON = {210: r("dir", 220, 230), 39: r("stay"), 48: r("stay")}  # 48: line type scale
XDATA = {1010: r("stay", 1020, 1030), 1011: r("pos", 1021, 1031), 1012: r("vec", 1022, 1032),
         1013: r("dir", 1023, 1033), 1040: r("stay"), 1041: r("len"), 1042: r("scale")}
XDATA_LENGTHS = {**XDATA, 1040: r("len")}  # MTEXT's columns and defined height

# Entities whose parts are their subclasses (codes mean different things in each).
SUBCLASS_PARTS = {"ARC_DIMENSION", "LARGE_RADIAL_DIMENSION", "HELIX", "ACAD_TABLE"}

# Groups an entity may leave out whose implied value the mapping changes: the carried entity must
# state them. (type, part, code, value it stands for, kind)
DEFAULTS = [
    ("TEXT", "main", 50, 0.0, "ang"), ("ATTRIB", "main", 50, 0.0, "ang"),
    ("ATTDEF", "main", 50, 0.0, "ang"), ("SHAPE", "main", 50, 0.0, "ang"),
    ("INSERT", "main", 41, 1.0, "scale"), ("INSERT", "main", 42, 1.0, "scale"),
    ("INSERT", "main", 50, 0.0, "ang"),
    ("DIMENSION", "main", 50, 0.0, "ang"),  # rotated, horizontal and vertical dimensions only
    ("LWPOLYLINE", "main", 38, 0.0, "elev"),
]
# Groups the rewriter may add where the drawing left them out, by type ("*": any), with the value
# they stand for when absent.
ADDABLE = {
    ("*", 50): 0.0, ("INSERT", 41): 1.0, ("INSERT", 42): 1.0, ("MTEXT", 11): 1.0,
    ("MTEXT", 21): 0.0, ("MTEXT", 31): 0.0, ("TOLERANCE", 11): 1.0, ("TOLERANCE", 21): 0.0,
    ("TOLERANCE", 31): 0.0, ("DIMENSION", 51): 0.0, ("LWPOLYLINE", 38): 0.0, ("HATCH", 30): 0.0,
    ("POLYLINE", 10): 0.0, ("POLYLINE", 20): 0.0, ("POLYLINE", 30): 0.0,
    ("ACAD_TABLE", 41): 1.0, ("ACAD_TABLE", 42): 1.0,
    **{(u, c): 1.0 for u in ("PDFUNDERLAY", "DWFUNDERLAY", "DGNUNDERLAY") for c in (41, 42)},
}

DIM_TYPES = {"DIMENSION", "ARC_DIMENSION", "LARGE_RADIAL_DIMENSION"}
FOLLOWERS = {"VERTEX", "ATTRIB", "SEQEND"}
MOVING_HEADER = {"$EXTMIN", "$EXTMAX", "$LIMMIN", "$LIMMAX", "$INSBASE", "$UCSORG", "$UCSXDIR",
                 "$UCSYDIR"}


def geometric(code):
    return (10 <= code <= 39 or 50 <= code <= 58 or 110 <= code <= 139 or 210 <= code <= 239
            or 1010 <= code <= 1059)


def floating(code):
    """Codes whose values are real numbers, which may move where a rule or the library says so."""
    return geometric(code) or 40 <= code <= 49 or 140 <= code <= 149 or 460 <= code <= 469


# ---------------------------------------------------------------------------------------------
# The mapping


class Mapping:
    """The seven parameters, forward or inverse, as the save step reads them."""

    def __init__(self, numbers, inverse):
        self.numbers = numbers
        f, self.x1, self.y1, dh, k, self.x1n, self.y1n = numbers
        t = f * K_PI / 200
        self.c, self.s = math.cos(t), math.sin(t)
        self.inverse = inverse
        self.k0 = k
        self.k = 1 / k if inverse else k
        self.dz = dh if inverse else -dh
        self.psi = t if inverse else -t  # the turn in CAD terms, counter-clockwise
        self.cp, self.sp = math.cos(self.psi), math.sin(self.psi)
        self.psi_degrees = math.degrees(self.psi)

    def carry(self, x, y):
        if not self.inverse:
            dx, dy = x - self.x1, y - self.y1
            return (self.k0 * (dx * self.c + dy * self.s) + self.x1n,
                    self.k0 * (dy * self.c - dx * self.s) + self.y1n)
        dx, dy = x - self.x1n, y - self.y1n
        return self.x1 + (dx * self.c - dy * self.s) / self.k0, self.y1 + (dx * self.s + dy * self.c) / self.k0

    def turn(self, x, y):
        return x * self.cp - y * self.sp, x * self.sp + y * self.cp

    def point(self, p):
        x, y = self.carry(p[0], p[1])
        return Vec3(x, y, p[2] + self.dz)

    def direction(self, v):
        x, y = self.turn(v[0], v[1])
        return Vec3(x, y, v[2])

    def vector(self, v):
        x, y = self.turn(v[0], v[1])
        return Vec3(x * self.k, y * self.k, v[2])

    def matrix(self):
        f, x1, y1, dh, k, x1n, y1n = self.numbers
        t = f * K_PI / 200
        if not self.inverse:
            return (Matrix44.translate(-x1, -y1, 0) @ Matrix44.scale(k, k, 1) @ Matrix44.z_rotate(-t)
                    @ Matrix44.translate(x1n, y1n, -dh))
        return (Matrix44.translate(-x1n, -y1n, dh) @ Matrix44.z_rotate(t) @ Matrix44.scale(1 / k, 1 / k, 1)
                @ Matrix44.translate(x1, y1, 0))


class OwnScale(Mapping):
    """What a table's block takes: the table's scale in the block's own axes, nothing else (the
    table's insertion point and direction carry the rest)."""

    def __init__(self, mapping):
        super().__init__([0.0, 0.0, 0.0, 0.0, mapping.k, 0.0, 0.0], False)

    def matrix(self):
        return Matrix44.scale(self.k, self.k, 1)


def read_parameters(path):
    with open(path, "rb") as file:
        return [float(v) for v in file.read().decode("ascii").split()[:7]]


def write_parameters(path, numbers):
    f, x1, y1, dh, k, x1n, y1n = numbers
    text = "\r\n".join([f"{f:.4f}", f"{x1:.3f}", f"{y1:.3f}", f"{dh:.3f}",
                        "1" if k == 1 else f"{k:.9f}", f"{x1n:.3f}", f"{y1n:.3f}"]) + "\r\n"
    with open(path, "wb") as file:
        file.write(text.encode("ascii"))


# ---------------------------------------------------------------------------------------------
# The drawing as group-code/value pairs, every byte of them kept


class Group:
    __slots__ = ("code", "raw", "value", "line")

    def __init__(self, code, raw, value, line):
        self.code = code  # the group code
        self.raw = raw  # ASCII: the bytes of both lines with their line ends; binary: (code, value)
        self.value = value  # ASCII: the value line's bytes without its line end; binary: the value
        self.line = line  # the line of the code (ASCII), the group's place (binary)

    def text(self):
        v = self.value
        return v.strip().decode("cp1252", "replace") if isinstance(v, bytes) else str(v)

    def number(self):
        return float(self.value)

    def code_line(self):
        if isinstance(self.raw, tuple):
            return self.code
        return self.raw[:len(self.raw) - len(self.value) - len(self.eol())]

    def shown(self):
        v = self.value
        return "«" + (v.decode("cp1252", "replace") if isinstance(v, bytes) else str(v)) + "»"

    def eol(self):
        v = self.raw
        if isinstance(v, tuple):
            return b""
        return b"\r\n" if v.endswith(b"\r\n") else b"\n" if v.endswith(b"\n") else b""


class Drawing:
    """The groups of a drawing, what follows its EOF, and why reading stopped early."""

    def __init__(self, data):
        self.groups, self.tail, self.problem, self.ended = [], b"", None, False
        self.binary = data.startswith(b"AutoCAD Binary DXF")
        if self.binary:
            self._read_binary(data)
        else:
            self._read_ascii(data)

    def _read_ascii(self, data):
        lines = data.split(b"\n")
        last = lines.pop()
        lines = [line + b"\n" for line in lines]
        if last:
            lines.append(last)
        self.lines = lines
        i = 0
        while i < len(lines):
            code_line = lines[i]
            text = code_line.strip()
            if i == 0 and text.startswith(b"\xef\xbb\xbf"):
                text = text[3:]
            try:
                code = int(text)
            except ValueError:
                self.problem = ("bad-code", i + 1)
                return
            if i + 1 >= len(lines):
                self.problem = ("no-eof", i + 1)
                return
            value_line = lines[i + 1]
            self.groups.append(Group(code, code_line + value_line, value_line.rstrip(b"\r\n"), i + 1))
            i += 2
            if code == 0 and value_line.strip() == b"EOF":
                self.ended = True
                self.tail = b"".join(lines[i:])
                return
        self.problem = ("no-eof", len(lines))

    def _read_binary(self, data):
        self.lines = []
        try:
            for n, tag in enumerate(binary_tags_loader(data)):
                self.groups.append(Group(tag.code, (tag.code, tag.value), tag.value, n))
                if tag.code == 0 and tag.value == "EOF":
                    self.ended = True
                    return
        except Exception as error:  # the library's reader of binary DXF stops at a fault
            self.problem = ("binary", str(error))
            return
        self.problem = ("no-eof", len(self.groups))


class Record:
    """A 0 group and the groups up to the next one."""
    __slots__ = ("groups", "type", "section", "block", "kind", "parent", "handle", "paper")

    def __init__(self, groups):
        self.groups = groups
        self.type = groups[0].text() if groups and groups[0].code == 0 else ""
        self.section = self.block = self.parent = None
        self.kind = "keep"
        self.handle = ""
        self.paper = False
        for g in groups:
            if g.code >= 1000:
                break
            if g.code == 5 and not self.handle:
                self.handle = g.text().upper()
            elif g.code == 67:
                try:
                    self.paper = int(g.number()) == 1
                except ValueError:
                    pass

    def find(self, code):
        for g in self.groups:
            if g.code >= 1000:
                break
            if g.code == code:
                return g
        return None

    def line(self):
        return self.groups[0].line if self.groups else 0


def records_of(groups):
    records, start = [], 0
    for i in range(1, len(groups) + 1):
        if i == len(groups) or groups[i].code == 0:
            records.append(Record(groups[start:i]))
            start = i
    return records


def lay_out(records):
    """Sections, blocks and each record's parent; the blocks that model space's dimensions name
    (drawn in world axes: they take the mapping), those that model space's tables name (drawn in
    the table's own axes: they take its scale), and the names that other dimensions give."""
    section = table = block = None
    parent = None
    model_dims, other_dims, model_tables = {}, set(), {}
    for rec in records:
        t = rec.type
        if t == "SECTION":
            name = rec.find(2)
            section = name.text().upper() if name else ""
            rec.section = section
            rec.kind = "header" if section == "HEADER" else "keep"
            continue
        if t == "ENDSEC":
            section = None
            continue
        rec.section = section
        if section == "TABLES":
            if t == "TABLE":
                name = rec.find(2)
                table = name.text().upper() if name else ""
            elif t == "VPORT" and table == "VPORT" and rec.find(2) and rec.find(2).text().upper() == "*ACTIVE":
                rec.kind = "vport"
        elif section in ("BLOCKS", "ENTITIES"):
            if t == "BLOCK":
                name = rec.find(2)
                block = name.text().upper() if name else ""
                parent = None
                continue
            if t == "ENDBLK":
                block = parent = None
                continue
            rec.block = block if section == "BLOCKS" else None
            if t in FOLLOWERS:
                rec.parent = parent
                if t == "SEQEND":
                    parent = None
            else:
                parent = rec if t in ("POLYLINE", "INSERT") else None
            if t in DIM_TYPES and rec.find(2):
                name = rec.find(2).text().upper()
                if section == "ENTITIES" and not rec.paper:
                    model_dims.setdefault(name, []).append(rec)
                else:
                    other_dims.add(name)
            if t == "ACAD_TABLE" and rec.find(2) and section == "ENTITIES" and not rec.paper:
                model_tables.setdefault(rec.find(2).text().upper(), []).append(rec)
    return model_dims, other_dims, model_tables


def model_space(rec):
    """Whether an entity of the ENTITIES section is in model space (a follower as its parent)."""
    if rec.type in FOLLOWERS and rec.parent is not None:
        return not rec.parent.paper
    return not rec.paper


# ---------------------------------------------------------------------------------------------
# Parts of an entity: where one group code means different things


HATCH_PATHS = {"paths", "poly", "edges", "line", "arc", "ellipse", "spline"}
HATCH_EDGES = {"edges", "line", "arc", "ellipse", "spline"}
EDGE_NAMES = {1: "line", 2: "arc", 3: "ellipse", 4: "spline"}


def parts_of(entity_type, groups):
    """The part of the entity each group is in, and for hatch arc edges whether they are drawn
    clockwise (their angles are then stored as 360 minus the angle)."""
    parts, clockwise, edges = [], [], []
    edge = 0
    part, before_app = "main", None
    subclass = ""
    in_proxy = in_xdata = False
    hatch = entity_type in ("HATCH", "MPOLYGON")
    edge_clockwise = False
    for i, g in enumerate(groups):
        c = g.code
        if c == 1001:
            in_xdata, in_proxy = True, False
            part = "x:" + g.text()
        elif in_xdata:
            if c == 1000 and part.startswith("x:"):
                v = g.text()
                if v in ("ACAD_MTEXT_COLUMN_INFO_BEGIN",):
                    part = "x:mtextcol"
                elif v == "ACAD_MTEXT_DEFINED_HEIGHT_BEGIN":
                    part = "x:mtextheight"
                elif v in ("ACAD_MTEXT_COLUMN_INFO_END", "ACAD_MTEXT_DEFINED_HEIGHT_END"):
                    part = "x:ACAD"
        elif c == 102:
            v = g.text()
            if v.startswith("{"):
                before_app, part = part, "app"
            elif v.startswith("}") and before_app is not None:
                part, before_app = before_app, None
        elif c == 100:
            subclass = g.text()
            in_proxy = False
            if entity_type in SUBCLASS_PARTS:
                part = subclass
        elif c == 101:
            part = "emb"
        elif in_proxy and c == 310:
            parts.append("proxy")
            clockwise.append(False)
            edges.append(edge)
            continue
        else:
            in_proxy = subclass == "AcDbEntity" and c in (92, 160)
            if hatch and part != "app":
                if part == "main" and c == 91:
                    part = "paths"
                elif part in HATCH_PATHS and c == 92:
                    try:
                        part = "poly" if int(g.number()) & 2 else "edges"
                    except ValueError:
                        part = "edges"
                elif part in HATCH_EDGES and c == 72:
                    try:
                        part = EDGE_NAMES.get(int(g.number()), "edges")
                    except ValueError:
                        part = "edges"
                    edge_clockwise = False
                    edge += 1
                    for h in groups[i + 1:]:
                        if h.code in (72, 92, 75, 97):
                            break
                        if h.code == 73:
                            edge_clockwise = h.text() in ("0",)
                            break
                elif part in ("main",) + tuple(HATCH_PATHS) and c == 75:
                    part = "pattern"
                elif part == "pattern" and c == 98:
                    part = "seeds"
                elif part in ("pattern", "seeds") and c == 450:
                    part = "gradient"
            elif entity_type == "MTEXT" and part == "main" and c == 75:
                part = "columns"
            elif entity_type in ("MULTILEADER", "MLEADER") and c in (300, 301, 302, 303, 304, 305):
                v = g.text()
                if c == 300 and v == "CONTEXT_DATA{":
                    part = "ctx"
                elif c == 302 and v == "LEADER{":
                    part = "leader"
                elif c == 304 and v == "LEADER_LINE{":
                    part = "line"
                elif c == 305 and part == "line":
                    part = "leader"
                elif c == 303 and part == "leader":
                    part = "ctx"
                elif c == 301 and part == "ctx":
                    part = "main"
        parts.append(part)
        clockwise.append(edge_clockwise and part == "arc")
        edges.append(edge)
    return parts, clockwise, edges


def rule_for(entity_type, part, code):
    if part.startswith("x:"):
        table = XDATA_LENGTHS if part in ("x:mtextcol", "x:mtextheight") else XDATA
        return table.get(code)
    rules = HAND.get(entity_type)
    if rules is None:
        return COMMON.get(code) if part == "main" else None
    if entity_type in SUBCLASS_PARTS:
        found = rules.get(part, {}).get(code) or rules.get("*", {}).get(code)
    else:
        found = rules.get(part, {}).get(code)
    if found is None and part not in ("emb", "proxy", "app"):
        found = COMMON.get(code)
    return found


def fault_for(entity_type, part, code):
    for key in ((entity_type, part, code), (entity_type, part, "*"), (entity_type, "*", code),
                ("*", part, code)):
        if key in EZDXF_FAULTS:
            return EZDXF_FAULTS[key]
    return None


# ---------------------------------------------------------------------------------------------
# Hand formulas


class Frame:
    """An entity's own axes before and after the mapping, and the mapping."""

    def __init__(self, mapping, extrusion, elevation=0.0):
        self.m = mapping
        self.old = Vec3(extrusion)
        if self.old.magnitude < 1e-12:
            self.old = Vec3(0, 0, 1)  # a zero extrusion stands for the world's z
        self.tilted = (abs(self.old.x) > 1e-12 or abs(self.old.y) > 1e-12
                       or abs(abs(self.old.z) - 1) > 1e-12)
        self.new = mapping.direction(self.old).normalize()
        self.ocs_old, self.ocs_new = OCS(self.old), OCS(self.new)
        self.elevation = elevation

    def own_point(self, p):
        return self.ocs_new.from_wcs(self.m.point(self.ocs_old.to_wcs(Vec3(p))))

    def own_direction(self, v, scaled):
        w = self.ocs_old.to_wcs(Vec3(v))
        w = self.m.vector(w) if scaled else self.m.direction(w)
        return self.ocs_new.from_wcs(w)

    def angle(self, a, radians=False):
        a = a if radians else math.radians(a)
        d = self.own_direction((math.cos(a), math.sin(a), 0), False)
        b = math.atan2(d.y, d.x)
        return b if radians else math.degrees(b)


def hand(kind, values, frame, ctx):
    """The expected numbers of a unit (1 to 3 numbers) by its kind; None where the kind says the
    unit stays byte for byte."""
    m = frame.m
    if kind == "stay":
        return None
    if kind in ("len", "scale"):
        return [values[0] * m.k]
    if kind == "measure":  # a dimension's measurement: a length unless the dimension is angular
        # or the writer left it unmeasured (a negative value, -1 as a rule)
        return None if ctx.get("angular") or values[0] < 0 else [values[0] * m.k]
    if kind == "ang":
        return [frame.angle(values[0])]
    if kind == "arcang":  # a hatch arc edge's angle, stored as 360 minus it when drawn clockwise
        if ctx.get("clockwise"):
            return [360 - frame.angle(360 - values[0])]
        return [frame.angle(values[0])]
    if kind == "angr":
        return [frame.angle(values[0], radians=True)]
    if kind == "nang":
        return [-frame.angle(-values[0])]
    if kind == "elev":
        return [frame.own_point((0, 0, values[0])).z]
    v = list(values) + [0.0] * (3 - len(values))
    two = len(values) == 2
    if kind == "polypt":
        kind = "stay3" if ctx.get("mesh") else "elevpt"
    if kind == "vertex":
        kind = ctx.get("vertex", "opos")
    if kind == "stay3":
        return None
    if kind == "scale3":  # a block's scale in x, y and z: z is not scaled
        return [v[0] * m.k, v[1] * m.k, v[2]][:len(values)]
    if kind == "elevpt":
        out = [v[0], v[1], frame.own_point((0, 0, v[2])).z]
    elif kind == "pos":
        out = list(m.point(v))
    elif kind == "opos":
        if two:
            v[2] = frame.elevation
        out = list(frame.own_point(v))
    elif kind == "ldir":
        out = list(m.vector(v))
    elif kind == "dir":
        out = list(m.direction(v))
    elif kind == "vec":
        out = list(m.vector(v))
    elif kind == "odir":
        out = list(frame.own_direction(v, False))
    elif kind == "ovec":
        out = list(frame.own_direction(v, True))
    else:
        raise ValueError(kind)
    return out[:len(values)]


def close(a, b, kind=None):
    if kind in ("ang", "nang", "arcang"):
        d = (a - b) % 360
        return min(d, 360 - d) <= TOLERANCE
    if kind == "angr":
        d = (a - b) % (2 * math.pi)
        return min(d, 2 * math.pi - d) <= TOLERANCE
    return abs(a - b) <= max(TOLERANCE, 1e-14 * max(abs(a), abs(b)))


def unit_vector(values):
    v = Vec3(*(list(values) + [0.0] * (3 - len(values))))
    return v.normalize() if v.magnitude > 1e-12 else v


def show(x):
    if isinstance(x, (list, tuple)):
        return "(" + ", ".join(show(v) for v in x) + ")"
    if isinstance(x, float):
        return f"{x:.10g}" if abs(x) < 1e7 else f"{x:.4f}"
    return str(x)


# ---------------------------------------------------------------------------------------------
# What ezdxf makes of the drawing


def _no_block_content(self, m):
    """Dimension blocks are carried here once each, by the names model space gives them, not once
    for every dimension that shares them."""


Dimension._transform_block_content = _no_block_content


def load_library_drawing(path):
    """The drawing as ezdxf reads it: strictly, or else in its recover mode; None when it cannot."""
    try:
        return ezdxf.readfile(path), None
    except Exception as strict:
        try:
            doc, _ = recover.readfile(path)
            return doc, f"ezdxf reads it only in its recover mode ({type(strict).__name__}: {strict})"
        except Exception as error:
            return None, f"ezdxf cannot read it ({type(error).__name__}: {error})"


def flattened(layout):
    for e in layout:
        yield e
        if e.dxftype() == "POLYLINE":
            yield from e.vertices
        elif e.dxftype() == "INSERT":
            yield from e.attribs


class Library:
    """ezdxf's model space and dimension blocks carried by a mapping, entity by entity."""

    def __init__(self, doc, matrix, blocks, scaled=None, scale=None):
        """Model space and the `blocks` carried by `matrix`, the `scaled` blocks by `scale`."""
        self.doc = doc
        self.errors = {}  # id of an entity: why ezdxf could not carry it
        self.spaces = {}
        spaces = {None: (doc.modelspace(), matrix)}
        for names, m in ((blocks, matrix), (scaled or (), scale)):
            for name in names:
                for b in doc.blocks:
                    if b.name.upper() == name:
                        spaces[name] = (b, m)
        for key, (layout, m) in spaces.items():
            entities = list(flattened(layout))
            for e in layout:
                try:
                    e.transform(m)
                except Exception as error:
                    reason = f"ezdxf cannot carry {e.dxftype()}: {type(error).__name__} {error}".strip()
                    if isinstance(error, ZeroDivisionError) and e.dxf.get("thickness", None) == 0:
                        reason = f"ezdxf cannot carry a {e.dxftype()} that writes its thickness (39) as 0: it divides by it"
                    self.errors[id(e)] = reason
                    subs = e.vertices if e.dxftype() == "POLYLINE" else e.attribs if e.dxftype() == "INSERT" else []
                    for sub in subs:
                        self.errors[id(sub)] = reason
            by_handle, by_type = {}, {}
            for e in entities:
                h = (e.dxf.get("handle") or "").upper()
                if h:
                    by_handle.setdefault(h, e)
                by_type.setdefault(e.dxftype(), []).append(e)
            self.spaces[key] = (by_handle, by_type)

    def find(self, space, rec, order):
        by_handle, by_type = self.spaces.get(space, ({}, {}))
        e = by_handle.get(rec.handle) if rec.handle else None
        if e is not None and e.dxftype() == rec.type:
            return e
        same = by_type.get(rec.type, [])
        return same[order] if order < len(same) else None

    def export(self, e):
        """The groups ezdxf writes for the carried entity, [(code, value)], and why there are none."""
        if e is None:
            return None, "ezdxf does not hold this entity"
        if id(e) in self.errors:
            return None, self.errors[id(e)]
        return self._groups(e)

    def _groups(self, e):
        tags = []
        for version in (self.doc.dxfversion, "AC1032"):
            collector = TagCollector(dxfversion=version)
            try:
                e.export_dxf(collector)
            except Exception as error:
                return None, f"ezdxf cannot write {e.dxftype()}: {type(error).__name__} {error}"
            tags = collector.tags
            if tags:
                break
        out = []
        for i, t in enumerate(tags):
            if t.code == 0 and i > 0:
                break
            out.append((t.code, t.value))
        return out, None


# ---------------------------------------------------------------------------------------------
# Comparing one entity


def segment_keys(codes_values, use_subclasses):
    """For each group, the part of the entity it is in as both the drawing and the library mark
    them: subclass markers (when both have the same), embedded objects and extended data."""
    keys, key, seen = [], ("", 0), {}
    for code, value in codes_values:
        if code in (101, 1001) or (code == 100 and use_subclasses):
            v = str(value).strip()
            n = seen.get((code, v), 0)
            seen[(code, v)] = n + 1
            key = (code, v, n)
        keys.append(key)
    return keys


def occurrences(codes_values, keys):
    """(key, code) -> indexes, in order."""
    where = {}
    for i, ((code, _), key) in enumerate(zip(codes_values, keys)):
        where.setdefault((key, code), []).append(i)
    return where


class Lined:
    """A list of groups as ezdxf writes them, lined up with the drawing's groups of the same entity
    by part and by occurrence of each code in the part."""

    def __init__(self, groups, tags):
        ours = [(g.code, g.text() if g.code in (100, 101, 1001) else "") for g in groups]
        theirs = [(c, v) for c, v in tags]
        use_sub = [v for c, v in ours if c == 100] == [str(v).strip() for c, v in theirs if c == 100]
        self.keys = segment_keys(ours, use_sub)
        self.ours = occurrences(ours, self.keys)
        self.theirs = occurrences(theirs, segment_keys(theirs, use_sub))
        self.groups, self.tags = groups, tags
        self.nth = {}  # group j: how many groups of its code come before it in its part
        for indexes in self.ours.values():
            for n, j in enumerate(indexes):
                self.nth[j] = n

    def values(self, j, codes):
        """The library's numbers for the unit whose first group is group j, or None."""
        key = (self.keys[j], self.groups[j].code)
        mine, its = self.ours.get(key, []), self.theirs.get(key, [])
        if len(mine) != len(its):
            return None
        q0 = its[self.nth[j]]
        values = []
        for pos, code in enumerate(codes):
            q = q0 + pos
            if q < len(self.tags) and self.tags[q][0] == code:
                try:
                    values.append(float(self.tags[q][1]))
                except (TypeError, ValueError):
                    return None
            else:
                break
        return values if len(values) >= min(2, len(codes)) else None


class Findings:
    def __init__(self):
        self.wrong = []  # texts
        self.cannot = []  # texts
        self.unnamed = []  # entities --skip-unknown left for a reason not named
        self.faults = {}  # ezdxf faults used: reason -> count
        self.disagree = {}  # where ezdxf and the hand formulas disagree, no fault named: count
        self.notes = set()

    def fault(self, reason):
        self.faults[reason] = self.faults.get(reason, 0) + 1


def label(rec):
    return f"{rec.type} {rec.handle or '(no handle)'} (line {rec.line()})"


def compare_entity(rec_o, rec_r, tags_still, tags_e, library_note, frame, ctx, mapping, out):
    """The carried entity `rec_r` against the original `rec_o`: against ezdxf's export of the entity
    carried by the mapping, `tags_e` (None where there is none: `library_note` says why), and the
    hand formulas. `tags_still` is ezdxf's export of the entity carried by the mapping that moves
    nothing: where it differs from the drawing, ezdxf reads or writes the group otherwise and is
    not asked about it."""
    t = rec_o.type
    o, rr = rec_o.groups, rec_r.groups
    name = label(rec_o)

    # 1. The carried groups are the original's, with some added.
    parts_o = parts_of(t, o)[0]
    if "proxy" in parts_o and not any(p == "proxy" for p in parts_of(t, rr)[0]):
        # The rewriter leaves out the picture that an entity keeps for programs that do not know
        # it (it would show the entity where it was): the rest must be carried right.
        first = parts_o.index("proxy") - 1  # its size (92 or 160), then its 310 groups
        out.fault("the rewriter leaves out an entity's proxy graphics, which would show it where it was")
        o = [g for n, g in enumerate(o) if n != first and parts_o[n] != "proxy"]
    pairs, i = [], 0
    for j, g in enumerate(rr):
        if i < len(o) and o[i].code == g.code:
            pairs.append((i, j))
            i += 1
        else:
            pairs.append((None, j))
    if i < len(o):
        out.wrong.append(f"{name}: groups left out from group {o[i].code} (line {o[i].line}) on")
        return

    parts, clockwise, edges = parts_of(t, rr)
    for (a, j) in pairs:
        if a is None:
            g = rr[j]
            ok = (t, g.code) in ADDABLE or ("*", g.code) in ADDABLE and t in (
                "TEXT", "ATTRIB", "ATTDEF", "INSERT", "DIMENSION", "SHAPE", "MTEXT", "ACAD_TABLE")
            # the height of a point written without one
            if not ok and geometric(g.code) and j >= 2 and rr[j - 1].code == g.code - 10 and rr[j - 2].code == g.code - 20:
                rule = rule_for(t, parts[j], g.code - 20)
                ok = rule is not None and rule[2] == g.code and rule[0] in ("pos", "opos", "elevpt", "polypt", "vertex")
            if not ok:
                out.wrong.append(f"{name} group {g.code}: added, the drawing has none there")
                continue
            # a height needs its x and y before it
            if g.code % 10 == 0 and 30 <= g.code <= 38 and (j < 2 or rr[j - 1].code != g.code - 10):
                if not (t == "LWPOLYLINE" and g.code == 38):
                    out.wrong.append(f"{name} group {g.code}: added alone, without the x and y before it")
            if g.code in (20, 21, 22) and (j < 1 or rr[j - 1].code != g.code - 10):
                out.wrong.append(f"{name} group {g.code}: added without its x")

    proxy_o, proxy_r = [], []
    original = {}  # group of the carried entity: the original's group it stands for
    for (a, j) in pairs:
        if a is not None:
            original[j] = o[a]
            if parts[j] == "proxy":
                proxy_o.append(o[a])
                proxy_r.append(rr[j])

    # 2. The library's groups, lined up with ours: as it read the entity and as it carries it.
    carried_by_library = Lined(rr, tags_e) if tags_e is not None else None
    read_by_library = Lined(o, tags_still) if tags_still is not None else None
    index_o = {j: a for (a, j) in pairs if a is not None}
    full_edges = set()  # hatch arc edges that are full circles
    if t in ("HATCH", "MPOLYGON"):
        angles = {}
        for j, g in enumerate(rr):
            if parts[j] == "arc" and g.code in (50, 51) and j in original:
                try:
                    angles.setdefault(edges[j], {})[g.code] = original[j].number()
                except ValueError:
                    pass
        full_edges = {e for e, a in angles.items() if 50 in a and 51 in a and math.isclose(sweep(a[50], a[51]), 360.0)}

    # 3. Unit by unit: a point (x, y and maybe z) or one number.
    used = set()
    n = len(rr)
    for j in range(n):
        if j in used:
            continue
        g = rr[j]
        part = parts[j]
        if part in ("proxy", "app") or not floating(g.code):
            if j in original and original[j].raw != g.raw:
                out.wrong.append(f"{name} group {g.code} (line {original[j].line}): changed from "
                                 f"{original[j].shown()} to {g.shown()}")
            continue
        rule = rule_for(t, part, g.code)
        follow = []
        if rule and rule[1]:
            follow = [rule[1]] + ([rule[2]] if rule[2] else [])
        elif rule is None and (10 <= g.code <= 18 or 110 <= g.code <= 112 or 210 <= g.code <= 213
                               or 1010 <= g.code <= 1013):
            follow = [g.code + 10, g.code + 20]
        idx, codes = [j], [g.code]
        apart = False  # the old layout: the xs of all points first, then their ys, then their zs
        for w, code in enumerate(follow):
            q = idx[-1] + 1
            if not apart and q < n and rr[q].code == code:
                idx.append(q)
                codes.append(code)
                continue
            if w == 0 or apart:
                q = next((q for q in range(j + 1, n) if rr[q].code == g.code and parts[q] == part), n)
                q = next((p for p in range(j + 1, q) if rr[p].code == code and parts[p] == part
                          and p not in used), None)
                if q is not None:
                    apart = True
                    idx.append(q)
                    codes.append(code)
                    continue
            break
        used.update(idx)
        width = len(codes)

        try:
            got = [rr[q].number() for q in idx]
            orig = [original[q].number() if q in original else None for q in idx]
        except ValueError:
            out.wrong.append(f"{name} group {g.code}: not a number")
            continue
        for q in idx:
            h = original.get(q)
            if h is not None and (h.code_line() != rr[q].code_line() or h.eol() != rr[q].eol()):
                out.wrong.append(f"{name} group {rr[q].code} (line {h.line}): its code line or line end changed")
            elif h is None and q > 0 and rr[q].eol() != rr[q - 1].eol():
                out.wrong.append(f"{name} group {rr[q].code}: added with a line end of its own")
        kind = rule[0] if rule else None
        ctx_here = dict(ctx, clockwise=clockwise[idx[0]], full_edge=edges[idx[0]] in full_edges)
        # the value a group left out stands for
        for q, pos in zip(idx, range(width)):
            if orig[pos] is None:
                orig[pos] = ADDABLE.get((t, rr[q].code), ADDABLE.get(("*", rr[q].code), 0.0))

        # the hand formula
        hand_values, hand_reason = None, None
        if rule is not None:
            try:
                hand_values = hand(kind, orig, frame, ctx_here)
            except Exception as error:  # a value the formula cannot take
                hand_reason = f"{type(error).__name__}: {error}"
            if hand_values is None and hand_reason is None:
                # it stays: byte for byte
                for q in idx:
                    if q in original and original[q].raw != rr[q].raw:
                        out.wrong.append(f"{name} group {rr[q].code} (line {original[q].line}): "
                                         f"changed from {original[q].shown()} to {rr[q].shown()}, it stays")
                    elif q not in original:
                        out.wrong.append(f"{name} group {rr[q].code}: added, it should stay unstated")
                continue

        # the library's value, where it read the original as it stands in the drawing
        lib_values = carried_by_library.values(idx[0], codes) if carried_by_library else None
        misread = False
        if lib_values is not None and idx[0] in index_o:
            back = read_by_library.values(index_o[idx[0]], codes) if read_by_library else None
            known = [pos for pos in range(width) if idx[pos] in original]
            if back is None or len(back) < len(known):
                misread = True
            elif kind in ("dir", "odir", "ldir"):
                misread = not all(close(p, q) for p, q in zip(unit_vector([back[pos] for pos in known]),
                                                                   unit_vector([orig[pos] for pos in known])))
            else:
                angle = kind if kind in ("ang", "nang", "angr", "arcang") else (
                    "ang" if kind is None and 50 <= g.code <= 58 else None)
                misread = not all(close(back[pos], orig[pos], angle) for pos in known)
            if misread:
                lib_values = None
                if read_by_library is None:
                    out.notes.add(f"ezdxf cannot write {name} as it reads it")
                else:
                    out.notes.add(f"ezdxf writes {name} group {g.code}{where(part)} as {show(back)} when "
                                  f"nothing moves, the drawing holds {show(orig)}")

        if lib_values is not None and hand_values is not None and not (
                fault_for(t, part, codes[0]) or entity_fault(t, codes[0], ctx_here, idx[0] in index_o)):
            # where both answer, they agree: else either the table or ezdxf is wrong (ezdxf decides)
            if kind in ("dir", "odir", "ldir"):
                agree = all(close(p, q) for p, q in zip(unit_vector(lib_values), unit_vector(hand_values)))
            else:
                angle = kind if kind in ("ang", "nang", "angr", "arcang") else None
                agree = all(close(p, q, angle) for p, q in zip(lib_values, hand_values))
            if not agree:
                key = f"{t} group {codes[0]}{where(part)}"
                out.disagree[key] = out.disagree.get(key, 0) + 1
                out.notes.add(f"ezdxf and the hand formula disagree on {name} group {codes[0]}{where(part)}: "
                              f"ezdxf {show(lib_values)}, hand {show(hand_values)} (was {show(orig)})")
        expected, source = [], []
        unit_fault = fault_for(t, part, codes[0]) or entity_fault(t, codes[0], ctx_here, idx[0] in index_o)
        for pos, code in enumerate(codes):
            fault = unit_fault or fault_for(t, part, code) or entity_fault(t, code, ctx_here, idx[pos] in index_o)
            use_lib = lib_values is not None and pos < len(lib_values) and not fault
            if use_lib:
                expected.append(lib_values[pos])
                source.append("ezdxf")
            elif hand_values is not None:
                expected.append(hand_values[pos])
                source.append("hand")
                if fault:
                    out.fault(fault)
                elif misread:
                    out.fault(f"ezdxf writes {t} group {codes[0]}{where(part)} otherwise than the drawing "
                              f"holds it even when nothing moves (it reads it otherwise, or rebuilds it)")
                elif tags_e is not None:
                    out.notes.add(f"{t} group {code}{where(part)}: ezdxf writes it a different number of times; hand formula")
            else:
                expected.append(None)
                why = hand_reason or ("no hand formula" if rule is None else "")
                lib = library_note or ("ezdxf reads it otherwise" if misread else
                                       "ezdxf holds it otherwise" if tags_e is not None else "no ezdxf value")
                if geometric(code):
                    out.cannot.append(f"{name} group {code} in {part}: {lib}; {why}")
                elif q_changed(original, idx[pos], rr):
                    out.cannot.append(f"{name} group {code} in {part}: changed, {lib}; {why}")
                source.append(None)

        direction = kind in ("dir", "odir", "ldir") or (kind is None and g.code in (210, 211, 1013))
        if direction and all(e is not None for e in expected):
            a, b = unit_vector(got), unit_vector(expected)
            for pos in range(width):
                if not close(a[pos], b[pos]):
                    out.wrong.append(f"{name} group {codes[pos]}{where(part)}: expected direction {show(list(b)[:width])}, "
                                     f"got {show(got)} (was {show(orig)}; {source[pos]})")
                    break
            continue
        for pos in range(width):
            if expected[pos] is None:
                continue
            k = kind if kind in ("ang", "nang", "angr", "arcang") else (
                "ang" if kind is None and 50 <= codes[pos] <= 58 else None)
            if not close(got[pos], expected[pos], k):
                out.wrong.append(f"{name} group {codes[pos]}{where(part)}: expected {show(expected[pos])}, "
                                 f"got {show(got[pos])} (was {show(orig[pos])}; {source[pos]})")
        # a point's height that the drawing leaves out, which the height shift moves
        if rule and rule[2] and width == 2 and kind in ("pos", "opos", "polypt", "vertex", "elevpt"):
            full = hand(kind, orig + [0.0], frame, ctx_here)
            if full is not None and not close(full[2], 0.0):
                out.wrong.append(f"{name} group {rule[2]}: left out, so the point stays at height 0; "
                                 f"expected {show(full[2])}")

    check_left_out(t, rr, parts, frame, ctx, name, out)
    check_sweeps(t, rr, parts, name, out, original)
    if proxy_r:
        check_proxy(proxy_o, proxy_r, mapping, name, out, ctx)


def q_changed(original, q, rr):
    return q in original and original[q].raw != rr[q].raw


def where(part):
    return "" if part == "main" else f" in {part}"


def entity_fault(t, code, ctx, stated):
    """ezdxf faults that depend on the entity: there the hand formula decides."""
    if t == "ARC" and code in (50, 51) and ctx.get("full"):
        return "ezdxf leaves the angles of a full circle ARC as they were (it does not turn them)"
    if t == "DIMENSION" and code == 50 and not stated:
        return "ezdxf does not turn a rotated dimension's angle (50) that the drawing leaves out"
    return None


def check_left_out(t, rr, parts, frame, ctx, name, out):
    """Groups an entity may leave out whose implied value the mapping changes."""
    present = {(p, g.code) for g, p in zip(rr, parts)}
    for (typ, part, code, value, kind) in DEFAULTS:
        if typ != t or (part, code) in present:
            continue
        if t == "DIMENSION" and not ctx.get("linear"):
            continue
        expected = hand(kind, [value], frame, {})[0]
        if not close(expected, value, kind):
            out.wrong.append(f"{name} group {code}: left out, so it stays {show(value)}; expected {show(expected)}")
    if t in ("MTEXT", "TOLERANCE") and ("main", 11) not in present and ("main", 50) not in present:
        # without 11 and 50 its x axis is the world's, whatever its extrusion (as AutoCAD writes
        # it in the embedded object)
        expected = frame.m.direction((1, 0, 0))
        if not (close(expected.x, 1.0) and close(expected.y, 0.0)):
            out.wrong.append(f"{name} group 11: its direction is left out, so it stays (1, 0, 0); "
                             f"expected {show(list(expected))}")
    if t == "POLYLINE" and not ctx.get("mesh") and ("main", 30) not in present:
        expected = frame.own_point((0, 0, 0)).z
        if not close(expected, 0.0):
            out.wrong.append(f"{name} group 30: its own point is left out, so it stays at elevation 0; "
                             f"expected {show(expected)}")


def sweep(start, end, radians=False):
    if radians:
        return math.radians(arc_angle_span_deg(math.degrees(start), math.degrees(end)))
    return arc_angle_span_deg(start, end)


def check_sweeps(t, rr, parts, name, out, original):
    """An arc's sweep, from its start angle to its end angle, stays whatever the turn: a full
    circle stays a full circle."""
    pairs = []
    if t == "ARC":
        pairs.append(("main", 50, 51, False))
    elif t == "ELLIPSE":
        pairs.append(("main", 41, 42, True))
    elif t in ("HATCH", "MPOLYGON"):
        pairs.append(("arc", 50, 51, False))
        pairs.append(("ellipse", 50, 51, False))
    for part, a, b, radians in pairs:
        starts = [j for j, g in enumerate(rr) if parts[j] == part and g.code == a]
        for j in starts:
            k = next((q for q in range(j + 1, min(j + 3, len(rr))) if rr[q].code == b), None)
            if k is None or j not in original or k not in original:
                continue
            try:
                before = sweep(original[j].number(), original[k].number(), radians)
                after = sweep(rr[j].number(), rr[k].number(), radians)
            except ValueError:
                continue
            if not close(before, after):
                unit = "rad" if radians else "°"
                out.wrong.append(f"{name} groups {a}/{b}{where(part)}: the sweep was {show(before)}{unit}, "
                                 f"it is now {show(after)}{unit} (from {rr[j].text()} to {rr[k].text()})")


# ---------------------------------------------------------------------------------------------
# Proxy graphics: the picture of an entity for programs that do not know it, in world axes

NO_GEOMETRY = {14, 16, 18, 19, 20, 22, 23, 24, 25, 26, 34, 35}  # colours, layers, line types...
LIBRARY_DRAWN = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 29, 30, 31, 32, 33, 36, 38}


def proxy_bytes(groups):
    data = b""
    for g in groups:
        v = g.value
        data += bytes.fromhex(v.strip().decode("ascii")) if isinstance(v, bytes) else bytes(v)
    return data


def primitives(data):
    """The pieces of proxy graphics: (type, bytes), after the header of size and count."""
    out, i = [], 8
    while i + 8 <= len(data):
        size, kind = struct.unpack_from("<2L", data, i)
        if size < 8:
            break
        out.append((kind, data[i + 8:i + size]))
        i += size
    return out


def exported(e):
    c = TagCollector(dxfversion="AC1032")
    e.export_dxf(c)
    return [(t.code, t.value) for t in c.tags if t.code not in (5, 330)]


def check_proxy(groups_o, groups_r, mapping, name, out, ctx):
    """The pieces that carry no geometry stay byte for byte; those ezdxf can draw must draw what
    the original's draw when ezdxf carries them."""
    try:
        data_o, data_r = proxy_bytes(groups_o), proxy_bytes(groups_r)
    except ValueError:
        out.wrong.append(f"{name}: its proxy graphics do not read")
        return
    if len(data_o) != len(data_r) or data_o[:8] != data_r[:8]:
        out.wrong.append(f"{name}: its proxy graphics changed size or count ({len(data_o)} to {len(data_r)} bytes)")
        return
    prims_o, prims_r = primitives(data_o), primitives(data_r)
    if [(k, len(d)) for k, d in prims_o] != [(k, len(d)) for k, d in prims_r]:
        out.wrong.append(f"{name}: its proxy graphics changed their pieces")
        return
    for (kind, d_o), (_, d_r) in zip(prims_o, prims_r):
        if kind in NO_GEOMETRY and d_o != d_r:
            out.wrong.append(f"{name}: proxy graphics piece {kind} (no geometry) changed")
        elif kind == 1 and len(d_o) >= 48:  # extents: the box of the carried corners
            lo, hi = struct.unpack_from("<3d", d_o, 0), struct.unpack_from("<3d", d_o, 24)
            got = struct.unpack_from("<6d", d_r, 0)
            xs, ys = [], []
            for x in (lo[0], hi[0]):
                for y in (lo[1], hi[1]):
                    X, Y = mapping.carry(x, y)
                    xs.append(X)
                    ys.append(Y)
            want = (min(xs), min(ys), lo[2] + mapping.dz, max(xs), max(ys), hi[2] + mapping.dz)
            if not all(close(a, b) for a, b in zip(got, want)):
                out.wrong.append(f"{name}: proxy graphics extents expected {show(list(want))}, got {show(list(got))}")
        elif kind not in NO_GEOMETRY and kind not in LIBRARY_DRAWN and kind != 1:
            if d_o == d_r:
                out.cannot.append(f"{name}: proxy graphics piece of type {kind} that ezdxf does not draw; it stayed")
            else:
                out.cannot.append(f"{name}: proxy graphics piece of type {kind} that ezdxf does not draw; it changed")
    doc = ctx.get("doc")
    try:
        drawn_o = list(ProxyGraphic(data_o, doc).virtual_entities())
        drawn_r = list(ProxyGraphic(data_r, doc).virtual_entities())
    except Exception as error:
        out.cannot.append(f"{name}: ezdxf cannot draw its proxy graphics ({error})")
        return
    if len(drawn_o) != len(drawn_r):
        out.wrong.append(f"{name}: its proxy graphics draw {len(drawn_r)} pieces, not {len(drawn_o)}")
        return
    matrix = mapping.matrix()
    for n, (a, b) in enumerate(zip(drawn_o, drawn_r)):
        try:
            a.transform(matrix)
            b.transform(Matrix44())  # through the same steps as the expected piece
        except Exception as error:
            out.cannot.append(f"{name}: ezdxf cannot carry piece {n} of its proxy graphics ({error})")
            continue
        ta, tb = exported(a), exported(b)
        if len(ta) != len(tb):
            out.wrong.append(f"{name}: proxy graphics piece {n} ({a.dxftype()}) differs in its groups")
            continue
        for (ca, va), (cb, vb) in zip(ta, tb):
            if ca != cb:
                out.wrong.append(f"{name}: proxy graphics piece {n} ({a.dxftype()}) differs in its groups")
                break
            if isinstance(va, float) or isinstance(vb, float):
                k = "ang" if 50 <= ca <= 58 else None
                if not close(float(va), float(vb), k):
                    out.wrong.append(f"{name}: proxy graphics piece {n} ({a.dxftype()}) group {ca}: "
                                     f"expected {show(float(va))}, got {show(float(vb))} (ezdxf)")
                    break
            elif va != vb:
                out.wrong.append(f"{name}: proxy graphics piece {n} ({a.dxftype()}) group {ca}: "
                                 f"expected {va!r}, got {vb!r}")
                break


# ---------------------------------------------------------------------------------------------
# Header and active view


def check_header(rec_o, rec_r, mapping, out):
    o, rr = rec_o.groups, rec_r.groups
    if [g.code for g in o] != [g.code for g in rr]:
        out.wrong.append("HEADER: its groups changed")
        return
    values, variable = {}, None
    for g in o:
        if g.code == 9:
            variable = g.text()
        elif variable in MOVING_HEADER and g.code in (10, 20, 30):
            try:
                values[(variable, g.code)] = g.number()
            except ValueError:
                pass
    expected = {}

    def box(lo, hi, with_z):
        need = [(lo, 10), (lo, 20), (hi, 10), (hi, 20)]
        if not all(k in values for k in need):
            return
        x0, y0, x1, y1 = values[(lo, 10)], values[(lo, 20)], values[(hi, 10)], values[(hi, 20)]
        z = with_z and (lo, 30) in values and (hi, 30) in values
        if not (x0 <= x1 and y0 <= y1) or (z and values[(lo, 30)] > values[(hi, 30)]):
            return
        corners = [mapping.carry(x, y) for x in (x0, x1) for y in (y0, y1)]
        expected[(lo, 10)] = min(c[0] for c in corners)
        expected[(lo, 20)] = min(c[1] for c in corners)
        expected[(hi, 10)] = max(c[0] for c in corners)
        expected[(hi, 20)] = max(c[1] for c in corners)
        if z:
            expected[(lo, 30)] = values[(lo, 30)] + mapping.dz
            expected[(hi, 30)] = values[(hi, 30)] + mapping.dz

    box("$EXTMIN", "$EXTMAX", True)
    box("$LIMMIN", "$LIMMAX", False)
    for var in ("$INSBASE", "$UCSORG"):
        if (var, 10) in values and (var, 20) in values:
            p = mapping.point((values[(var, 10)], values[(var, 20)], values.get((var, 30), 0.0)))
            expected[(var, 10)], expected[(var, 20)] = p.x, p.y
            if (var, 30) in values:
                expected[(var, 30)] = p.z
    for var in ("$UCSXDIR", "$UCSYDIR"):
        if (var, 10) in values and (var, 20) in values:
            d = mapping.direction((values[(var, 10)], values[(var, 20)], values.get((var, 30), 0.0)))
            expected[(var, 10)], expected[(var, 20)] = d.x, d.y
    variable = None
    for a, b in zip(o, rr):
        if a.code == 9:
            variable = a.text()
        key = (variable, a.code)
        if key in expected:
            try:
                got = b.number()
            except ValueError:
                out.wrong.append(f"HEADER {variable} group {a.code}: not a number")
                continue
            if not close(got, expected[key]):
                out.wrong.append(f"HEADER {variable} group {a.code}: expected {show(expected[key])}, "
                                 f"got {show(got)} (was {show(a.number())}; hand)")
        elif a.raw != b.raw:
            out.wrong.append(f"HEADER {variable} group {a.code} (line {a.line}): changed from {a.shown()} to {b.shown()}")


def check_active_view(rec_o, rec_r, mapping, out):
    o, rr = rec_o.groups, rec_r.groups
    if [g.code for g in o] != [g.code for g in rr]:
        out.wrong.append("VPORT *ACTIVE: its groups changed")
        return
    x = next((g.number() for g in o if g.code == 12), None)
    y = next((g.number() for g in o if g.code == 22), None)
    expected = {}
    if x is not None and y is not None:
        expected[12], expected[22] = mapping.carry(x, y)
    height = next((g.number() for g in o if g.code == 40), None)
    if height is not None:
        expected[40] = height * mapping.k
    for a, b in zip(o, rr):
        if a.code in expected:
            if not close(b.number(), expected[a.code]):
                out.wrong.append(f"VPORT *ACTIVE group {a.code}: expected {show(expected[a.code])}, got "
                                 f"{show(b.number())} (hand)")
        elif a.raw != b.raw:
            out.wrong.append(f"VPORT *ACTIVE group {a.code} (line {a.line}): changed from {a.shown()} to {b.shown()}")


# ---------------------------------------------------------------------------------------------
# One carried drawing


def entity_context(rec, mapping, doc):
    """The entity's own axes and what its rules depend on."""
    source = rec.parent if rec.type == "VERTEX" and rec.parent is not None else rec
    e = [0.0, 0.0, 1.0]
    elevation = 0.0
    for g in source.groups:
        if g.code >= 1000 or g.code == 101:
            break
        try:
            if g.code in (210, 220, 230):
                e[(g.code - 210) // 10] = g.number()
            elif g.code == 38 and source.type == "LWPOLYLINE":
                elevation = g.number()
        except ValueError:
            pass
    if rec.type in ("HATCH", "MPOLYGON"):
        g = rec.find(30)
        if g is not None:
            try:
                elevation = g.number()
            except ValueError:
                pass
    frame = Frame(mapping, e, elevation)
    ctx = {"doc": doc}

    def flags(r):
        g = r.find(70)
        try:
            return int(g.number()) if g is not None else 0
        except ValueError:
            return 0

    if rec.type == "POLYLINE":
        ctx["mesh"] = bool(flags(rec) & (8 | 16 | 64))
    if rec.type == "VERTEX":
        f = flags(rec)
        parent3d = rec.parent is not None and bool(flags(rec.parent) & (8 | 16 | 64))
        if f & 128 and not f & 64:
            ctx["vertex"] = "stay3"  # a face record of a polyface
        elif f & (32 | 64) or parent3d:
            ctx["vertex"] = "pos"
        else:
            ctx["vertex"] = "opos"
    if rec.type in DIM_TYPES:
        kind = flags(rec) & 7
        ctx["angular"] = rec.type == "DIMENSION" and kind in (2, 5)
        ctx["linear"] = rec.type == "DIMENSION" and kind == 0
    if rec.type == "ARC":
        try:
            ctx["full"] = math.isclose(sweep(rec.find(50).number(), rec.find(51).number()), 360.0)
        except (AttributeError, ValueError):
            pass
    return frame, ctx


def compare_drawing(original, carried, path, mapping, stayed, still):
    """Everything of a carried drawing. `stayed`: what --skip-unknown kept, as (handle, type, line);
    `still`: ezdxf's drawing carried by the mapping that moves nothing (a Library, or None)."""
    out = Findings()
    if carried.problem or not carried.ended:
        out.wrong.append(f"the carried drawing does not read to its EOF ({carried.problem})")
        return out
    if original.tail != carried.tail:
        out.wrong.append("what follows EOF changed")
    rec_o, rec_r = records_of(original.groups), records_of(carried.groups)
    model_dims, other_dims, model_tables = lay_out(rec_o)
    lay_out(rec_r)
    if [r.type for r in rec_o] != [r.type for r in rec_r]:
        for a, b in zip(rec_o, rec_r):
            if a.type != b.type:
                out.wrong.append(f"the records differ from line {a.line()}: {a.type} became {b.type}")
                break
        else:
            out.wrong.append(f"{len(rec_o)} records became {len(rec_r)}")
        return out

    # by handle; without one, by the line the record starts on (by type alone in a binary drawing)
    stayed_handles = {h for h, _, _ in stayed if h}
    stayed_lines = {(typ, line) for h, typ, line in stayed if not h and line}
    stayed_types = {typ for h, typ, line in stayed if not h and not line}

    def stays(rec):
        if rec.type in FOLLOWERS and rec.parent is not None:
            return stays(rec.parent)
        if rec.handle:
            return rec.handle in stayed_handles
        return (rec.type, rec.line()) in stayed_lines or rec.type in stayed_types

    # what --skip-unknown left as it was must be what the program is meant to refuse: the entity
    # itself, a VERTEX or ATTRIB of it, or another dimension or table that draws its block
    def meant(rec):
        e = [0.0, 0.0, 1.0]
        for g in rec.groups:
            if g.code in (210, 220, 230):
                try:
                    e[(g.code - 210) // 10] = g.number()
                except ValueError:
                    pass
        return (any(types is not None and types(rec.type) for _, sound, types, _, _ in REFUSALS if sound)
                or (mapping.k != 1 and Frame(mapping, e).tilted))

    followers = {}
    for rec in rec_o:
        if rec.type in FOLLOWERS and rec.parent is not None:
            followers.setdefault(id(rec.parent), []).append(rec)

    def block_of(rec):
        name = rec.find(2)
        return name.text().upper() if name else ""

    for rec in rec_o:
        if rec.section == "ENTITIES" and rec.type not in FOLLOWERS and stays(rec) and model_space(rec):
            sharing = model_dims.get(block_of(rec), []) + model_tables.get(block_of(rec), [])
            if not (meant(rec) or any(meant(f) for f in followers.get(id(rec), []))
                    or (rec in sharing and any(stays(d) and meant(d) for d in sharing))):
                out.unnamed.append(f"--skip-unknown left «{rec.type}» {rec.handle or '(no handle)'} as it "
                                   f"was, which the program is meant to carry")
    moving_blocks = set()
    for name, dims in model_dims.items():
        carried_dims = [d for d in dims if not stays(d)]
        if carried_dims and len(carried_dims) == len(dims) and name not in other_dims:
            moving_blocks.add(name)
        elif carried_dims:
            out.cannot.append(f"block {name}: named by dimensions that are carried and by others that stay")

    scaled_blocks = set()
    own_scale = OwnScale(mapping)
    for name, tables in model_tables.items():
        if all(not stays(table) for table in tables) and name not in moving_blocks:
            scaled_blocks.add(name)

    doc, note = load_library_drawing(path)
    if note:
        out.notes.add(note)
    library = None
    if doc is not None:
        try:
            library = Library(doc, mapping.matrix(), moving_blocks, scaled_blocks, own_scale.matrix())
        except Exception as error:
            out.notes.add(f"ezdxf cannot carry the drawing ({type(error).__name__}: {error})")
    order = {}
    for a, b in zip(rec_o, rec_r):
        kind = a.kind
        if kind == "keep" and a.section in ("ENTITIES", "BLOCKS") and a.type not in ("SECTION", "BLOCK", "ENDBLK", "SEQEND"):
            space = a.block if a.section == "BLOCKS" else None
            in_model = (a.section == "ENTITIES" and model_space(a)) or (
                space in moving_blocks | scaled_blocks and model_space(a))
            if in_model and not stays(a):
                kind = "move"
        if kind == "header":
            check_header(a, b, mapping, out)
        elif kind == "vport":
            check_active_view(a, b, mapping, out)
        elif kind == "move":
            space = a.block if a.section == "BLOCKS" else None
            here = own_scale if space in scaled_blocks else mapping
            n = order.get((space, a.type), 0)
            order[(space, a.type)] = n + 1
            tags_e, tags_still, why = None, None, None
            if library is None:
                why = note or "ezdxf cannot read it"
            else:
                tags_e, why = library.export(library.find(space, a, n))
                if why:
                    out.fault(why + ": the hand formulas decide")
                    out.notes.add(f"{label(a)}: {why}")
                if still is not None:
                    tags_still, _ = still.export(still.find(space, a, n))
            frame, ctx = entity_context(a, here, doc)
            ctx["doc"] = doc
            if frame.tilted and here.k != 1 and a.type not in ("LINE", "POINT", "SPLINE", "ELLIPSE", "MTEXT",
                                                                   "XLINE", "RAY", "LEADER", "TOLERANCE",
                                                                   "MLINE", "IMAGE", "WIPEOUT", "HELIX"):
                out.wrong.append(f"{label(a)}: in a tilted plane, carried with scale k = {mapping.k0}: its plane "
                                 f"does not stay similar")
                continue
            compare_entity(a, b, tags_still, tags_e, why, frame, ctx, here, out)
        elif a.groups and b.groups and [g.raw for g in a.groups] != [g.raw for g in b.groups]:
            for g, h in zip(a.groups, b.groups):
                if g.raw != h.raw:
                    what = label(a) if a.type else "the drawing"
                    if a.block:
                        what += f" in block {a.block}"
                    out.wrong.append(f"{what} group {g.code} (line {g.line}): changed from {g.shown()} to "
                                     f"{h.shown()}; it stays")
                    break
            else:
                out.wrong.append(f"{a.type} {a.handle} (line {a.line()}): its groups changed; it stays")
    return out


# ---------------------------------------------------------------------------------------------
# Refusals


# A binary drawing has no lines: its messages name the byte where the entity starts ("θέση"), and
# the entity is then found by its handle.
REFUSED_ENTITY = re.compile(r"«([^»]*)» \(handle «([^»]*)», (γραμμή|θέση) (\d+)\)")
LINE_NUMBER = re.compile(r"γραμμή (\d+)")


def refusal(message, original, mapping):
    """(name, sound, detail) of a refusal message."""
    m = REFUSED_ENTITY.search(message)
    entity_type, handle, line = (m.group(1), m.group(2), int(m.group(4)) if m.group(3) == "γραμμή" else None
                                 ) if m else (None, None, None)
    line_any = LINE_NUMBER.search(message)
    line_any = int(line_any.group(1)) if line_any else None
    for name, sound, types, phrases, check in REFUSALS:
        if types is not None and (entity_type is None or not types(entity_type)):
            continue
        if not all(p in message for p in phrases):
            continue
        if not sound:
            return name, False, message
        holds, why = refusal_holds(check, original, entity_type, handle, line, line_any, mapping)
        if holds:
            detail = f"{name}" + (f" («{entity_type}» {handle})" if entity_type else "")
            return name, True, detail
        return name, False, f"{message} [the reason does not hold: {why}]"
    return None, False, message


def record_at(original, line):
    for rec in records_of(original.groups):
        if rec.line() == line:
            return rec
    return None


def entity_named(original, entity_type, handle, line):
    rec = record_at(original, line) if line else None
    if rec is None or rec.type != entity_type:
        rec = next((r for r in records_of(original.groups) if r.handle and r.handle == (handle or "").upper()
                    and r.type == entity_type), None)
    return rec


def refusal_holds(check, original, entity_type, handle, line, line_any, mapping):
    if check == "entity":
        rec = entity_named(original, entity_type, handle, line)
        if rec is None:
            return False, f"the drawing has no «{entity_type}» at line {line} nor with handle {handle}"
        return True, ""
    if check == "tilted":
        if mapping.k == 1:
            return False, "k = 1: a tilted plane is carried exactly"
        rec = entity_named(original, entity_type, handle, line) if entity_type else record_at(original, line or 0)
        if rec is None:
            return False, f"line {line} does not start an entity, nor does handle {handle}"
        e = [0.0, 0.0, 1.0]
        for g in rec.groups:
            if g.code in (210, 220, 230):
                e[(g.code - 210) // 10] = g.number()
        if not Frame(mapping, e).tilted:
            return False, f"«{rec.type}» at line {line} is not in a tilted plane"
        return True, ""
    if check == "no-eof":
        return (not original.ended), "the drawing has its EOF"
    if check == "bad-code":
        if original.problem and original.problem[0] == "bad-code":
            return True, ""
        return False, "every group code reads"
    if check == "bad-number":
        if line_any and line_any - 1 < len(original.lines):
            try:
                float(original.lines[line_any - 1])
                return False, f"line {line_any} reads as a number"
            except ValueError:
                return True, ""
        return False, "no line named"
    if check == "lone-x":
        if line_any:
            for i, g in enumerate(original.groups):
                if g.line == line_any:
                    nxt = original.groups[i + 1] if i + 1 < len(original.groups) else None
                    return (nxt is None or nxt.code != g.code + 10), "its y follows"
        return False, "no group at the line named"
    if check == "dwg":
        return bool(original.lines) and original.lines[0][:4] == b"AC10", "it does not start as a DWG"
    return False, "no check"


# ---------------------------------------------------------------------------------------------
# Runs


def anchors(original):
    """Positions of model-space entities, to choose where the parameters put the drawing."""
    xs, ys = [], []
    recs = records_of(original.groups)
    lay_out(recs)
    for rec in recs:
        if rec.section != "ENTITIES" or rec.paper or rec.type in FOLLOWERS:
            continue
        x = rec.find(10)
        y = rec.find(20)
        try:
            if x is not None and y is not None:
                a, b = x.number(), y.number()
                if abs(a) < 1e9 and abs(b) < 1e9:
                    xs.append(a)
                    ys.append(b)
        except ValueError:
            pass
    return xs, ys


def choose(rng, xs, ys, realistic):
    """A place in the drawing and one far away (a national grid's) or near (readable)."""
    if xs:
        i = rng.randrange(len(xs))
        x, y = xs[i] + rng.uniform(-1, 1), ys[i] + rng.uniform(-1, 1)
    else:
        x, y = rng.uniform(-100, 100), rng.uniform(-100, 100)
    if realistic:
        X, Y = rng.uniform(250000, 750000), rng.uniform(3850000, 4650000)
    else:
        X, Y = x + rng.uniform(-50, 50), y + rng.uniform(-50, 50)
    return x, y, X, Y


def parameters(name, seed, xs, ys, scaled, inverse):
    rng = random.Random(f"{name}/{seed}")
    realistic = seed % 2 == 0
    f = rng.uniform(0, 400)
    dh = rng.uniform(-100, 100) if realistic else rng.uniform(-5, 5)
    k = rng.choice([rng.uniform(0.8, 0.95), rng.uniform(1.05, 1.25)])
    x, y, X, Y = choose(rng, xs, ys, realistic)
    if inverse:  # the drawing is in the target system: the parameters' target point is in it
        x, y, X, Y = X, Y, x, y
    return [round(f, 4), round(x, 3), round(y, 3), round(dh, 3), round(k, 9) if scaled else 1.0,
            round(X, 3), round(Y, 3)]


class Outcome:
    """What one run came to."""

    def __init__(self, kind, text, seed, scaled, inverse, params, detail=None, skip=False):
        self.kind = kind  # right, wrong, cannot, sound, unnamed, broken
        self.text = text
        self.seed, self.scaled, self.inverse, self.params = seed, scaled, inverse, params
        self.detail = detail or []
        self.skip = skip
        self.skipped = None  # the run with --skip-unknown that followed a refusal
        self.faults = {}
        self.disagree = {}
        self.notes = set()

    def run(self):
        return (f"seed {self.seed}, {'k = ' + show(self.params[4]) if self.scaled else 'k = 1'}, "
                f"{'inverse' if self.inverse else 'forward'}{', --skip-unknown' if self.skip else ''}")


def run_cli(cli, params_path, drawing, result, inverse, skip):
    command = [cli, "dxf", params_path, drawing, result]
    if inverse:
        command.append("--inverse")
    if skip:
        command += ["--skip-unknown", "--json"]
    try:
        done = subprocess.run(command, capture_output=True, timeout=300)
    except subprocess.TimeoutExpired:
        return None, "", "it did not finish in 300 s"
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def judge_carried(original, path, result, mapping, stayed, still, outcome_args):
    with open(result, "rb") as file:
        carried = Drawing(file.read())
    found = compare_drawing(original, carried, path, mapping, stayed, still)
    if found.wrong:
        o = Outcome("wrong", found.wrong[0], *outcome_args, detail=found.wrong)
    elif found.unnamed:
        o = Outcome("unnamed", "refused, reason not named: " + found.unnamed[0], *outcome_args,
                    detail=found.unnamed)
    elif found.cannot:
        o = Outcome("cannot", found.cannot[0], *outcome_args, detail=found.cannot)
    else:
        o = Outcome("right", "carried and right", *outcome_args)
    o.faults, o.notes, o.disagree = found.faults, found.notes, found.disagree
    return o


def still_library(original, path):
    """ezdxf's drawing carried by the mapping that moves nothing, with every dimension block that
    model space names: what ezdxf makes of each entity when it should make nothing new."""
    doc, _ = load_library_drawing(path)
    if doc is None:
        return None
    model_dims, _, model_tables = lay_out(records_of(original.groups))
    try:
        return Library(doc, Matrix44(), set(model_dims) | set(model_tables))
    except Exception:  # ezdxf cannot carry the drawing at all: nothing to ask it
        return None


def check_drawing(job):
    """Every run of one drawing; a fault of this script's own is a drawing it cannot tell."""
    try:
        return runs_of(job)
    except Exception as error:
        import traceback
        where = traceback.extract_tb(error.__traceback__)[-1]
        outcome = Outcome("cannot", f"the check itself failed: {type(error).__name__}: {error} "
                                    f"(line {where.lineno})", 0, False, False, [0] * 7)
        return os.path.basename(job[1]), [outcome]


def runs_of(job):
    cli, path, seeds, work, keep = job
    name = os.path.basename(path)
    with open(path, "rb") as file:
        data = file.read()
    original = Drawing(data)
    strict_ok, strict_error = True, None
    try:
        ezdxf.readfile(path)
    except Exception as error:
        strict_ok = False
        strict_error = f"{type(error).__name__}: {error}".splitlines()[0][:120]
    xs, ys = anchors(original)
    still = still_library(original, path)
    folder = tempfile.mkdtemp(prefix=name + ".", dir=work)
    outcomes = []
    try:
        for seed in range(seeds):
            for scaled in (True, False):
                for inverse in (False, True):
                    numbers = parameters(name, seed, xs, ys, scaled, inverse)
                    params_path = os.path.join(folder, f"s{seed}{'k' if scaled else ''}.par")
                    write_parameters(params_path, numbers)
                    numbers = read_parameters(params_path)
                    mapping = Mapping(numbers, inverse)
                    result = os.path.join(folder, f"s{seed}{'k' if scaled else ''}{'i' if inverse else 'f'}.dxf")
                    args = (seed, scaled, inverse, numbers)
                    status, stdout, stderr = run_cli(cli, params_path, path, result, inverse, False)
                    outcomes.append(judge_run(status, stderr, original, path, result, mapping, args,
                                              strict_ok, strict_error, [], False, still))
                    first = outcomes[-1]
                    if status == 1 and REFUSED_ENTITY.search(stderr):
                        skipped = result[:-4] + "s.dxf"
                        status, stdout, stderr = run_cli(cli, params_path, path, skipped, inverse, True)
                        stayed = []
                        if status == 0:
                            try:
                                stayed = [((s.get("handle") or "").upper(), s.get("type"), s.get("line") or 0)
                                          for s in json.loads(stdout).get("stayed", [])]
                            except ValueError:
                                stayed = None
                        if stayed is None:
                            o = Outcome("wrong", "--skip-unknown: its JSON does not read", *args, skip=True)
                        else:
                            o = judge_run(status, stderr, original, path, skipped, mapping, args,
                                          strict_ok, None, stayed, True, still)
                        o.skip = True
                        first.skipped = o
    finally:
        if not keep:
            shutil.rmtree(folder, ignore_errors=True)
    return name, outcomes


def judge_run(status, stderr, original, path, result, mapping, args, strict_ok, strict_error, stayed, skip,
              still):
    written = os.path.exists(result)
    if status == 0:
        if not written:
            return Outcome("wrong", "exit 0 but no result written", *args, skip=skip)
        return judge_carried(original, path, result, mapping, stayed, still, args)
    if status == 1:
        message = " ".join(stderr.split())
        if written:
            return Outcome("wrong", f"refused but a result was written: {message}", *args, skip=skip)
        if not message:
            return Outcome("unnamed", "refused without a message", *args, skip=skip)
        name, sound, detail = refusal(message, original, mapping)
        if sound and name in BROKEN and not strict_ok:
            return Outcome("broken", f"not a drawing (ezdxf: {strict_error}; refused: {name})", *args, skip=skip)
        if sound:
            return Outcome("sound", f"refused: {detail}", *args, skip=skip)
        return Outcome("unnamed", f"refused, reason not named: {detail}", *args, skip=skip)
    return Outcome("wrong", f"exit status {status}: {' '.join(stderr.split())[:200]}", *args, skip=skip)


# ---------------------------------------------------------------------------------------------
# The table


RANK = {"wrong": 0, "unnamed": 1, "cannot": 2, "sound": 3, "broken": 4, "right": 5}


def kind_of(finding):
    """A finding without its entity's handle, line and numbers: findings of one kind once in a row."""
    text = re.sub(r"^(\S+) (\S+ )?\(line \d+\)", r"\1", finding)
    text = re.sub(r" ?\((no handle|line \d+)\)", "", text)
    text = re.sub(r"line \d+", "line", text)
    return re.split(r": expected|: the sweep|: changed from|: left out|: its direction|: proxy graphics piece \d+ "
                    r"\(\w+\) group|, got", text)[0]


def row(outcomes):
    """A drawing's verdict and its text."""
    runs = []
    for o in outcomes:
        runs.append(o)
        if o.skipped is not None:
            runs.append(o.skipped)
    worst = min(runs, key=lambda o: RANK[o.kind])
    if worst.kind == "wrong":
        kinds, count = {}, 0
        for o in runs:
            if o.kind != "wrong":
                continue
            for d in o.detail or [o.text]:
                count += 1
                kinds.setdefault(kind_of(d), ("--skip-unknown: " if o.skip else "") + d)
        shown = list(kinds.values())[:SHOWN]
        more = f" (+{len(kinds) - len(shown)} more kinds)" if len(kinds) > len(shown) else ""
        return "wrong", f"WRONG ({count} findings in {len(kinds)} kinds): " + "; ".join(shown) + more
    if worst.kind == "unnamed":
        return "unnamed", worst.text + (" (--skip-unknown)" if worst.skip else "")
    if worst.kind == "cannot":
        return "cannot", "cannot tell: " + worst.text
    kinds = {o.kind for o in outcomes}
    if len(kinds) == 1:
        text = outcomes[0].text
    else:
        parts = []
        for kind in ("right", "sound", "broken"):
            these = [o for o in outcomes if o.kind == kind]
            if these:
                parts.append(f"{these[0].text} ({len(these)} of {len(outcomes)} runs)")
        text = "; ".join(parts)
    skipped = [o.skipped for o in outcomes if o.skipped is not None]
    if skipped:
        text += "; the rest carried right with --skip-unknown"
    notes = set()
    for o in runs:
        notes |= {n for n in o.notes if n.startswith("ezdxf reads it only") or n.startswith("ezdxf cannot read")}
    if notes:
        note = sorted(notes)[0].split(" (")[0]
        if note.startswith("ezdxf cannot read") and "right" in kinds:
            text = text.replace("carried and right", "carried and right by the hand formulas alone", 1)
        text += " [" + note + "]"
    return "right", text


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cli", required=True, help="tavrelo-cli to try")
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--drawings", default=os.path.normpath(os.path.join(here, "..", "..", "..", "shared", "drawings")))
    parser.add_argument("--seeds", type=int, default=2)
    parser.add_argument("--work", help="folder for the runs' files, which are then kept (default: a "
                                       "temporary folder, removed at the end)")
    parser.add_argument("--only", nargs="+", metavar="NAME")
    parser.add_argument("--verbose", action="store_true")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    a = parser.parse_args()
    if not os.access(a.cli, os.X_OK):
        parser.error(f"{a.cli} is not a program")
    if not os.path.isdir(a.drawings):
        if a.drawings == parser.get_default("drawings"):
            print(f"no drawings to try: {a.drawings} is not there")
            return 77
        parser.error(f"{a.drawings} is not a folder")
    names = sorted(n for n in os.listdir(a.drawings) if n.lower().endswith(".dxf"))
    if a.only:
        names = [n for n in names if any(w == n or w + ".dxf" == n or w in n for w in a.only)]
    if not names:
        parser.error("no drawings")
    if a.seeds < 1:
        parser.error("--seeds must be 1 or more")
    cli = os.path.abspath(a.cli)
    work = a.work
    if work:
        os.makedirs(work, exist_ok=True)
    own = tempfile.mkdtemp(prefix="corpus_check.") if not work else None
    started = time.time()
    jobs = [(cli, os.path.join(a.drawings, n), a.seeds, work or own, bool(work)) for n in names]
    results = {}
    try:
        if a.jobs > 1 and len(jobs) > 1:
            with ProcessPoolExecutor(max_workers=a.jobs) as pool:
                for name, outcomes in pool.map(check_drawing, jobs, chunksize=1):
                    results[name] = outcomes
        else:
            for job in jobs:
                name, outcomes = check_drawing(job)
                results[name] = outcomes
    finally:
        if own:
            shutil.rmtree(own, ignore_errors=True)

    width = max(len(n) for n in names)
    counts = {}
    faults, notes, disagree = {}, set(), {}
    for n in names:
        kind, text = row(results[n])
        counts[kind] = counts.get(kind, 0) + 1
        print(f"{n:<{width}}  {text}")
        for o in results[n]:
            for run in [o] + ([o.skipped] if o.skipped is not None else []):
                for reason, c in run.faults.items():
                    faults[reason] = faults.get(reason, 0) + c
                for key, c in run.disagree.items():
                    disagree[key] = disagree.get(key, 0) + c
                notes |= run.notes
                if a.verbose and run.kind in ("wrong", "cannot", "unnamed"):
                    p = run.params
                    print(f"    {run.run()}: f={p[0]} X1={p[1]} Y1={p[2]} Dh={p[3]} k={p[4]} X1N={p[5]} Y1N={p[6]}")
                    for d in run.detail or [run.text]:
                        print(f"      {d}")
    print()
    total = len(names)
    print(f"{total} drawings: {counts.get('right', 0)} carried right or refused for a named reason, "
          f"{counts.get('wrong', 0)} WRONG, {counts.get('unnamed', 0)} refused for a reason not named, "
          f"{counts.get('cannot', 0)} cannot tell; {a.seeds} seeds, {time.time() - started:.0f} s")
    if faults:
        print("where ezdxf is not the yardstick (its faults, where the hand formulas decided, and the "
              "rewriter's own choices):")
        for reason, c in sorted(faults.items(), key=lambda x: -x[1]):
            print(f"  {c:6d}  {reason}")
    if disagree:
        print("ezdxf and the hand formulas disagree where no ezdxf fault is named (ezdxf decided; "
              "one of them is wrong):")
        for key, c in sorted(disagree.items(), key=lambda x: -x[1]):
            print(f"  {c:6d}  {key}")
    if a.verbose and notes:
        print("notes:")
        for n in sorted(notes):
            print(f"  {n}")
    bad = counts.get("wrong", 0) + counts.get("unnamed", 0) + counts.get("cannot", 0)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
