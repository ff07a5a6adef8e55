// npm start: serves dist/ on this machine alone (127.0.0.1, or HOST), on
// PORT (default 8034; 0 picks a free port), and prints the address. Every
// answer carries the headers that isolate the page from other origins
// (COOP and COEP), without which a browser gives the page no
// SharedArrayBuffer and the programs' terminal cannot wait for keys, and
// a Content-Security-Policy that lets the page load and fetch from its own
// origin alone.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const dist = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', 'dist');
const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.txt': 'text/plain; charset=utf-8',
    '.png': 'image/png',
};
export const headers = {
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
    'Cross-Origin-Resource-Policy': 'same-origin',
    'Content-Security-Policy':
        "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; connect-src 'self'; worker-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'",
    'X-Content-Type-Options': 'nosniff',
    'Cache-Control': 'no-cache',
};

try {
    await stat(path.join(dist, 'index.html'));
} catch {
    console.error('serve: no dist/index.html: build the site first (npm run build)');
    process.exit(1);
}

const server = createServer(async (request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let name = decodeURIComponent(url.pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(dist, path.normalize(name));
    if (!file.startsWith(dist + path.sep) || (request.method !== 'GET' && request.method !== 'HEAD')) {
        response.writeHead(request.method === 'GET' || request.method === 'HEAD' ? 404 : 405, headers).end();
        return;
    }
    try {
        const body = await readFile(file);
        response.writeHead(200, { ...headers, 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
        response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
        response.writeHead(404, { ...headers, 'Content-Type': types['.txt'] }).end('not found\n');
    }
});

const port = process.env.PORT === undefined || process.env.PORT === '' ? 8034 : Number(process.env.PORT);
const host = process.env.HOST || '127.0.0.1';
server.listen(port, host, () => {
    const { port: listening } = server.address();
    console.log(`Serving ${path.relative(process.cwd(), dist) || '.'} at http://${host}:${listening}/`);
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.close(() => process.exit(0)));
