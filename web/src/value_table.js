// The table of values: only the rows on screen exist, read from the file
// when they come into view. The scroll bar spans every value; where the
// rows would be taller than a browser lets an element be, a pixel of
// scrolling stands for more than a row.

import { readRows } from './data_file.js';

const rowHeight = 24;
const tallest = 1 << 23; // pixels: well within every browser's limit

export class ValueTable {
    constructor({ scroller, spacer, body, table }) {
        Object.assign(this, { scroller, spacer, body, table });
        this.file = null;
        this.layout = { count: 0 };
        this.top = 0;
        this.requested = 0; // the last draw asked for: only its rows are shown
        scroller.addEventListener('scroll', () => this.fromScroll());
        scroller.addEventListener('keydown', (event) => this.key(event));
        new ResizeObserver(() => this.draw()).observe(scroller);
    }

    show(file, layout) {
        this.file = file;
        this.layout = layout;
        this.top = 0;
        this.table.setAttribute('aria-rowcount', String(layout.count + 1));
        this.spacer.style.height = `${Math.min(layout.count * rowHeight, tallest) + rowHeight}px`;
        this.scroller.scrollTop = 0;
        this.draw();
    }

    visibleRows() {
        return Math.max(1, Math.floor(this.scroller.clientHeight / rowHeight) - 1);
    }

    lastTop() {
        return Math.max(0, this.layout.count - this.visibleRows());
    }

    // The scrolling position and the first row shown, each from the other:
    // the whole scrolling range spans the first rows to the last.
    scrollRange() {
        return Math.max(1, this.scroller.scrollHeight - this.scroller.clientHeight);
    }

    fromScroll() {
        const fraction = Math.min(1, this.scroller.scrollTop / this.scrollRange());
        const top = Math.round(fraction * this.lastTop());
        if (top !== this.top) {
            this.top = top;
            this.draw();
        }
    }

    scrollTo(index) {
        this.top = Math.max(0, Math.min(Math.floor(index), this.lastTop()));
        this.scroller.scrollTop = (this.top / Math.max(1, this.lastTop())) * this.scrollRange();
        this.draw();
    }

    key(event) {
        const steps = {
            ArrowDown: 1,
            ArrowUp: -1,
            PageDown: this.visibleRows(),
            PageUp: -this.visibleRows(),
            Home: -Infinity,
            End: Infinity,
        };
        if (!(event.key in steps)) return;
        event.preventDefault();
        const step = steps[event.key];
        this.scrollTo(step === Infinity ? this.lastTop() : step === -Infinity ? 0 : this.top + step);
    }

    async draw() {
        if (this.file === null) return;
        const request = ++this.requested;
        const n = Math.min(this.visibleRows(), this.layout.count - this.top);
        const rows = await readRows(this.file, this.layout, this.top, Math.max(0, n));
        if (request !== this.requested) return; // a later one is on its way
        this.body.replaceChildren(...rows.map((row) => {
            const tr = document.createElement('tr');
            tr.setAttribute('aria-rowindex', String(row.index + 2));
            for (const cell of [row.index, row.offset, row.hex, row.text, row.double]) {
                const td = document.createElement('td');
                td.textContent = String(cell);
                tr.append(td);
            }
            return tr;
        }));
    }

    // The rows on screen, as the test and the page's readers see them.
    shownRows() {
        return Array.from(this.body.rows, (tr) => Array.from(tr.cells, (td) => td.textContent));
    }
}
