"""Writes the DXF files the CAD converter's tests read, with ezdxf.

    python3 MakeDxfFixtures.py OUTPUT-FOLDER           the test files
    python3 MakeDxfFixtures.py OUTPUT-FOLDER BLOCKS    "blocks-BLOCKS.dxf" only: BLOCKS
                                                       blocks of 50 entities, for the benchmark

The symbol library holds three blocks with attribute definitions, written
the same in R12 and R2018 (R12 has no light polylines, so its outlines are
POLYLINE entities with the same vertices and bulges) and again as binary DXF.
"kinds.dxf" holds one block per entity kind; the others are the edge cases
the converter must read or refuse. Nothing here is committed.
"""
import os
import sys

import ezdxf


def symbol_library(version):
    doc = ezdxf.new(version)
    polyline = (lambda block, points, close: block.add_lwpolyline(points, format="xyb", close=close)) \
        if version != "R12" else \
        (lambda block, points, close: block.add_polyline2d(points, format="xyb", close=close))

    pump = doc.blocks.new("Pump", base_point=(1, 1))
    pump.add_circle((1, 1), 1)
    pump.add_line((1, 2), (3, 2))
    pump.add_attdef("CAPACITY", (0, -1), dxfattribs={"prompt": "Capacity?", "height": 0.25})
    pump.add_attdef("SEAL-TYPE", (0, -1.5), text="Mechanical", dxfattribs={"prompt": "Seal type", "height": 0.25})

    valve = doc.blocks.new("Valve")
    valve.add_solid([(0, 0), (0, 1), (1, 0.5)])
    valve.add_solid([(2, 0), (2, 1), (1, 0.5)])
    polyline(valve, [(0, 1, 0), (2, 1, 1), (2, 1.5, 0)], False)
    valve.add_attdef("SIZE", (0, -0.5), text="2\"", dxfattribs={"prompt": "Size", "height": 0.2})

    tank = doc.blocks.new("Tank")
    polyline(tank, [(0, 0, 0), (4, 0, 0), (4, 6, 0.5), (0, 6, 0)], True)
    tank.add_arc((2, 6), 2, 0, 180)
    tank.add_text("T-1", dxfattribs={"insert": (1, 3), "height": 0.5, "rotation": 90})
    tank.add_point((2, 2))
    tank.add_point((2, 3))
    tank.add_attdef("NOTE", (0, -1), text='say "hi" =1+2', dxfattribs={"prompt": 'Note "quoted"', "height": 0.2})
    tank.add_attdef("FLOW RATE", (0, -1.5), text="10", dxfattribs={"prompt": "Flow", "height": 0.2})
    tank.add_attdef("FLOW-RATE", (0, -2), text="20", dxfattribs={"prompt": "Flow again", "height": 0.2})
    doc.modelspace().add_blockref("Pump", (10, 10))
    return doc


def kinds():
    doc = ezdxf.new("R2018")
    doc.blocks.new("Line", base_point=(1, 1)).add_line((1, 1), (3, 2))
    doc.blocks.new("Polyline").add_lwpolyline([(0, 0, 0), (2, 0, 1), (2, 2, 0)], format="xyb", close=True)
    doc.blocks.new("Circle").add_circle((2, 3), 1.5)
    doc.blocks.new("Arc").add_arc((0, 0), 2, 0, 90)
    doc.blocks.new("Ellipse").add_ellipse((1, 1), major_axis=(3, 0), ratio=0.5)
    doc.blocks.new("Solid").add_solid([(0, 0), (1, 0), (0, 1), (1, 1)])
    doc.blocks.new("Text").add_text("Hello", dxfattribs={"insert": (1, 2), "height": 0.5})
    doc.blocks.new("MText").add_mtext("{\\fArial|b1;Feed}\\Pline \\~two", dxfattribs={"insert": (0, 1), "char_height": 0.25})
    # A block that only nests another, its base point away from the origin.
    doc.blocks.new("Inner", base_point=(0.5, 0)).add_line((0.5, 0), (1.5, 0))
    doc.blocks.new("Outer", base_point=(1, 1)).add_blockref(
        "Inner", (3, 4), dxfattribs={"xscale": 2, "yscale": 0.5, "rotation": 90})
    anonymous = doc.blocks.new_anonymous_block()
    anonymous.add_line((0, 0), (1, 1))
    hatch = doc.blocks.new("Hatched")
    hatch.add_line((0, 0), (1, 0))
    hatch.add_hatch().paths.add_polyline_path([(0, 0), (1, 0), (1, 1)])
    return doc


def write(folder, name, doc, fmt="asc"):
    doc.saveas(os.path.join(folder, name), fmt=fmt)


def large(folder, blocks):
    doc = ezdxf.new("R2018")
    for b in range(blocks):
        block = doc.blocks.new("Symbol %d" % b)
        for e in range(10):
            block.add_line((e, 0), (e, 1))
            block.add_circle((e, 2), 0.5)
            block.add_arc((e, 3), 0.5, 0, 90)
            block.add_lwpolyline([(e, 4, 0), (e + 1, 4, 0.5), (e + 1, 5, 0)], format="xyb")
            block.add_text("T%d" % e, dxfattribs={"insert": (e, 6), "height": 0.2})
    write(folder, "blocks-%d.dxf" % blocks, doc)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    if len(sys.argv) > 2:
        large(folder, int(sys.argv[2]))
        return
    for version, name in (("R2018", "symbols-r2018.dxf"), ("R12", "symbols-r12.dxf")):
        write(folder, name, symbol_library(version))
    write(folder, "symbols-binary.dxf", symbol_library("R2018"), fmt="bin")
    write(folder, "kinds.dxf", kinds())

    station = ezdxf.new("R2018")
    msp = station.modelspace()
    msp.add_lwpolyline([(0, 0), (10, 0), (10, 5), (0, 5)], close=True)
    msp.add_circle((5, 2.5), 1)
    write(folder, "pump station.dxf", station)

    loop = ezdxf.new("R2018")
    loop.blocks.new("Loop").add_line((0, 0), (1, 0))
    loop.blocks.get("Loop").add_blockref("Loop", (1, 1))
    write(folder, "self-insert.dxf", loop)

    # Block names beyond ASCII: in R12 in the code page the header declares
    # (a character outside it written as a "\U+" escape), in R2018 in UTF-8.
    for version, name in (("R12", "names-r12.dxf"), ("R2018", "names-r2018.dxf")):
        doc = ezdxf.new(version)
        doc.blocks.new("Kühler Ø2 Ω").add_line((0, 0), (1, 0))
        write(folder, name, doc)

    with open(os.path.join(folder, "symbols-r2018.dxf"), "rb") as f:
        text = f.read()
    with open(os.path.join(folder, "symbols-binary.dxf"), "rb") as f:
        binary = f.read()
    with open(os.path.join(folder, "truncated.dxf"), "wb") as f:
        f.write(text[:len(text) // 2])
    with open(os.path.join(folder, "truncated-binary.dxf"), "wb") as f:
        f.write(binary[:len(binary) // 2])
    # A coordinate of the first circle replaced by a word.
    at = text.index(b"CIRCLE")
    at = text.index(b"\n 10\n", at) + len(b"\n 10\n")
    with open(os.path.join(folder, "mangled.dxf"), "wb") as f:
        f.write(text[:at] + b"abc" + text[text.index(b"\n", at):])
    # The binary copy with a group code no DXF file has after its first section.
    at = binary.index(b"HEADER\x00") + len(b"HEADER\x00")
    with open(os.path.join(folder, "mangled-binary.dxf"), "wb") as f:
        f.write(binary[:at] + b"\x0f\x27" + binary[at + 2:])
    # Content that begins as a DWG drawing does, under a DXF name.
    with open(os.path.join(folder, "signature.dxf"), "wb") as f:
        f.write(b"AC1032\x00\x00\x00\x00\x06\x1b\x00")
    with open(os.path.join(folder, "not-dxf.dxf"), "wb") as f:
        f.write(b"This is a note\nabout a pump\n")


if __name__ == "__main__":
    main()
