// The plot of the values against their index (uPlot). A range of up to
// `exactPoints` values is drawn value by value; a longer one as the least
// and greatest value of each of `steps` equal runs of it, so that no value
// is hidden by sampling, read from the file a slice at a time. Zooming
// (dragging across, the wheel, the buttons) and panning read the range
// shown again, so the detail grows as the range narrows.

import uPlot from 'uplot';
import 'uplot/dist/uPlot.min.css';
import { forEachSlice } from './data_file.js';

const exactPoints = 4000;
const steps = 1000;

function axisText(value) {
    const magnitude = Math.abs(value);
    if (magnitude !== 0 && (magnitude >= 1e6 || magnitude < 1e-3)) return value.toPrecision(3);
    return String(Number(value.toPrecision(6)));
}

export class ValuePlot {
    constructor(element, { onDrawn } = {}) {
        this.element = element;
        this.onDrawn = onDrawn;
        this.file = null;
        this.layout = { count: 0 };
        this.requested = 0;
        this.plot = new uPlot({
            width: Math.max(320, element.clientWidth),
            height: 260,
            scales: { x: { time: false } },
            axes: [
                { label: 'index', values: (_, ticks) => ticks.map((t) => String(Math.round(t))) },
                { label: 'value', size: 70, values: (_, ticks) => ticks.map(axisText) },
            ],
            series: [{ label: 'index' }, { label: 'value', stroke: '#1f5fa8', width: 1, points: { show: false } }],
            cursor: { drag: { x: true, y: false } },
            legend: { show: false },
            hooks: { setSelect: [(plot) => this.fromSelection(plot)] },
        }, [[], []], element);
        this.plot.over.addEventListener('wheel', (event) => this.fromWheel(event), { passive: false });
        this.plot.over.addEventListener('dblclick', () => this.showRange(0, this.layout.count));
        new ResizeObserver(() => this.plot.setSize({ width: Math.max(320, element.clientWidth), height: 260 }))
            .observe(element);
    }

    show(file, layout) {
        this.file = file;
        this.layout = layout;
        return this.showRange(0, layout.count);
    }

    // The range of indices shown, [first, end).
    range() {
        return this.shown ?? { first: 0, end: 0 };
    }

    fromSelection(plot) {
        if (plot.select.width < 2) return;
        const first = plot.posToVal(plot.select.left, 'x');
        const last = plot.posToVal(plot.select.left + plot.select.width, 'x');
        plot.setSelect({ left: 0, top: 0, width: 0, height: 0 }, false);
        this.showRange(Math.floor(first), Math.ceil(last) + 1);
    }

    fromWheel(event) {
        event.preventDefault();
        const { first, end } = this.range();
        const at = this.plot.posToVal(event.offsetX, 'x');
        const factor = event.deltaY < 0 ? 0.5 : 2;
        this.showRange(at - (at - first) * factor, at + (end - at) * factor);
    }

    zoom(factor) {
        const { first, end } = this.range();
        const middle = (first + end) / 2;
        return this.showRange(middle - ((end - first) * factor) / 2, middle + ((end - first) * factor) / 2);
    }

    pan(fraction) {
        const { first, end } = this.range();
        const shift = (end - first) * fraction;
        return this.showRange(first + shift, end + shift);
    }

    async showRange(from, to) {
        const count = this.layout.count;
        let length = Math.min(count, Math.max(2, Math.round(to - from)));
        let first = Math.max(0, Math.min(Math.round(from), count - length));
        const end = first + length;
        const request = ++this.requested;
        const data = await this.read(first, end);
        if (request !== this.requested || data === null) return;
        this.shown = { first, end };
        this.plot.setData(data, false);
        this.plot.setScale('x', { min: first, max: Math.max(first + 1, end - 1) });
        this.onDrawn?.(this.shown);
    }

    async read(first, end) {
        const n = end - first;
        const request = this.requested;
        if (n <= exactPoints) {
            const xs = [];
            const ys = [];
            await forEachSlice(this.file, this.layout, first, n, (doubles, at) => {
                doubles.forEach((y, i) => {
                    xs.push(at + i);
                    ys.push(y);
                });
            });
            return [xs, ys];
        }
        // Each step's least and greatest, drawn as a vertical stroke at the
        // step's first index.
        const least = new Float64Array(steps).fill(Infinity);
        const greatest = new Float64Array(steps).fill(-Infinity);
        const whole = await forEachSlice(this.file, this.layout, first, n, (doubles, at) => {
            if (request !== this.requested) return false;
            for (let i = 0; i < doubles.length; ++i) {
                const step = Math.floor(((at + i - first) * steps) / n);
                if (doubles[i] < least[step]) least[step] = doubles[i];
                if (doubles[i] > greatest[step]) greatest[step] = doubles[i];
            }
        });
        if (!whole) return null;
        const xs = [];
        const ys = [];
        for (let step = 0; step < steps; ++step) {
            const x = first + Math.ceil((step * n) / steps);
            xs.push(x, x);
            ys.push(least[step], greatest[step]);
        }
        return [xs, ys];
    }
}
