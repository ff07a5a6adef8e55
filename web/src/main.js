// The page: a data file's values in a table and a plot, with its CSV; a
// list of numbers made into a data file; the programs at a terminal.

import './style.css';
import { layoutOf, csvOf } from './data_file.js';
import { ValueTable } from './value_table.js';
import { ValuePlot } from './value_plot.js';
import { columnOf, withoutFirstLine, encodeNumbers } from './numbers_to_file.js';
import { ProgramTerminal } from './terminal.js';

const $ = (id) => document.getElementById(id);

async function loadModule(path) {
    const response = await fetch(new URL(path, import.meta.url));
    if (!response.ok) throw new Error(`${path}: ${response.status} ${response.statusText}`);
    return WebAssembly.compile(await response.arrayBuffer());
}

const modules = {
    twothirds: loadModule('programs/twothirds.wasm'),
    pairvalue: loadModule('programs/pairvalue.wasm'),
    real6: loadModule('programs/real6.wasm'),
};

// ---- The data file ----

const table = new ValueTable({ scroller: $('values'), spacer: $('values-spacer'), body: $('values-body'), table: $('values-table') });
const plot = new ValuePlot($('plot'), {
    onDrawn: ({ first, end }) => { $('plot-range').textContent = `values ${first} to ${end - 1}`; },
});
let opened = null; // { file, layout }
let shownCount = 0; // how many times a file or a layout was shown

function integerField(id, fallback) {
    const text = $(id).value.trim();
    if (text === '') return fallback;
    const value = Number(text);
    if (!Number.isSafeInteger(value) || value < 0) throw new RangeError(`${$(id).labels[0].textContent}: ${text} is not a whole number of 0 or more`);
    return value;
}

function show(file) {
    $('file-error').textContent = '';
    let options;
    try {
        options = { offset: integerField('offset', 0), stride: integerField('stride', 6), count: integerField('count', undefined) };
        if (options.stride < 1) throw new RangeError('Stride: it must be 1 or more');
    } catch (error) {
        $('file-error').textContent = error.message;
        return;
    }
    const layout = layoutOf(file.size, options);
    opened = { file, layout };
    ++shownCount;
    const values = layout.count === 1 ? '1 value' : `${layout.count.toLocaleString('en')} values`;
    $('file-summary').textContent = `${file.name}: ${file.size.toLocaleString('en')} bytes, ${values}`;
    if (layout.cutShort) $('file-error').textContent = layout.cutShort.message;
    $('csv').disabled = false;
    table.show(file, layout);
    plot.show(file, layout);
}

$('data-file').addEventListener('change', () => {
    if ($('data-file').files.length > 0) show($('data-file').files[0]);
});
$('layout').addEventListener('submit', (event) => {
    event.preventDefault();
    if (opened) show(opened.file);
});
const dropZone = $('drop-zone');
dropZone.addEventListener('dragover', (event) => {
    event.preventDefault();
    dropZone.classList.add('over');
});
dropZone.addEventListener('dragleave', () => dropZone.classList.remove('over'));
dropZone.addEventListener('drop', (event) => {
    event.preventDefault();
    dropZone.classList.remove('over');
    if (event.dataTransfer.files.length > 0) show(event.dataTransfer.files[0]);
});
$('go').addEventListener('click', () => table.scrollTo(Number($('go-to').value) || 0));
$('zoom-in').addEventListener('click', () => plot.zoom(0.5));
$('zoom-out').addEventListener('click', () => plot.zoom(2));
$('pan-left').addEventListener('click', () => plot.pan(-0.5));
$('pan-right').addEventListener('click', () => plot.pan(0.5));
$('plot-all').addEventListener('click', () => plot.showRange(0, opened ? opened.layout.count : 0));

function offerDownload(link, blob, name, text) {
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.textContent = text;
    link.hidden = false;
}

$('csv').addEventListener('click', async () => {
    if (!opened) return;
    const { file, layout } = opened;
    $('csv').disabled = true;
    const blob = await csvOf(file, layout, (done, all) => {
        $('file-summary').textContent = `${file.name}: the CSV, ${done.toLocaleString('en')} of ${all.toLocaleString('en')} values`;
    });
    $('csv').disabled = false;
    $('file-summary').textContent = `${file.name}: the CSV of ${layout.count.toLocaleString('en')} values is ready`;
    const link = $('csv-link');
    offerDownload(link, blob, file.name.replace(/\.[^.]*$/, '') + '.csv', `Save ${file.name.replace(/\.[^.]*$/, '')}.csv`);
    link.click();
});

// ---- Numbers to a data file ----

let numbersFile = null;
$('numbers-file').addEventListener('change', () => {
    numbersFile = $('numbers-file').files[0] ?? null;
});
$('numbers').addEventListener('input', () => {
    numbersFile = null;
    $('numbers-file').value = '';
});

$('encode-options').addEventListener('submit', async (event) => {
    event.preventDefault();
    $('encode-error').textContent = '';
    $('encode-summary').textContent = '';
    $('encode-link').hidden = true;
    let input = numbersFile
        ? new Uint8Array(await numbersFile.arrayBuffer())
        : new TextEncoder().encode($('numbers').value);
    let linesBefore = 0;
    if ($('header').checked) {
        input = withoutFirstLine(input);
        linesBefore = 1;
    }
    const separator = $('separator').value;
    if (separator !== '') input = columnOf(input, separator.charCodeAt(0), Number($('column').value) || 1);
    let outcome;
    try {
        outcome = await encodeNumbers(await modules.real6, input, $('number-form').value, linesBefore);
    } catch (error) {
        outcome = { error: `real6 encode could not run: ${error.message}` };
    }
    if (outcome.error) {
        $('encode-error').textContent = outcome.error;
        return;
    }
    const count = outcome.bytes.length / 6;
    $('encode-summary').textContent = `${count.toLocaleString('en')} ${count === 1 ? 'value' : 'values'}, ${outcome.bytes.length.toLocaleString('en')} bytes`;
    const name = (numbersFile ? numbersFile.name.replace(/\.[^.]*$/, '') : 'numbers') + '.dat';
    offerDownload($('encode-link'), new Blob([outcome.bytes]), name, `Download ${name}`);
});

// ---- The programs ----

const runStatus = $('run-status');
let terminal = null;
if (!crossOriginIsolated) {
    runStatus.textContent = 'The programs need the page served with cross-origin isolation (npm start serves it so).';
    $('run').disabled = true;
} else {
    Promise.all([modules.twothirds, modules.pairvalue]).then(([twothirds, pairvalue]) => {
        terminal = new ProgramTerminal($('terminal'), {
            modules: { twothirds, pairvalue },
            onStart: (program) => { runStatus.textContent = `${program} is running`; },
            onEnd: (run) => {
                runStatus.textContent = `${run.program} ended with status ${run.status}` + (run.trap ? ` (${run.trap})` : '');
                $('run').focus();
            },
        });
        terminal.start($('program').value);
    });
}
$('program').addEventListener('change', () => terminal?.start($('program').value));
$('run').addEventListener('click', () => terminal?.start($('program').value));

// For the page's own tests: what is on screen and what the last run wrote.
window.real6Page = {
    rows: () => table.shownRows(),
    shown: () => shownCount,
    plotRange: () => plot.range(),
    lastRun: () => terminal?.run && {
        program: terminal.run.program,
        status: terminal.run.status,
        waiting: terminal.run.waitingRead !== null,
        output: Array.from(terminal.run.output.flatMap((bytes) => Array.from(bytes))),
    },
};
