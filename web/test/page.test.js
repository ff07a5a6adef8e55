// The page as a whole: it loads with no console error from the page's own
// origin alone, isolated across origins; every control is labelled and
// reached from the keyboard, and axe-core finds no serious or critical
// fault; and it still looks like its committed screenshot.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { foreignRequests, openPage, webFolder } from './browser.js';
import { real6, useSite } from './fixtures.js';

const site = useSite();

// The page with something in each part: a file's values and plot, a run
// of twothirds that has ended.
async function pageInUse() {
    const values = Array.from({ length: 5000 }, (_, i) => String(Math.sin(i / 300) * 1000 + ((i * 7919) % 101)));
    const wave = site.fixtures.file('wave.dat', real6(['encode', '--from', 'double'], values.join('\n') + '\n').output);
    const opened = await openPage(site.browser, site.origin);
    const { page } = opened;
    await page.setInputFiles('#data-file', wave);
    await page.waitForFunction(() => document.getElementById('plot-range').textContent === 'values 0 to 4999');
    await page.waitForFunction(() => window.real6Page.lastRun()?.waiting === true);
    await page.focus('#terminal textarea');
    await page.keyboard.type('100');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.real6Page.lastRun().status === 0);
    return opened;
}

test('the page loads from its own origin alone, isolated, with no console error', async () => {
    const { page, requests, problems, context } = await openPage(site.browser, site.origin);
    const response = await page.goto(site.origin + '/');
    const headers = response.headers();
    assert.equal(headers['cross-origin-opener-policy'], 'same-origin');
    assert.equal(headers['cross-origin-embedder-policy'], 'require-corp');
    assert.match(headers['content-security-policy'], /default-src 'self'/);
    assert.equal(await page.evaluate(() => crossOriginIsolated), true);
    await page.waitForFunction(() => window.real6Page.lastRun()?.waiting === true);
    // The modules and the scripts all came, from the page's own origin.
    for (const name of ['/main.js', '/real6.wasm', '/programs/twothirds.wasm', '/programs/real6.wasm', '/program_worker.js']) {
        assert.ok(requests.includes(site.origin + name), `${name} was requested`);
    }
    assert.deepEqual(foreignRequests(requests, site.origin), []);
    assert.deepEqual(problems, []);
    await context.close();
});

test('every control is labelled and reached from the keyboard, and axe-core finds no serious fault', async () => {
    const { page, problems, context } = await pageInUse();
    await page.evaluate(readFileSync(path.join(webFolder, 'node_modules', 'axe-core', 'axe.min.js'), 'utf8'));
    const results = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
    const serious = results.violations.filter((violation) => violation.impact === 'serious' || violation.impact === 'critical');
    assert.deepEqual(serious.map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target).join(', ')}`), []);
    const unlabelled = results.violations.filter((violation) => /label|name/.test(violation.id));
    assert.deepEqual(unlabelled.map((violation) => violation.id), []);

    // Tab from the top of the page, twice round: every control that can
    // take a key is met, each with a name a screen reader reads.
    const controls = await page.evaluate(() => Array.from(
        document.querySelectorAll('input, select, textarea, button, a[href], [tabindex="0"]'),
        (element) => element.id || element.className).filter((name) => name !== ''));
    const met = new Set();
    await page.evaluate(() => document.activeElement?.blur());
    for (let i = 0; i < controls.length * 2 + 10; ++i) {
        await page.keyboard.press('Tab');
        met.add(await page.evaluate(() => document.activeElement.id || document.activeElement.className));
    }
    const visible = await page.evaluate((names) => names.filter((name) => {
        const element = document.getElementById(name) ?? document.getElementsByClassName(name)[0];
        return element && !element.hidden && !element.disabled && element.getClientRects().length > 0;
    }), controls);
    assert.deepEqual(visible.filter((name) => !met.has(name)), []);
    assert.ok(met.has('xterm-helper-textarea'), 'the terminal takes keys');
    assert.deepEqual(problems, []);
    await context.close();
});

// The committed screenshot, test/screenshot.png, against the page as it is
// now. A pixel counts as changed when a colour channel differs by more than
// 48 of 255, which lets through the softer or harder edges of another
// Chromium's or FreeType's antialiasing; up to 0.1% of the pixels may
// change, about a word's worth, so that a moved control, a changed colour,
// a line of text or a part of the page missing fails. On this machine the
// page renders the same pixels every time (0 changed).
// UPDATE_SCREENSHOT=1 npm test writes a new one on purpose.
const screenshotFile = path.join(webFolder, 'test', 'screenshot.png');
const allowedChange = 0.001;

test('the page still looks like its screenshot', async (t) => {
    const { page, context } = await pageInUse();
    await page.evaluate(() => document.activeElement?.blur());
    const actual = await page.screenshot({ fullPage: true });
    if (process.env.UPDATE_SCREENSHOT === '1') {
        writeFileSync(screenshotFile, actual);
        t.diagnostic(`wrote ${path.relative(webFolder, screenshotFile)}`);
    }
    assert.ok(existsSync(screenshotFile), 'no test/screenshot.png: make one with UPDATE_SCREENSHOT=1 npm test');
    const comparison = await page.evaluate(async ([expectedBase64, actualBase64]) => {
        const pixels = async (base64) => {
            const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
            const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
            const canvas = new OffscreenCanvas(image.width, image.height);
            const context2d = canvas.getContext('2d');
            context2d.drawImage(image, 0, 0);
            return { width: image.width, height: image.height, data: context2d.getImageData(0, 0, image.width, image.height).data };
        };
        const [expected, shown] = [await pixels(expectedBase64), await pixels(actualBase64)];
        if (expected.width !== shown.width || expected.height !== shown.height) {
            return { size: `${shown.width}x${shown.height}, not ${expected.width}x${expected.height}` };
        }
        let changed = 0;
        for (let i = 0; i < expected.data.length; i += 4) {
            for (let k = 0; k < 3; ++k) {
                if (Math.abs(expected.data[i + k] - shown.data[i + k]) > 48) {
                    ++changed;
                    break;
                }
            }
        }
        return { changed, pixels: expected.width * expected.height };
    }, [readFileSync(screenshotFile).toString('base64'), actual.toString('base64')]);
    await context.close();
    const failed = comparison.size !== undefined || comparison.changed > comparison.pixels * allowedChange;
    if (failed) writeFileSync(path.join(webFolder, 'test', 'screenshot.actual.png'), actual);
    assert.equal(comparison.size, undefined, `the page is ${comparison.size} (test/screenshot.actual.png)`);
    t.diagnostic(`${comparison.changed} of ${comparison.pixels} pixels changed`);
    assert.ok(!failed, `${comparison.changed} of ${comparison.pixels} pixels changed (test/screenshot.actual.png)`);
});
