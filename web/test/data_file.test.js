// Data files opened through the page's file input give the values, the
// message and the CSV bytes that real6 decode gives; the plot draws; a CSV
// round trip gives the original bytes; numbers become the bytes and
// messages of real6 encode; a 100 MB file is browsed in bounded memory.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { foreignRequests, openPage } from './browser.js';
import { generator, real6, realValues, useSite } from './fixtures.js';

const site = useSite();

// The layout fields, then the file (or Apply, for the file shown).
async function openFile(page, file, { offset = 0, stride = 6, count } = {}) {
    const before = await page.evaluate(() => window.real6Page.shown());
    await page.fill('#offset', String(offset));
    await page.fill('#stride', String(stride));
    await page.fill('#count', count === undefined ? '' : String(count));
    const current = await page.evaluate(() => document.getElementById('data-file').files[0]?.name);
    if (current === file.split('/').pop()) await page.click('#layout button[type=submit]');
    else await page.setInputFiles('#data-file', file);
    await page.waitForFunction((count) => window.real6Page.shown() > count, before);
}

// What real6 decode gives for the file: each form's lines, the message
// without its "real6 decode: FILE: " and the status.
function decoded(file, { offset = 0, stride = 6, count } = {}) {
    const options = ['--offset', String(offset), '--stride', String(stride)];
    if (count !== undefined) options.push('--count', String(count));
    const forms = {};
    let message = '';
    let status = 0;
    for (const form of ['hex', 'text', 'double']) {
        const run = real6(['decode', '--as', form, ...options, file]);
        forms[form] = run.output;
        message = run.errors.trim().replace(`real6 decode: ${file}: `, '');
        status = run.status;
    }
    const lines = (form) => forms[form].toString().split('\n').slice(0, -1);
    return { hex: lines('hex'), text: lines('text'), double: lines('double'), csv: forms.double, message, status };
}

function expectedRows(reference, layout, first, n) {
    return Array.from({ length: n }, (_, k) => {
        const i = first + k;
        return [String(i), String((layout.offset ?? 0) + i * (layout.stride ?? 6)), reference.hex[i], reference.text[i], reference.double[i]];
    });
}

async function rowsFrom(page, first) {
    await page.waitForFunction((top) => {
        const rows = window.real6Page.rows();
        return rows.length > 0 && rows[0][0] === String(top);
    }, first);
    return page.evaluate(() => window.real6Page.rows());
}

async function downloadCsv(page) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#csv')]);
    return readFileSync(await download.path());
}

test('each layout shows the values, the message and the CSV of real6 decode', async () => {
    const file = site.fixtures.file('values.dat', realValues(3000));
    const empty = site.fixtures.file('empty.dat', new Uint8Array(0));
    const cut = site.fixtures.file('cut.dat', realValues(10).subarray(0, 58));
    const cases = [
        { file, layout: {}, why: 'the defaults: every value' },
        { file, layout: { offset: 1, stride: 7 }, why: 'records of 7 bytes, the value after the first byte' },
        { file, layout: { offset: 3, stride: 2, count: 40 }, why: 'overlapping values, a count' },
        { file, layout: { stride: 11 }, why: 'a stride whose last value the end cuts short' },
        { file, layout: { offset: 5, count: 0 }, why: 'no value wanted' },
        { file, layout: { offset: 18000 }, why: 'an offset at the end: no value, no fault' },
        { file: empty, layout: {}, why: 'an empty file' },
        { file: cut, layout: {}, why: 'a file that ends inside its tenth value' },
    ];
    const { page, requests, problems, context } = await openPage(site.browser, site.origin);
    for (const { file: path, layout, why } of cases) {
        const reference = decoded(path, layout);
        await openFile(page, path, layout);
        const shown = reference.hex.length;
        assert.match(await page.textContent('#file-summary'), new RegExp(`, ${shown.toLocaleString('en')} values?$`), why);
        assert.equal(await page.textContent('#file-error'), reference.message, why);
        assert.equal(reference.status, reference.message === '' ? 0 : 1, why);
        if (shown > 0) {
            const top = await rowsFrom(page, 0);
            assert.deepEqual(top, expectedRows(reference, layout, 0, top.length), why);
            // End: the last values, from the keyboard.
            await page.focus('#values');
            await page.keyboard.press('End');
            const last = Math.max(0, shown - top.length);
            assert.deepEqual(await rowsFrom(page, last), expectedRows(reference, layout, last, Math.min(shown, top.length)), why);
        } else {
            assert.deepEqual(await page.evaluate(() => window.real6Page.rows()), [], why);
        }
        assert.ok((await downloadCsv(page)).equals(reference.csv), `${why}: the CSV bytes`);
    }
    assert.deepEqual(problems, []);
    assert.deepEqual(foreignRequests(requests, site.origin), []);
    await context.close();
});

test('a 10 MB file: values anywhere in it, and its CSV, as real6 decode gives them', async () => {
    const bytes = new Uint8Array(10 << 20);
    const next = generator(34);
    for (let i = 0; i < bytes.length; i += 4) new DataView(bytes.buffer).setUint32(i, next());
    const file = site.fixtures.file('ten.dat', bytes);
    const reference = decoded(file);
    const { page, problems, requests, context } = await openPage(site.browser, site.origin);
    await openFile(page, file);
    // 10 MiB is not a whole number of values: the end cuts the last short.
    assert.equal(await page.textContent('#file-error'), reference.message);
    assert.match(reference.message, /the value at byte 10485756 is cut short: the input ends after 4 of its 6 bytes/);
    const visible = (await rowsFrom(page, 0)).length;
    for (const index of [0, 1234567, reference.hex.length - 10]) {
        await page.fill('#go-to', String(index));
        await page.click('#go');
        // (The table stops at the page that ends with the last value.)
        const top = Math.min(index, reference.hex.length - visible);
        const rows = await rowsFrom(page, top);
        assert.deepEqual(rows, expectedRows(reference, {}, top, rows.length), `from value ${index}`);
    }
    assert.ok((await downloadCsv(page)).equals(reference.csv), 'the CSV bytes');
    assert.deepEqual(problems, []);
    assert.deepEqual(foreignRequests(requests, site.origin), []);
    await context.close();
});

// The plot's canvas holds pixels of the series' colour, and its range
// follows the zoom and pan buttons.
test('the plot draws, and zooms and pans', async () => {
    const values = [];
    for (let i = 0; i < 5000; ++i) values.push(String(Math.sin(i / 300) * 1000));
    const made = real6(['encode', '--from', 'double'], values.join('\n') + '\n');
    const file = site.fixtures.file('wave.dat', made.output);
    const { page, problems, context } = await openPage(site.browser, site.origin);
    await openFile(page, file);
    await page.waitForFunction(() => document.getElementById('plot-range').textContent === 'values 0 to 4999');
    const strokePixels = await page.evaluate(() => {
        const canvas = document.querySelector('#plot canvas');
        const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
        let count = 0;
        for (let i = 0; i < data.length; i += 4) {
            if (Math.abs(data[i] - 0x1f) < 40 && Math.abs(data[i + 1] - 0x5f) < 40 && Math.abs(data[i + 2] - 0xa8) < 40 && data[i + 3] > 128) ++count;
        }
        return count;
    });
    assert.ok(strokePixels > 1000, `${strokePixels} pixels of the series' colour`);
    await page.click('#zoom-in');
    await page.waitForFunction(() => document.getElementById('plot-range').textContent === 'values 1250 to 3749');
    await page.click('#pan-right');
    await page.waitForFunction(() => document.getElementById('plot-range').textContent === 'values 2500 to 4999');
    await page.click('#plot-all');
    await page.waitForFunction(() => document.getElementById('plot-range').textContent === 'values 0 to 4999');
    assert.deepEqual(problems, []);
    await context.close();
});

test('a CSV made by the page becomes the original bytes again', async () => {
    // Canonical values (a zero with stray bytes comes back as zero): the
    // drawn values with every zero's other bytes cleared.
    const bytes = realValues(2000, 21);
    for (let i = 0; i < bytes.length; i += 6) if (bytes[i] === 0) bytes.fill(0, i, i + 6);
    const file = site.fixtures.file('canonical.dat', bytes);
    const { page, problems, context } = await openPage(site.browser, site.origin);
    await openFile(page, file);
    const csv = site.fixtures.file('canonical.csv', await downloadCsv(page));
    await page.setInputFiles('#numbers-file', csv);
    await page.selectOption('#number-form', 'double');
    await page.click('#make-file');
    await page.waitForFunction(() => !document.getElementById('encode-link').hidden);
    assert.equal(await page.textContent('#encode-summary'), '2,000 values, 12,000 bytes');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#encode-link')]);
    assert.equal(download.suggestedFilename(), 'canonical.dat');
    assert.ok(readFileSync(await download.path()).equals(Buffer.from(bytes)));
    assert.deepEqual(problems, []);
    await context.close();
});

// Typed or pasted numbers, and a CSV column: the bytes of real6 encode, or
// its message with the line counted in the text as given.
test('numbers become the bytes and the messages of real6 encode', async () => {
    const cases = [
        { numbers: '2.5\n-0.1\n1e-30\n56\n', form: 'double', why: 'doubles, one a line' },
        { numbers: '1.5\n2.5E3\n.5\n-7\n', form: 'text', why: 'numbers as the programs read them' },
        { numbers: '1\n2\n1,5\n4\n', form: 'double', why: 'a decimal comma is no number' },
        { numbers: '1\n\n3\n', form: 'text', why: 'an empty line holds no number' },
        { numbers: '1\n1e39\n', form: 'double', why: 'beyond the largest six-byte real' },
        { numbers: '  7 and the rest\r\n8\r\n', form: 'double', why: 'the first token of a line, CR LF line ends' },
    ];
    const { page, problems, context } = await openPage(site.browser, site.origin);
    for (const { numbers, form, why } of cases) {
        await page.fill('#numbers', numbers);
        await page.selectOption('#number-form', form);
        await page.selectOption('#separator', '');
        await page.click('#make-file');
        const reference = real6(['encode', '--from', form], numbers);
        if (reference.status === 0) {
            await page.waitForFunction(() => !document.getElementById('encode-link').hidden);
            const [download] = await Promise.all([page.waitForEvent('download'), page.click('#encode-link')]);
            assert.ok(readFileSync(await download.path()).equals(reference.output), why);
        } else {
            await page.waitForFunction(() => document.getElementById('encode-error').textContent !== '');
            assert.equal(await page.textContent('#encode-error'), reference.errors.trim().replace('real6 encode: standard input: ', ''), why);
            assert.ok(await page.isHidden('#encode-link'), why);
        }
    }
    // The second column of a CSV with a header line, a quoted field among
    // them: the line of the fault is the CSV's own fifth.
    await page.fill('#numbers', 'key,value\n1,2.5\n2,"-0.1"\n3,7\n4,1e39\n');
    await page.selectOption('#separator', ',');
    await page.fill('#column', '2');
    await page.check('#header');
    await page.selectOption('#number-form', 'double');
    await page.click('#make-file');
    await page.waitForFunction(() => document.getElementById('encode-error').textContent !== '');
    assert.equal(await page.textContent('#encode-error'), "line 5: '1e39' lies beyond the largest Real6, about 1.7E38");
    await page.fill('#numbers', 'key,value\n1,2.5\n2,"-0.1"\n3,7\n');
    await page.click('#make-file');
    await page.waitForFunction(() => !document.getElementById('encode-link').hidden);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#encode-link')]);
    assert.ok(readFileSync(await download.path()).equals(real6(['encode', '--from', 'double'], '2.5\n-0.1\n7\n').output));
    assert.deepEqual(problems, []);
    await context.close();
});
