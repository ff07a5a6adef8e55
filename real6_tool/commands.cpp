// real6's command table and its handlers. Each name has an entry in
// `commands`, with the number of operands it takes and the handler that
// writes its reply; a new command is a handler and one more entry.
//
// parse, format and digits show the real text conversions: the bits a
// token reads as, the exact field write_real writes, and the digit string
// that output rounds.

#include "commands.h"

#include <cstdint>

#include <console_runtime/real6.h>
#include <console_runtime/real_text.h>
#include <console_runtime/text_channel.h>
#include "data_commands.h"
#include "decimal_text.h"
#include "hex_text.h"
#include "output.h"
#include "reply.h"

namespace real6_tool {

using namespace console_runtime;

namespace {

// Twelve hexadecimal digits, the six bytes in memory order.
bool read_value(std::string_view word, Real6& value, Reply& reply) {
    // On success the reply is left untouched; on failure it already holds the error, so a caller
    // just returns.
    if (read_hex(word, value)) return true;
    reply_error(reply, "", word, " is not a value: 12 hexadecimal digits expected");
    return false;
}

// A decimal integer of 32 bits, with an optional sign.
bool read_signed_decimal(std::string_view word, std::int32_t& n, Reply& reply) {
    const bool negative = !word.empty() && word[0] == '-';
    const std::string_view digits = !word.empty() && (word[0] == '-' || word[0] == '+') ? word.substr(1) : word;
    // The negative side reaches one further: -2147483648 is accepted, while 2147483648 is too
    // large.
    const std::uint64_t largest = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    const DecimalNumber number = read_decimal(digits, largest);
    switch (number.status) {
    case DecimalRead::not_decimal: reply_error(reply, "", word, " is not a decimal integer"); return false;
    case DecimalRead::too_large: reply_error(reply, "", word, " is outside the 32-bit range"); return false;
    case DecimalRead::read: break;
    }
    // The magnitude can be 2^31, which 32 signed bits cannot hold, so the sign is applied in 64
    // bits before narrowing.
    const auto magnitude = static_cast<std::int64_t>(number.value);
    n = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

// ---- Commands ----

using Handler = void (*)(const std::string_view* operands, Reply& reply);

// Handlers index `operands` without a check of their own; run_command compares the word count with
// `operand_count` before it calls them, except where `takes_text` is set.
struct Command {
    std::string_view name;
    std::size_t operand_count;
    Handler run;
    bool takes_text = false;  // its one operand is the rest of the line after one blank
};

// Shared by the four arithmetic commands, which differ just in `operation`. Operands are read left
// to right and reading stops at the first bad one, so the reply names a single mistake.
void run_status_form(const std::string_view* operands, Reply& reply, RealResult (*operation)(Real6, Real6)) {
    Real6 a{};
    Real6 b{};
    if (!read_value(operands[0], a, reply) || !read_value(operands[1], b, reply)) return;
    const RealResult result = operation(a, b);
    // An overflow is an answer, not a mistake in the command: `malformed` is not set, and answer
    // returns true for it.
    if (result.overflow) {
        append(reply, "overflow");
    } else {
        reply_value(reply, result.value);
    }
}

void run_add(const std::string_view* operands, Reply& reply) { run_status_form(operands, reply, real_add_status); }
void run_sub(const std::string_view* operands, Reply& reply) { run_status_form(operands, reply, real_sub_status); }
void run_mul(const std::string_view* operands, Reply& reply) { run_status_form(operands, reply, real_mul_status); }

// The divisor is read first because a zero must be caught before real_div_status is called. With
// two bad operands the error therefore names the second, unlike in the other commands.
void run_div(const std::string_view* operands, Reply& reply) {
    Real6 divisor{};
    if (!read_value(operands[1], divisor, reply)) return;
    if (real_is_zero(divisor)) {
        Real6 dividend{};
        // The dividend is still read, so that a malformed one gets its error instead of "division
        // by zero".
        if (read_value(operands[0], dividend, reply)) append(reply, "division by zero");
        return;
    }
    run_status_form(operands, reply, real_div_status);
}

void run_cmp(const std::string_view* operands, Reply& reply) {
    Real6 a{};
    Real6 b{};
    if (!read_value(operands[0], a, reply) || !read_value(operands[1], b, reply)) return;
    switch (real_compare(a, b)) {
    case RealOrder::less: append(reply, "less"); break;
    case RealOrder::equal: append(reply, "equal"); break;
    case RealOrder::greater: append(reply, "greater"); break;
    }
}

// The integer is limited to 32 bits while it is read, so the conversion needs no range check here.
void run_int(const std::string_view* operands, Reply& reply) {
    std::int32_t n = 0;
    if (read_signed_decimal(operands[0], n, reply)) reply_value(reply, real_from_integer(n));
}

// ---- Real text ----

// A token as read_real collects it: 1 to 64 bytes, each above 0x20.
void run_parse(const std::string_view* operands, Reply& reply) {
    const std::string_view text = operands[0];
    // Here `operands` points to the rest of the line, not to a split word. It is empty when
    // nothing follows the name, or when a tab does.
    if (text.empty()) {
        reply_error(reply, "", "parse", " takes one token of 1 to 64 bytes above 0x20, after one blank");
        return;
    }
    // The length is tested first, so an overlong text is refused without a look at its bytes, and
    // the 16-bit cast below gets a short size only.
    bool token = text.size() <= token_capacity;
    // Blanks are not trimmed: "parse", two blanks and "1" give a text that begins with a blank,
    // which is refused. The cast to unsigned lets bytes from 0x80 up pass.
    for (std::size_t i = 0; token && i < text.size(); ++i) token = static_cast<std::uint8_t>(text[i]) > 0x20;
    if (!token) {
        reply_error(reply, "", text, " is not a token: 1 to 64 bytes above 0x20 after one blank");
        return;
    }
    const RealParse parsed =
        parse_real(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint16_t>(text.size()));
    if (parsed.valid) {
        reply_value(reply, parsed.value);
    } else {
        // A well-formed token that is no real is a normal reply, so `malformed` stays unset.
        append(reply, "invalid");
    }
}

// A field argument of write_real: a signed 16-bit integer.
bool read_field_size(std::string_view word, std::int16_t& size, Reply& reply) {
    std::int32_t n = 0;
    if (!read_signed_decimal(word, n, reply)) return false;
    // Checked before the narrowing cast, which would otherwise wrap: 40000 would become -25536.
    if (n < -32768 || n > 32767) {
        reply_error(reply, "", word, " is outside the 16-bit range");
        return false;
    }
    size = static_cast<std::int16_t>(n);
    return true;
}

void run_format(const std::string_view* operands, Reply& reply) {
    Real6 value{};
    std::int16_t width = 0;
    std::int16_t decimals = 0;
    if (!read_value(operands[0], value, reply) || !read_field_size(operands[1], width, reply) ||
        !read_field_size(operands[2], decimals, reply)) {
        return;
    }
    // The blanks are counted, not kept: a field of 32767 bytes does not fit
    // the reply.
    const RealField field = real_field(value, width, decimals);
    // queue_line writes these blanks ahead of the text, so whoever uses the reply must take both
    // to get the full field.
    reply.blanks = field.blanks;
    append(reply, std::string_view(reinterpret_cast<const char*>(field.text.bytes), field.text.length));
}

void run_digits(const std::string_view* operands, Reply& reply) {
    Real6 value{};
    if (!read_value(operands[0], value, reply)) return;
    const DigitString digits = decimal_digits(value);
    // The digits are numbers from 0 to 9, not characters, and are turned into text one by one.
    for (const std::uint8_t digit : digits.digits) {
        const char character = static_cast<char>('0' + digit);
        append(reply, std::string_view(&character, 1));
    }
    // The sign goes in with the separator, because append_count takes an unsigned count: an
    // exponent of -3 is written as " -" and then "3".
    append(reply, digits.exponent < 0 ? " -" : " ");
    append_count(reply, static_cast<std::size_t>(digits.exponent < 0 ? -digits.exponent : digits.exponent));
}

// The order does not matter as long as names differ: run_command takes the first match. Each
// operand count must cover the highest index its handler reads, and stay below max_words, since
// the name takes one of the kept words.
constexpr Command commands[] = {
    {"add", 2, run_add},           {"sub", 2, run_sub},       {"mul", 2, run_mul},
    {"div", 2, run_div},           {"cmp", 2, run_cmp},       {"int", 1, run_int},
    {"parse", 1, run_parse, true}, {"format", 3, run_format}, {"digits", 1, run_digits},
};

// Each line must end with LF, which queue_usage relies on. The last line introduces
// data_command_usage, which is queued right after it.
constexpr std::string_view usage =
    "usage: real6 [COMMAND OPERAND...]\n"
    "       real6 decode|encode [OPTION...] [FILE]\n"
    "       real6 --help | --version\n"
    "\n"
    "Runs the one command given as arguments, or reads commands from standard\n"
    "input, one a line, and writes one result line for each.\n"
    "A value is its six bytes in memory order as 12 hexadecimal digits:\n"
    "820000000040 is 3.0, 810000000080 is -1.0, 000000000000 is 0.\n"
    "\n"
    "  add A B, sub A B, mul A B, div A B\n"
    "             the result as 12 hexadecimal digits, or 'overflow', or\n"
    "             'division by zero'\n"
    "  cmp A B    'less', 'equal' or 'greater': the order of A against B\n"
    "  int N      the exact value of the decimal 32-bit integer N\n"
    "  parse TEXT the value read from the token TEXT (the rest of the line after\n"
    "             one blank: 1 to 64 bytes above 0x20), or 'invalid'\n"
    "  format A WIDTH DECIMALS\n"
    "             the field written for A, right-aligned in WIDTH, with DECIMALS\n"
    "             decimals or, when DECIMALS is negative, in exponent form;\n"
    "             leading blanks included and nothing after it\n"
    "  digits A   the twelve truncated digits of A, a blank and the decimal\n"
    "             exponent E: A is about d1.d2...d12 times 10^E\n"
    "\n"
    "A command that is not well formed gives a line starting 'error: ', and\n"
    "the next command is read. The exit status is 0 when every command was\n"
    "well formed and 1 otherwise. A command given as arguments that is not\n"
    "well formed, and an unknown option, are a message on standard error and\n"
    "status 2.\n"
    "\n"
    "Six-byte reals in data files, as arguments only:\n";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Finds the command, checks the number of operands and lets the handler write the reply. Each path
// that does not reach a handler leaves an error, so the reply is never silently empty for an
// unknown or miscounted command.
void run_command(const Words& words, Reply& reply) {
    if (words.count == 0) {
        reply_line_error(reply, "empty line: a command was expected");
        return;
    }
    for (const Command& command : commands) {
        if (command.name != words.items[0]) continue;
        if (command.takes_text) {
            // The address of the one text serves as an operand array of length 1. The word count
            // is not checked here, so the handler must cope with an empty text.
            command.run(&words.text, reply);
            return;
        }
        const std::size_t operand_count = words.count - 1;
        // The true count is compared, including words past max_words that were not kept. As the
        // table asks for 3 operands at most, a longer line is refused before an unset item could
        // be read. For "add" with three operands the reply is "error: 'add' takes 2 operands, not
        // 3".
        if (operand_count != command.operand_count) {
            reply_error(reply, "", command.name, " takes ");
            append_count(reply, command.operand_count);
            append(reply, command.operand_count == 1 ? " operand, not " : " operands, not ");
            append_count(reply, operand_count);
            return;
        }
        // Skips the command's name, so operands[0] is the first word after it.
        command.run(words.items + 1, reply);
        return;
    }
    // These names are known but absent from the table, so they get a hint of how to run them
    // rather than "unknown command".
    if (is_data_command(words.items[0])) {
        reply_error(reply, "", words.items[0], " works on a whole file: give it as the arguments of real6");
        return;
    }
    reply_error(reply, "unknown command ", words.items[0], "");
}

}  // namespace

// The words are views into `line`, not copies, so the line's bytes must stay in place until the
// reply has been made. A line that is empty or all blanks gives a count of 0, which run_command
// reports.
Words split_words(std::string_view line) {
    Words words{};
    std::size_t next = 0;
    while (next < line.size()) {
        while (next < line.size() && is_blank(line[next])) ++next;
        // Trailing blanks end here, without adding an empty word.
        if (next == line.size()) break;
        const std::size_t start = next;
        while (next < line.size() && !is_blank(line[next])) ++next;
        // Words past the limit are counted but not stored, so the error message can still give the
        // real number.
        if (words.count < max_words) words.items[words.count] = line.substr(start, next - start);
        ++words.count;
        // Taken once, just after the first word: in "parse 1.5" the word ends at index 5 and the
        // text starts at 6. Only one blank is skipped and the rest is kept as it is, inner and
        // trailing blanks included.
        if (words.count == 1 && next < line.size() && line[next] == ' ') words.text = line.substr(next + 1);
    }
    return words;
}

Reply command_reply(const Words& words) {
    Reply reply{};
    run_command(words, reply);
    return reply;
}

// The reply is queued, not written: it reaches standard output when the buffer fills or
// flush_output is called. A result such as "overflow" or "invalid" still returns true.
bool answer(const Words& words) {
    const Reply reply = command_reply(words);
    queue_line(std::string_view(reply.text, reply.length), reply.blanks);
    return !reply.malformed;
}

// Returns false like answer does for a malformed command, so a caller can treat both results
// alike.
bool answer_line_error(std::string_view message) {
    Reply reply{};
    reply_line_error(reply, message);
    queue_line(std::string_view(reply.text, reply.length));
    return false;
}

void queue_usage() {
    for (const std::string_view text : {usage, data_command_usage}) {
        for (std::size_t start = 0; start < text.size();) {
            // An LF must be found each time. Without one at the end of a text, `end` would be
            // npos, `end + 1` would wrap to 0 and the loop would start over.
            const std::size_t end = text.find('\n', start);
            // The LF is left out because queue_line adds its own; an empty line in the text is
            // queued as an empty string.
            queue_line(text.substr(start, end - start));
            start = end + 1;
        }
    }
}

}  // namespace real6_tool
