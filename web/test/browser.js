// The browser and the server for the page's tests: Debian's chromium (or
// the one CHROMIUM names, else the first chromium on PATH) driven by
// playwright-core, and the site served by `npm start` itself on a free
// port.
import { spawn } from 'node:child_process';
import { accessSync, constants } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const webFolder = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

export function findChromium() {
    if (process.env.CHROMIUM) return process.env.CHROMIUM;
    for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
        for (const name of ['chromium', 'chromium-browser']) {
            const candidate = path.join(folder, name);
            try {
                accessSync(candidate, constants.X_OK);
                return candidate;
            } catch {
                // not here
            }
        }
    }
    throw new Error('no chromium on PATH: install it (tools/install-packages web) or name it in CHROMIUM');
}

// Flags for a browser that talks to nothing but the page: no background
// connections, no updates, no sync, no first-run pages, no QUIC; a fresh
// profile is Playwright's own for each launch.
export function launchBrowser() {
    return chromium.launch({
        executablePath: findChromium(),
        headless: true,
        args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
            '--disable-component-update', '--disable-sync', '--enable-precise-memory-info'],
    });
}

// `npm start` with PORT=0: resolves with { origin, stop } once it prints
// its address.
export function startServer() {
    return new Promise((resolve, reject) => {
        const server = spawn('npm', ['start', '--silent'], { cwd: webFolder, env: { ...process.env, PORT: '0' }, stdio: ['ignore', 'pipe', 'inherit'] });
        let printed = '';
        server.on('error', reject);
        server.on('exit', (code) => reject(new Error(`npm start ended with ${code}: ${printed}`)));
        server.stdout.on('data', (chunk) => {
            printed += chunk;
            const address = printed.match(/at (http:\/\/[^\s/]+)\//);
            if (address) {
                server.removeAllListeners('exit');
                resolve({
                    origin: address[1],
                    printed,
                    stop: () => new Promise((done) => {
                        server.on('exit', done);
                        server.kill('SIGTERM');
                    }),
                });
            }
        });
    });
}
