// Typed inputs to twothirds and pairvalue at the page's terminal give the
// bytes and exit statuses that the native Linux programs give at a
// terminal for the same keys; a run-time error report's location is the
// WASI host's and names the same statement.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import { foreignRequests, openPage } from './browser.js';
import { atLinuxTerminal, nativeBin, statementOf, useSite, wasmBuild } from './fixtures.js';

const cases = [
    { program: 'twothirds', keys: '100\r', why: 'a number' },
    { program: 'twothirds', keys: '\r   \r-17\r', why: 'blank lines before the number' },
    { program: 'twothirds', keys: '$1F trailing words\r', why: 'hexadecimal, the rest of the line dropped' },
    { program: 'twothirds', keys: '129\x7f\x7f3\r', why: 'Backspace takes back what it follows' },
    { program: 'twothirds', keys: '2147483648\r', why: 'out of range: the error report' },
    { program: 'twothirds', keys: '12.5\r', why: 'not a number: the error report' },
    { program: 'twothirds', keys: '\x1a\r', why: 'Ctrl-Z then Enter on an empty line: 0' },
    { program: 'twothirds', keys: '12\x1a\r', why: 'Ctrl-Z then Enter after the number' },
    { program: 'twothirds', keys: '\x04', why: 'Ctrl-D on an empty line' },
    { program: 'twothirds', keys: '\x03', why: 'Ctrl-C while waiting for the number' },
    { program: 'twothirds', keys: '45\x03', why: 'Ctrl-C with a line typed and not ended' },
    { program: 'pairvalue', keys: '5 3\r\r', why: 'two numbers, then the closing line' },
    { program: 'pairvalue', keys: '\r2.5\r-1e1\rthe end\r', why: 'on lines of their own' },
    { program: 'pairvalue', keys: '1E19 1\r\r', why: 'an overflow: the error report' },
    { program: 'pairvalue', keys: '1,5 2\r', why: 'an invalid number: the error report' },
    { program: 'pairvalue', keys: '\x1a\r', why: 'Ctrl-Z then Enter before any number' },
    { program: 'pairvalue', keys: '7\x1a\r', why: 'Ctrl-Z then Enter after the first number' },
    { program: 'pairvalue', keys: '5 3\r\x03', why: 'Ctrl-C at the closing line, after the result' },
    { program: 'pairvalue', keys: '5\r\x03', why: 'Ctrl-C between the numbers' },
];

const site = useSite();

const keyNames = { '\r': 'Enter', '\x7f': 'Backspace', '\x1a': 'Control+Z', '\x04': 'Control+D' };

// The keys, typed at the page's terminal as a user types them: Ctrl-C once
// the program waits in a read, as at the Linux terminal.
async function typeKeys(page, keys) {
    for (const key of keys) {
        if (key === '\x03') {
            await page.waitForFunction(() => window.real6Page.lastRun()?.waiting === true);
            await page.keyboard.press('Control+C');
        } else if (key in keyNames) {
            await page.keyboard.press(keyNames[key]);
        } else {
            await page.keyboard.type(key);
        }
    }
}

const locationPattern = /at ([0-9A-F]{4}:[0-9A-F]{4})\./;

test('typed inputs give the Linux bytes and exit statuses', async () => {
    const { page, problems, requests, context } = await openPage(site.browser, site.origin);
    for (const { program, keys, why } of cases) {
        const linux = atLinuxTerminal(program, keys);
        await page.selectOption('#program', program);
        await page.click('#run');
        await page.waitForFunction((name) => window.real6Page.lastRun()?.program === name && window.real6Page.lastRun().status === null, program);
        await page.focus('#terminal textarea');
        await typeKeys(page, keys);
        await page.waitForFunction(() => window.real6Page.lastRun().status !== null);
        const run = await page.evaluate(() => window.real6Page.lastRun());
        const output = Buffer.from(run.output).toString('latin1');
        const expected = linux.output.toString('latin1');
        assert.equal(run.status, linux.status, `${program}, ${why}: status`);
        assert.equal(await page.textContent('#run-status'), `${program} ended with status ${linux.status}`, why);
        const report = output.match(locationPattern);
        if (report === null) {
            assert.equal(output, expected, `${program}, ${why}`);
            continue;
        }
        // The report, ended by CR LF, with the WASI host's location, which
        // names the statement that the Linux location names.
        const nativeReport = expected.match(locationPattern);
        assert.ok(nativeReport, `${program}, ${why}: Linux gave ${JSON.stringify(expected)}`);
        assert.equal(output.replace(report[1], 'XXXX:YYYY'), expected.replace(nativeReport[1], 'XXXX:YYYY'), `${program}, ${why}`);
        assert.equal(statementOf(path.join(wasmBuild, 'bin', `${program}.wasm`), report[1]),
            statementOf(path.join(nativeBin, program), nativeReport[1]), `${program}, ${why}: the statement`);
    }
    assert.deepEqual(problems, []);
    assert.deepEqual(foreignRequests(requests, site.origin), []);
    await context.close();
});

test('a run that has ended runs again from Enter, and echoes and edits what is typed', async () => {
    const { page, context } = await openPage(site.browser, site.origin);
    await page.waitForFunction(() => window.real6Page.lastRun()?.program === 'twothirds');
    await page.focus('#terminal textarea');
    await page.keyboard.type('1234');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Control+Z');
    // The screen shows the echo: the line as edited, Ctrl-Z as ^Z.
    await page.waitForFunction(() => document.querySelector('#terminal .xterm-rows').textContent.includes('123^Z'));
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.real6Page.lastRun().status === 0);
    assert.equal(Buffer.from((await page.evaluate(() => window.real6Page.lastRun())).output).toString(), '82\r\n');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'run');
    await page.focus('#terminal textarea');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.real6Page.lastRun().status === null);
    await page.keyboard.type('300');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.real6Page.lastRun().status === 0);
    assert.equal(Buffer.from((await page.evaluate(() => window.real6Page.lastRun())).output).toString(), '200\r\n');
    await context.close();
});
