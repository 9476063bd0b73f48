// A zip archive of stored (uncompressed) entries: the saved MGG files in one download.
'use strict';
const Crc32Table = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function Crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = Crc32Table[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// A date as the zip format holds it: DOS's time and date, local time, to
// two seconds (the format's years begin in 1980).
function DosDateTime(date) {
  const year = Math.min(Math.max(date.getFullYear(), 1980), 2107);
  return {
    time: (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
    date: ((year - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate(),
  };
}

// entries: [{name, bytes}], each dated `date`; returns the archive's bytes.
function StoredZip(entries, date) {
  const encoder = new TextEncoder();
  const when = DosDateTime(date);
  const parts = [];
  const central = [];
  let offset = 0;
  const header = (size) => {
    const b = new Uint8Array(size);
    return { b, v: new DataView(b.buffer) };
  };
  for (const { name, bytes } of entries) {
    const n = encoder.encode(name);
    const crc = Crc32(bytes);
    const local = header(30);
    local.v.setUint32(0, 0x04034b50, true);
    local.v.setUint16(4, 20, true);
    local.v.setUint16(6, 0x0800, true);  // names in UTF-8
    local.v.setUint16(10, when.time, true);
    local.v.setUint16(12, when.date, true);
    local.v.setUint32(14, crc, true);
    local.v.setUint32(18, bytes.length, true);
    local.v.setUint32(22, bytes.length, true);
    local.v.setUint16(26, n.length, true);
    const dir = header(46);
    dir.v.setUint32(0, 0x02014b50, true);
    dir.v.setUint16(4, 20, true);
    dir.v.setUint16(6, 20, true);
    dir.v.setUint16(8, 0x0800, true);
    dir.v.setUint16(12, when.time, true);
    dir.v.setUint16(14, when.date, true);
    dir.v.setUint32(16, crc, true);
    dir.v.setUint32(20, bytes.length, true);
    dir.v.setUint32(24, bytes.length, true);
    dir.v.setUint16(28, n.length, true);
    dir.v.setUint32(42, offset, true);
    parts.push(local.b, n, bytes);
    central.push(dir.b, n);
    offset += 30 + n.length + bytes.length;
  }
  const size = central.reduce((s, p) => s + p.length, 0);
  const end = header(22);
  end.v.setUint32(0, 0x06054b50, true);
  end.v.setUint16(8, entries.length, true);
  end.v.setUint16(10, entries.length, true);
  end.v.setUint32(12, size, true);
  end.v.setUint32(16, offset, true);
  const all = [...parts, ...central, end.b];
  const out = new Uint8Array(all.reduce((s, p) => s + p.length, 0));
  let o = 0;
  for (const p of all) {
    out.set(p, o);
    o += p.length;
  }
  return out;
}
