// A small static server for the page: node serve.mjs DIR [PORT]; serves DIR
// on 127.0.0.1 only (PORT 0 or none: any free port) and prints the address.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.png': 'image/png', '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
};

// Resolves to the listening server; only files below root are served.
export function serve(root, port = 0) {
  const base = fs.realpathSync(root);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end('bad request');
      return;
    }
    const file = path.resolve(base, '.' + (name.endsWith('/') ? name + 'index.html' : name));
    if (request.method !== 'GET' || (file !== base && !file.startsWith(base + path.sep))) {
      response.writeHead(404).end('not found');
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end('not found');
        return;
      }
      response.writeHead(200, { 'Content-Type': Types[path.extname(file)] || 'application/octet-stream' });
      response.end(bytes);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [root, port = '0'] = process.argv.slice(2);
  if (!root || !/^\d{1,5}$/.test(port) || Number(port) > 65535) {
    console.error('usage: node serve.mjs DIR [PORT]  (PORT 0 to 65535)');
    process.exit(2);
  }
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    console.error(`pexlo: ${root}: no page here (no index.html)`);
    process.exit(1);
  }
  serve(root, Number(port)).then(
    (server) => console.log(`pexlo page: http://127.0.0.1:${server.address().port}/`),
    (error) => {
      console.error(`pexlo: 127.0.0.1:${port}: cannot serve the page: ${error.code === 'EADDRINUSE' ? 'the port is in use' : error.message}`);
      process.exit(1);
    });
}
