// A 100 MB data file is browsed in bounded memory: the table at its start,
// middle and end, the plot of every value and a zoom into it, with the
// file read a slice at a time. The memory of the browser's processes
// (their resident set, from /proc) grows while it is browsed by less than
// a page would hold that read the file whole (the file and its doubles,
// 233 MB), garbage not yet collected included, and by well under the
// file's size once the garbage is collected: what the page holds. Linux
// only: it reads /proc.
import assert from 'node:assert/strict';
import { openSync, closeSync, readFileSync, writeSync } from 'node:fs';
import { test } from 'node:test';

import { openPage } from './browser.js';
import { generator, useSite } from './fixtures.js';

const fileBytes = 100 * 1000 * 1000;
const peakGrowth = 1.5 * fileBytes; // garbage included
// Once collected: the JavaScript heap is back to a few MiB, but the
// renderer keeps some 40 to 55 MiB of the memory that the scan's slices
// passed through, the same for a 20, 100 or 300 MB file; a page that held
// the file would hold 100 MB more.
const heldGrowth = 64 * 2 ** 20;

const site = useSite();

function residentBytes(pid) {
    const status = readFileSync(`/proc/${pid}/status`, 'utf8').match(/^VmRSS:\s+(\d+) kB/m);
    return status ? Number(status[1]) * 1024 : 0;
}

// The resident bytes of the renderers (the page's, its workers' and
// any spare) and of all the browser's processes, by the browser's own
// list of them.
async function memoryOf(cdp) {
    const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
    let renderer = 0;
    let all = 0;
    for (const { id, type } of processInfo) {
        const bytes = residentBytes(id);
        all += bytes;
        if (type === 'renderer') renderer += bytes;
    }
    return { renderer, all };
}

const megabytes = (bytes) => `${(bytes / 2 ** 20).toFixed(1)} MiB`;

test('a 100 MB file is browsed in bounded memory', { skip: process.platform !== 'linux' && 'reads /proc' }, async (t) => {
    const file = site.fixtures.file('hundred.dat', new Uint8Array(0));
    const out = openSync(file, 'w');
    const next = generator(100);
    const block = new Uint8Array(1 << 20);
    const words = new DataView(block.buffer);
    for (let written = 0; written < fileBytes; written += block.length) {
        for (let i = 0; i < block.length; i += 4) words.setUint32(i, next());
        writeSync(out, block, 0, Math.min(block.length, fileBytes - written));
    }
    closeSync(out);
    const count = Math.floor(fileBytes / 6);

    const { page, problems, context } = await openPage(site.browser, site.origin);
    const cdp = await site.browser.newBrowserCDPSession();
    await page.waitForFunction(() => window.real6Page.lastRun()?.waiting === true);
    const start = await memoryOf(cdp);

    const began = Date.now();
    await page.setInputFiles('#data-file', file);
    await page.waitForFunction((n) => document.getElementById('plot-range').textContent === `values 0 to ${n - 1}`, count, { timeout: 120000 });
    const plotted = Date.now() - began;
    let peak = await memoryOf(cdp);
    const visible = (await page.evaluate(() => window.real6Page.rows())).length;
    for (const index of [Math.floor(count / 2), count - 1, 0, 7777777]) {
        await page.fill('#go-to', String(index));
        await page.click('#go');
        await page.waitForFunction((top) => window.real6Page.rows()[0]?.[0] === String(top), Math.min(index, count - visible));
        await page.focus('#values');
        for (let i = 0; i < 20; ++i) await page.keyboard.press(index === count - 1 ? 'PageUp' : 'PageDown');
        const now = await memoryOf(cdp);
        peak = { renderer: Math.max(peak.renderer, now.renderer), all: Math.max(peak.all, now.all) };
    }
    await page.click('#zoom-in');
    await page.waitForFunction((n) => document.getElementById('plot-range').textContent !== `values 0 to ${n - 1}`, count, { timeout: 120000 });
    const end = await memoryOf(cdp);
    peak = { renderer: Math.max(peak.renderer, end.renderer), all: Math.max(peak.all, end.all) };
    const pageSession = await context.newCDPSession(page);
    await pageSession.send('HeapProfiler.collectGarbage');
    await page.waitForTimeout(5000);
    await pageSession.send('HeapProfiler.collectGarbage');
    const held = await memoryOf(cdp);
    const heap = await page.evaluate(() => [performance.memory.usedJSHeapSize, performance.memory.totalJSHeapSize]);

    t.diagnostic(`the plot of all ${count} values drawn in ${(plotted / 1000).toFixed(1)} s`);
    t.diagnostic(`renderers: ${megabytes(start.renderer)} before the file, at most ${megabytes(peak.renderer)} while browsing it, ${megabytes(held.renderer)} after a collection`);
    t.diagnostic(`all the browser's processes: ${megabytes(start.all)}, at most ${megabytes(peak.all)}, ${megabytes(held.all)}`);
    t.diagnostic(`the page's JavaScript heap after the collection: ${megabytes(heap[0])} used of ${megabytes(heap[1])}`);
    assert.ok(peak.renderer - start.renderer < peakGrowth, `the renderers grew by ${megabytes(peak.renderer - start.renderer)}`);
    assert.ok(held.renderer - start.renderer < heldGrowth, `the renderers hold ${megabytes(held.renderer - start.renderer)} more`);
    assert.ok(peak.all - start.all < peakGrowth, `the browser grew by ${megabytes(peak.all - start.all)}`);
    assert.deepEqual(problems, []);
    await cdp.detach();
    await context.close();
});
