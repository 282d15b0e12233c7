#!/usr/bin/python3
"""Draws maps that `tavrelo-cli map` wrote as GeoJSON on one plain plot of longitude and latitude
(WGS84, degrees; one degree of longitude drawn as long as it is on the ground there), read with
Python's own json module: an outside reader's view of where a survey lands. Lines and curves
as lines, points as triangles with their Pn, block insert points as squares, texts as their words.

    python3 scripts/render_map.py PICTURE TITLE MAP.geojson [MAP.geojson ...]

Needs python3-matplotlib.
"""

import json
import math
import sys
import textwrap

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def main():
    picture, title, maps = sys.argv[1], sys.argv[2], sys.argv[3:]
    fig = plt.figure(figsize=(8, 8), dpi=100)
    ax = fig.add_axes([0.16, 0.1, 0.8, 0.82])
    latitudes = []
    notes = []
    for name in maps:
        with open(name, encoding="utf-8") as f:
            collection = json.load(f)
        notes.append(collection.get("tavrelo", {}).get("accuracy", ""))
        for feature in collection["features"]:
            geometry, properties = feature["geometry"], feature["properties"]
            if geometry["type"] == "LineString":
                lon = [p[0] for p in geometry["coordinates"]]
                lat = [p[1] for p in geometry["coordinates"]]
                ax.plot(lon, lat, color="#c00000", linewidth=1.0)
                latitudes += lat
                continue
            lon, lat = geometry["coordinates"]
            latitudes.append(lat)
            kind = properties.get("kind")
            if kind == "text":
                ax.annotate(properties["text"], (lon, lat), fontsize=6, color="#805000")
            elif kind == "insert":
                ax.plot(lon, lat, "s", markersize=4, markerfacecolor="none", color="#007000")
            elif kind == "point":
                ax.plot(lon, lat, "+", markersize=4, color="#404040")
            else:
                ax.plot(lon, lat, "^", markersize=5, markerfacecolor="none", color="#0040c0")
                if properties.get("Pn", "").startswith("Σ"):
                    ax.annotate(properties["Pn"], (lon, lat), xytext=(4, 4), textcoords="offset points",
                                fontsize=8, color="#0040c0")
    middle = sum(latitudes) / len(latitudes)
    ax.set_aspect(1 / math.cos(math.radians(middle)))
    ax.ticklabel_format(useOffset=False, style="plain")
    ax.tick_params(labelsize=8)
    ax.set_xlabel("λ (μοίρες, WGS84)")
    ax.set_ylabel("φ (μοίρες, WGS84)")
    ax.grid(True, color="#dddddd", linewidth=0.5)
    ax.set_title(title, fontsize=10)
    note = textwrap.fill(next((n for n in notes if n), ""), 120)
    fig.text(0.5, 0.012, note, ha="center", va="bottom", fontsize=7)
    fig.savefig(picture)


if __name__ == "__main__":
    main()
