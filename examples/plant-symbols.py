"""Writes the demo's CAD symbol library, "Plant Symbols.dxf", with ezdxf.

    /usr/bin/python3 plant-symbols.py OUTPUT-FILE

Two blocks, drawn in millimetres, each with the attribute definitions a
drafter gives a symbol: "Diaphragm Pump" (its "Capacity", named like a field
of the project's equipment, and its "Seal_Type") and "Ball Valve" (its
"Size"). The Shape Conversion Wizard makes a master of each block.
"""
import sys

import ezdxf


def main():
    doc = ezdxf.new("R2018")

    pump = doc.blocks.new("Diaphragm Pump", base_point=(0, 0))
    pump.add_circle((0, 0), 10)
    pump.add_lwpolyline([(-10, 0), (0, 10), (10, 0)])
    pump.add_line((-7, -7), (-12, -14))
    pump.add_line((7, -7), (12, -14))
    pump.add_attdef("Capacity", (-10, -20), dxfattribs={"prompt": "Capacity", "height": 2.5})
    pump.add_attdef("Seal_Type", (-10, -24), text="Double", dxfattribs={"prompt": "Seal type", "height": 2.5})

    valve = doc.blocks.new("Ball Valve", base_point=(0, 0))
    valve.add_solid([(-8, -4), (-8, 4), (0, 0)])
    valve.add_solid([(8, -4), (8, 4), (0, 0)])
    valve.add_circle((0, 0), 2.5)
    valve.add_attdef("Size", (-8, -9), text="50", dxfattribs={"prompt": "Nominal size", "height": 2.5})

    doc.saveas(sys.argv[1])


if __name__ == "__main__":
    main()
