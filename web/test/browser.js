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
        // In a process group of its own, npm and the server it starts end
        // together.
        const server = spawn('npm', ['start', '--silent'], {
            cwd: webFolder, env: { ...process.env, PORT: '0' }, stdio: ['ignore', 'pipe', 'inherit'], detached: true,
        });
        // Ended with the tests, also when they end without their after().
        const endServer = () => {
            try {
                process.kill(-server.pid, 'SIGTERM');
            } catch {
                // already ended
            }
        };
        process.once('exit', endServer);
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
                        process.kill(-server.pid, 'SIGTERM');
                    }),
                });
            }
        });
    });
}

// A page of the site in a context of its own, which records every request
// the page and its workers make, and every console error and uncaught
// exception.
export async function openPage(browser, origin, options = {}) {
    const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1280, height: 900 }, ...options });
    const requests = [];
    const problems = [];
    context.on('request', (request) => requests.push(request.url()));
    const page = await context.newPage();
    page.on('console', (message) => {
        if (message.type() === 'error') problems.push(`console: ${message.text()}`);
    });
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    await page.goto(origin + '/');
    await page.waitForFunction(() => window.real6Page !== undefined);
    return { context, page, requests, problems };
}

// Requests that left the page's origin (blob: and data: addresses are the
// page's own).
export function foreignRequests(requests, origin) {
    return requests.filter((url) => !url.startsWith(origin + '/') && !url.startsWith('blob:') && !url.startsWith('data:'));
}
