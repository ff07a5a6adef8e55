// The text of a double as `real6 decode --as double` writes it, which is
// C++'s std::to_chars(double) with no format given: the shortest text that
// reads back as the same double, in fixed notation or in exponent form,
// whichever has fewer characters (fixed on a tie). The exponent form is
// printf's %e (at least two exponent digits); the fixed form of an integer
// gives all its digits exactly, 99999999999948619776 and not the shortest
// digits padded with zeros, as JavaScript's own String(x) would.
export function shortestText(x) {
    if (x === 0) return '0'; // every zero, whatever its sign
    const sign = x < 0 ? '-' : '';
    const magnitude = Math.abs(x);
    // toExponential() with no argument gives the shortest digits that read
    // back as the same double, and the power of ten of the first.
    const [mantissa, power] = magnitude.toExponential().split('e');
    const digits = mantissa.replace('.', '');
    const exponent = Number(power);
    const exponentForm =
        mantissa + 'e' + (exponent < 0 ? '-' : '+') + String(Math.abs(exponent)).padStart(2, '0');
    let fixedForm;
    if (exponent >= digits.length - 1) {
        // Then the double is an integer (a shorter integer would be a
        // double of its own), and every digit before the point is written.
        fixedForm = BigInt(magnitude).toString();
    } else if (exponent >= 0) {
        fixedForm = digits.slice(0, exponent + 1) + '.' + digits.slice(exponent + 1);
    } else {
        fixedForm = '0.' + '0'.repeat(-exponent - 1) + digits;
    }
    return sign + (fixedForm.length <= exponentForm.length ? fixedForm : exponentForm);
}
