#!/usr/bin/python3
"""XML mesh documents written from the format's layout: a "mesh" of three "buffer" elements
(standard, 2tcoords and tangents vertices), each with a material attribute set, a bounding box,
a vertex list and an index list, in UTF-8 with LF and in UTF-16LE with a byte-order mark and
CR LF; and a level document that holds no mesh.

  xml_mesh_fixtures.py DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import neutral_meshes  # noqa: E402


def num(x):
    return ('%.6f' % x).rstrip('0').rstrip('.') if x != int(x) else '%d' % x


def box_of(points):
    lo = [min(p[i] for p in points) for i in range(3)]
    hi = [max(p[i] for p in points) for i in range(3)]
    return ' '.join(num(x) for x in lo), ' '.join(num(x) for x in hi)


def buffer_xml(kind, verts, tris, diffuse):
    lines = ['  <buffer>']
    lo, hi = box_of(verts)
    lines.append('    <boundingBox minEdge="%s" maxEdge="%s" />' % (lo, hi))
    lines.append('    <material>')
    lines.append('      <enum name="Type" value="solid" />')
    lines.append('      <color name="Diffuse" value="%s" />' % diffuse)
    lines.append('      <float name="Shininess" value="12.5" />')
    lines.append('    </material>')
    lines.append('    <vertices type="%s" vertexCount="%d">' % (kind, len(verts)))
    for i, (x, y, z) in enumerate(verts):
        fields = [num(x), num(y), num(z), '0', '1', '0', 'ff%02x%02x%02x' % (i % 256, (i * 7) % 256, 40),
                  num((i % 10) / 10.0), num((i % 7) / 7.0)]
        if kind == '2tcoords':
            fields += [num(0.5), num(0.25)]
        if kind == 'tangents':
            fields += ['1', '0', '0', '0', '0', '1']
        lines.append('      ' + ' '.join(fields))
    lines.append('    </vertices>')
    flat = [i for t in tris for i in t]
    lines.append('    <indices indexCount="%d">' % len(flat))
    for k in range(0, len(flat), 12):
        lines.append('      ' + ' '.join(str(i) for i in flat[k:k + 12]))
    lines.append('    </indices>')
    lines.append('  </buffer>')
    return lines


def document():
    sv, st = neutral_meshes.sphere(400)
    bv, bt = neutral_meshes.box()
    tv, tt = [(0, 0, 0), (1, 0, 0), (0, 0, -1)], [(0, 1, 2)]
    lines = ['<?xml version="1.0"?>', '<mesh xmlns="http://example.org/zad-mesh">']
    lines += buffer_xml('standard', sv, st, 'ff00ff00')
    lines += buffer_xml('2tcoords', bv, bt, '80ffffff')
    lines += buffer_xml('tangents', tv, tt, 'ffff0000')
    lines.append('</mesh>')
    return lines


def main(out):
    os.makedirs(out, exist_ok=True)
    lines = document()
    with open(os.path.join(out, 'mesh_utf8.xml'), 'wb') as f:
        f.write(('\n'.join(lines) + '\n').encode('utf-8'))
    with open(os.path.join(out, 'mesh_utf16.xml'), 'wb') as f:
        f.write(b'\xff\xfe' + ('\r\n'.join(lines) + '\r\n').replace(
            '<?xml version="1.0"?>', '<?xml version="1.0" encoding="UTF-16"?>').encode('utf-16-le'))
    with open(os.path.join(out, 'level.xml'), 'w') as f:
        f.write('<?xml version="1.0"?>\n<level name="crypt">\n  <object id="1" />\n</level>\n')


if __name__ == '__main__':
    main(sys.argv[1])
