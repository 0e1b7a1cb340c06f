#include "convert/conversion.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "convert/messages.h"
#include "scan/recognise.h"
#include "scan/text_utils.h"

namespace zade::convert {

Conversion::Conversion(const ConversionSettings& s, const to_ansi::Prototypes* prototypes)
    : settings(s), ansi(settings.to_ansi, input, prototypes) {
    reset();
    reader.keep_ends = settings.layout;
    reader.sjis_source = settings.sjis_source;
    conds.sjis_source = settings.cond.sjis_source;
}

void Conversion::reset() {
    reset_line(in_line);
    out_line.clear();
    out_line.reserve(LINE_SIZE);
    type_line.text.clear();
    limit_noted_seq = 0;
    queue.reset();
    reset_reader(reader);
    reset_output(output);
    lifted.pending_comments.clear();
    lifted.pending_comments.reserve(COMMENT_BUF_SIZE);
    lifted.pending_length = 0;
    input.kept_end = Mark{};
    scan::reset(scanner);
    ansi.reset();
    kr.reset();
    cond::reset(conds);
    cond::reset_symbols(symbols);
    open_conditions.clear();
    for (const std::string& d : settings.cond.defined_names) cond::define_symbol(symbols, d);
}

void Conversion::report(int code, std::string_view text) {
    // Message 0 from the reader: a read that failed just now.
    if (code == MSG_OPEN_FAILED)
        return report_open_failed(text, reason_of(reader.read_error != 0 ? reader.read_error : EIO));
    // What was converted so far goes out before the message about it.
    flush_out(output);
    ++message_count;
    write_message(message_text(settings.texts, code, text, reader.input_name, reader.line_number));
}

void Conversion::report_open_failed(std::string_view name, std::string_view reason) {
    flush_out(output);
    ++message_count;
    write_message(open_failed_text(settings.texts, name, reason));
}

void Conversion::note(const std::string& message) {
    flush_out(output);
    write_message(message);
}

void Conversion::write_message(const std::string& message) {
    messages->write(message);
    messages->flush();
}

void Conversion::fatal(int code, std::string_view text) {
    report(code, text);
    throw RunEnded{1};
}

Pos Conversion::code_paren(std::string& dst, Pos paren, const scan::ParenHint& hint) {
    if (settings.layout && before_mark(paren, input.kept_end)) return paren.plus(1);
    if (settings.direction == Direction::to_prototypes && hint.brace_depth == 0) {
        input.open = OpenCondition{};
        if (!open_conditions.empty() && scanner.branch_level == static_cast<int>(open_conditions.size())) {
            const Condition& c = open_conditions.back();
            input.open = OpenCondition{true, c.line, c.type_line, c.listed_before};
        }
        const to_ansi::Outcome outcome = ansi.convert_to_ansi(type_line.text, dst, paren);
        // Alternative headers: their group's "#endif" was read with them.
        if (outcome == to_ansi::Outcome::converted_closing_group) {
            scan::branch_closed(scanner);
            if (!open_conditions.empty()) open_conditions.pop_back();
        }
        if (outcome != to_ansi::Outcome::no_header) return Pos{};
        return paren.plus(1);
    }
    return kr.convert_to_kr(hint, dst, paren);
}

bool Conversion::void_word(std::string& dst, Pos at, bool at_line_start,
                           const scan::ScanState& st) {
    if (settings.layout && before_mark(at, input.kept_end)) return false;
    return kr.replace_void_word(st.in_define, at, dst, at_line_start);
}

void Conversion::paren_past_limit(Pos paren, const scan::ParenHint& hint) {
    // In a body a list is read only behind what begins like a declaration:
    // any other "(" there would be left as it is anyway.
    if (hint.brace_depth != 0 && !hint.in_candidate) return;
    if (paren.line->seq == limit_noted_seq) return;
    limit_noted_seq = paren.line->seq;
    report(MSG_LINE_TOO_LONG);
}

namespace {

void note_type_line(std::string& type, std::string_view text, std::string& work);

// The first line of `block` without its newline, when the block holds it
// whole and it is within the converters' limit; a null view otherwise.
std::string_view first_line(std::string_view block) {
    const void* nl = std::memchr(block.data(), '\n', std::min(block.size(), CONVERT_LIMIT + 1));
    if (nl == nullptr) return {};
    return block.substr(0, static_cast<std::size_t>(static_cast<const char*>(nl) - block.data()));
}

// Counts the braces of alternative branches once (without -p, where every
// branch is scanned), for the directive that `text` opens. `previous`: the
// line before, when the type line was not noted for it.
void follow_branch(Conversion& conv, std::string_view text, const scan::DirectiveLine& d,
                   std::string_view previous = std::string_view()) {
    scan::Scanner& sc = conv.scanner;
    std::vector<Conversion::Condition>& open = conv.open_conditions;
    using W = scan::DirectiveWord;
    switch (d.word) {
    case W::if_:
    case W::ifdef:
    case W::ifndef:
        scan::branch_opened(sc);
        if (open.size() < static_cast<std::size_t>(scan::BRANCH_LEVELS)) {
            Conversion::Condition& c = open.emplace_back();
            c.line = text;
            c.listed_before = conv.ansi.records().size();
            // Only the listing reads the type before the "#if".
            if (!conv.settings.records_headers) break;
            if (previous.data() == nullptr) {
                c.type_line = conv.type_line.text;
            } else {
                std::string work;
                note_type_line(c.type_line, previous, work);
            }
        }
        break;
    case W::elif:
    case W::else_: scan::branch_alternative(sc); break;
    case W::endif:
        if (sc.branch_level > 0 && sc.branch_level <= static_cast<int>(open.size())) open.pop_back();
        scan::branch_closed(sc);
        break;
    default: break;
    }
}

// Keeps in `type` the text of a line that holds a type alone (comments
// stripped, blanks trimmed at both ends) for the header below it, or
// empties it. Only a line with a comment is copied into `work` (which may
// already hold it) to be stripped.
void note_type_line(std::string& type, std::string_view text, std::string& work) {
    const TypeText at_once = is_type_text(text);
    bool alone = at_once == TypeText::yes;
    if (at_once == TypeText::strip_first) {
        if (work.data() != text.data() || work.size() != text.size()) work.assign(text);
        alone = is_type_line(work);
        text = work;
    }
    if (!alone) {
        type.clear();
        return;
    }
    std::size_t end = text.size();
    while (end > 0 && is_blank(text[end - 1])) --end;
    const std::size_t start = skip_blanks(text);
    type.assign(text.substr(start, end - start));
}

// A #define's continuation line goes out as it is; a comment or a string
// it opens still goes on over the lines after it. Its braces and the
// header state stay as the filter leaves them.
void follow_macro_line(scan::Scanner& scanner, const scan::ScanSettings& settings, Line& in,
                       std::string& out) {
    const int braces = scanner.state.brace_depth;
    const scan::HeaderState header = scanner.state.header_state;
    const Pos candidate = scanner.candidate;
    scan::FollowOnly sink;
    scan::scan_line(scanner, settings, sink, Pos{&in, 0}, out);
    scanner.state.brace_depth = braces;
    scanner.state.header_state = header;
    scanner.candidate = candidate;
}
}  // namespace

Conversion::LineStart Conversion::line_start(std::string_view text, bool joined) const {
    if (cond::in_macro(conds)) return {scan::continuation_line(text, settings.sjis_source), LineWay::macro_text};
    const scan::DirectiveLine line = scan::read_directive_line(text, settings.sjis_source, scanner.state, joined);
    // Every line is scanned without -p; with -p a line in a comment too, in
    // every branch, since a "#" in a comment begins nothing.
    if (!settings.preprocess || scanner.state.comment_depth != 0) return {line, LineWay::scanned};
    return {line, line.hash != npos && line.joined ? LineWay::joined_hash : LineWay::filtered};
}

bool Conversion::dispatch_line(Line& in, std::string& out, const LineStart& at) {
    std::size_t from = npos;
    switch (at.way) {
    case LineWay::macro_text:
        cond::pass_macro_line(conds, in, out);
        follow_macro_line(scanner, settings.scan, in, out);
        return true;
    case LineWay::scanned:
        // Every preprocessor line, not only #define, is kept from the
        // converters (over_line marks it): its parentheses are never a
        // parameter list.
        if (at.line.opens) follow_branch(*this, in.text, at.line);
        from = 0;
        break;
    case LineWay::joined_hash:
        // A "#" line that a backslash joins to the line before is text of
        // its branch as any other.
        out = in.text;
        if (cond::in_active_branch(conds)) from = 0;
        else cond::skip_line(conds, in.text);
        break;
    case LineWay::filtered:
        // After a string the scanner finds open, a "#" line is a directive
        // still: no backslash carried the string over its line's end, and
        // a compiler ends it there.
        from = cond::filter_line(conds, symbols, *this, in, out);
        break;
    }
    if (from != npos) {
        if (from > 0) write_out(output, std::string_view(in.text).substr(0, from));
        scan::scan_line(scanner, settings.scan, *this, Pos{&in, from}, out);
    }
    return false;
}

bool Conversion::take_inactive_lines(std::string_view block, std::string_view& last) {
    // They go out as they are, unread by the scanner: only a directive
    // among them matters, and it takes the way of every line.
    std::size_t length = 0;
    int count = 0;
    bool continues = block_line_continues(reader);
    for (;;) {
        const void* nl = std::memchr(block.data() + length, '\n', block.size() - length);
        if (nl == nullptr) break;
        const auto end = static_cast<std::size_t>(static_cast<const char*>(nl) - block.data());
        const std::string_view line = block.substr(length, end - length);
        if (scan::directive_hash(line) != npos && !continues) {
            if (count > 0) take_plain_lines(reader, length, count);
            return true;
        }
        continues = joins_next_line(line, settings.sjis_source);
        cond::skip_line(conds, line);
        last = line;
        length = end + 1;
        ++count;
    }
    if (count > 0) take_plain_lines(reader, length, count);
    return false;
}

Conversion::BlockStep Conversion::block_step(const LineStart& at, bool branch_active) const {
    const scan::ScanState& st = scanner.state;
    // A "#" that a backslash does not join to the line before.
    const bool hash = at.line.hash != npos && !at.line.joined;
    const bool filtered = filters_directives();
    switch (at.way) {
    case LineWay::macro_text: return BlockStep::stop;
    case LineWay::scanned:
        // Without -p the lines of directives go this way too, read as
        // dispatch_line reads them: no "(" of a directive reaches a
        // converter, and converting to old style, a word void in one stops
        // the run.
        if (!settings.preprocess && (st.in_define || hash)) return BlockStep::directive_line;
        // With -p a "#" line inside a comment is no directive: it is
        // scanned as any line, in every branch.
        if (filtered && hash && !st.in_define) return BlockStep::directive_line;
        break;
    case LineWay::filtered:
        if (filtered && at.line.opens) return BlockStep::filtered_directive;
        [[fallthrough]];
    case LineWay::joined_hash:
        if (!branch_active && st.comment_depth == 0 && !st.in_string && !st.in_define)
            return BlockStep::inactive_lines;
        break;
    }
    return st.in_define ? BlockStep::stop : BlockStep::code_lines;
}

bool Conversion::copy_unchanged_lines() {
    if (queue.pending_count != 0 || !plain_block_ready(reader)) return false;
    // With -p the stack changes only at directives, which end the run.
    bool branch_active = !settings.preprocess || cond::in_active_branch(conds);
    std::string_view last;
    for (;;) {
        const std::string_view block = unread_block(reader);
        if (block.empty()) break;
        const LineStart at = line_start(block.substr(0, block.find('\n')), block_line_continues(reader));
        bool more = false;
        switch (block_step(at, branch_active)) {
        case BlockStep::filtered_directive:
            more = take_filtered_directive(block, at.line, last) && !cond::in_macro(conds);
            branch_active = cond::in_active_branch(conds);
            break;
        case BlockStep::directive_line: more = take_directive_line(block, at.line, last); break;
        case BlockStep::inactive_lines: more = take_inactive_lines(block, last) && filters_directives(); break;
        case BlockStep::code_lines:
            more = take_code_lines(block, branch_active, !settings.preprocess || filters_directives(), last);
            break;
        case BlockStep::stop: break;
        }
        if (!more) break;
    }
    if (last.data() == nullptr) return false;
    end_unchanged_lines(last);
    return true;
}

bool Conversion::take_directive_line(std::string_view block, const scan::DirectiveLine& at,
                                     std::string_view& last) {
    const std::string_view line = first_line(block);
    if (line.data() == nullptr) return false;
    if (at.opens) follow_branch(*this, line, at, last);
    const bool taken = scan::over_line(scanner.state, at, [&] {
        if (scan::pass_quiet_line(scanner, settings.scan, line)) return true;
        // Only a "#" line in a comment or a string, not a directive's, may
        // hand a "(" to a converter.
        return scan::scan_block_state(scanner, settings.scan, block.substr(0, line.size() + 1), false, true)
                   .lines != 0;
    });
    if (!taken) return false;
    take_plain_lines(reader, line.size() + 1, 1);
    last = line;
    return true;
}

bool Conversion::take_filtered_directive(std::string_view block, const scan::DirectiveLine& at,
                                         std::string_view& last) {
    const std::string_view line = first_line(block);
    if (line.data() == nullptr) return false;
    // Message 4 (nesting too deep) comes before the line, where the line
    // path gives it.
    if (!cond::has_room(conds)) return false;
    std::size_t from = npos;
    scan::over_line(scanner.state, at, [&] {
        from = cond::filter_text(conds, symbols, *this, line);
        if (from != npos) scan_directive_body(block, line, from);
        return true;
    });
    take_plain_lines(reader, line.size() + 1, 1);
    // What the line path would have scanned, for the type line.
    last = from != npos ? line.substr(from) : line;
    return true;
}

void Conversion::scan_directive_body(std::string_view block, std::string_view line, std::size_t from) {
    // The body of a #define: no converter looks at a directive's text, so
    // the scan only follows its comments and strings. Where the text before
    // it is ASCII, the rest is UTF-8 exactly when the whole line is, which
    // is all the line scan asks of the text before.
    const std::string_view head = line.substr(0, from);
    if (std::all_of(head.begin(), head.end(), [](char c) { return (c & 0x80) == 0; })) {
        scan::scan_block_state(scanner, settings.scan, block.substr(from, line.size() + 1 - from), false, true);
    } else {
        directive_line.text.assign(line);
        directive_line.seq = in_line.seq;
        scan::scan_line(scanner, settings.scan, *this, Pos{&directive_line, from}, out_line);
    }
}

bool Conversion::take_code_lines(std::string_view block, bool branch_active, bool directives,
                                 std::string_view& last) {
    const scan::BlockRun run = scan::scan_block_state(scanner, settings.scan, block, !branch_active);
    if (run.lines == 0) return false;
    last = block.substr(run.last_line, run.length - 1 - run.last_line);
    take_plain_lines(reader, run.length, run.lines);
    // Of the lines that end a run, only a directive's may go on here.
    if (!directives || run.length == block.size()) return false;
    return scan::directive_hash(block.substr(run.length)) != npos;
}

void Conversion::end_unchanged_lines(std::string_view last) {
    if (settings.direction == Direction::to_old_style) {
        // Converting to old style reads no type line.
    } else if (settings.records_headers) {
        // The run's last line may hold a type alone for the header below it.
        note_type_line(type_line.text, last, out_line);
    } else {
        type_line.text.clear();
    }
}

void Conversion::convert_input() {
    scan::reset(scanner);
    cond::reset(conds);
    queue.pending_count = 0;
    queue.lookahead = 0;
    reader.line_number = 0;
    // Memory that runs out anywhere in the conversion ends it as a fatal
    // message does, with message 2 at the line being read.
    try {
        convert_lines();
    } catch (const std::bad_alloc&) {
        fatal(MSG_NO_MEMORY);
    }
}

void Conversion::convert_lines() {
    // With -x a "(" in a body reaches the converter to prototypes, which
    // the block scan does not follow.
    const bool fast = settings.direction == Direction::to_old_style || !settings.scan.parens_in_bodies;
    for (;;) {
        if (fast && copy_unchanged_lines()) continue;
        if (!queue.take_line(in_line)) {
            flush_out(output);
            return;
        }
        convert_line();
    }
}

void Conversion::convert_line() {
    queue.lookahead = 0;
    lifted.pending_comments.clear();
    lifted.pending_length = 0;

    const LineStart at = line_start(in_line.text, in_line.continues);
    bool macro_line = false;
    scan::over_line(scanner.state, at.line, [&] {
        macro_line = dispatch_line(in_line, out_line, at);
        return true;
    });

    // What goes out for the line ends as the line does; the last line
    // without an end gets one when the rest of a header goes after it.
    const std::string_view eol =
        in_line.unended && queue.pending_count > 0 ? std::string_view("\n") : line_end(in_line);
    write_line(output, out_line, eol);

    if (settings.direction == Direction::to_old_style) {
        kr.write_declarations(eol);
    } else if (settings.records_headers && !macro_line) {
        // The type-only line is read for the recorded headers alone.
        note_type_line(type_line.text, out_line, out_line);
    } else {
        type_line.text.clear();
    }

    if (lifted.pending_length > 0) write_lines(output, lifted.pending_comments, eol);
}

namespace {

// The text collected for -r, then what waits in the buffer after it, go
// to the sink as they are: no copy of the whole text, for which memory
// may not be left. A write of the text that fails is reported as the sink
// tells it at the end (its flush), as it always was.
void write_collected(Output& out, const std::string& text) {
    out.out_text = nullptr;
    if (out.sink != nullptr && !text.empty()) out.sink->write(text);
    flush_out(out);
}

}  // namespace

// The run's uses, but for the file's static functions those of `text`, the
// file's own (read into `own` when there is one): a static function of
// another file may share the name. `mixed` holds the copy then.
const to_ansi::FunctionUses* Conversion::with_own_statics(std::string_view text, const to_ansi::FunctionUses& run,
                                                          to_ansi::FunctionUses& own,
                                                          to_ansi::FunctionUses& mixed) const {
    std::string name, list;
    bool is_static = false;
    bool copied = false;
    for (const to_ansi::ProtoNode& n : ansi.records()) {
        if (n.directive || !to_ansi::split_header(n.text, &name, &list, &is_static) || !is_static) continue;
        if (!copied) {
            to_ansi::read_uses(text, own);
            mixed = run;
            copied = true;
        }
        if (auto it = own.calls.find(name); it != own.calls.end()) mixed.calls[name] = it->second;
        else mixed.calls.erase(name);
        if (own.as_values.count(name) != 0) mixed.as_values.insert(name);
        else mixed.as_values.erase(name);
    }
    return copied ? &mixed : &run;
}

void Conversion::convert_filling(const to_ansi::DefinedLists* others, const to_ansi::FunctionUses* uses) {
    // The converted text waits until every definition is known: a
    // declaration may stand before its definition.
    std::string text;
    output.out_text = &text;
    try {
        convert_input();
    } catch (...) {
        // A fatal message, or memory that ran out even for message 2:
        // what was converted goes out as it would without -r.
        write_collected(output, text);
        throw;
    }
    output.out_text = nullptr;
    try {
        to_ansi::DefinedLists own;
        to_ansi::add_headers(own, ansi.records(), true);
        to_ansi::FunctionUses own_uses;
        to_ansi::FunctionUses mixed;
        if (uses == nullptr) {
            to_ansi::read_uses(text, own_uses);
            uses = &own_uses;
        } else {
            uses = with_own_statics(text, *uses, own_uses, mixed);
        }
        // With -l a filled declaration longer than the limit wraps as a header.
        to_ansi::fill_declarations(text, own, others, settings.layout ? settings.layout_columns : 0,
                                   settings.space_commas ? " " : "", ansi.prototypes(), uses);
        note_calls_differ(text, own, *uses);
    } catch (const std::bad_alloc&) {
        // The text is whole until the fills replace it: it goes out
        // unfilled, then message 2 at the input's end.
        write_collected(output, text);
        fatal(MSG_NO_MEMORY);
    }
    write_collected(output, text);
}

void Conversion::note_calls_differ(std::string_view text, const to_ansi::DefinedLists& own,
                                   const to_ansi::FunctionUses& uses) {
    std::vector<std::string> names;
    std::vector<std::string> lists;
    std::string name, list;
    bool is_static = false;
    for (const to_ansi::ProtoNode& n : ansi.records()) {
        if (n.directive || !to_ansi::split_header(n.text, &name, &list, &is_static)) continue;
        // A name defined with two lists (alternatives under #if) serves
        // no declaration anyway.
        const std::string* served = own.find(name);
        if (served == nullptr || to_ansi::calls_fit(uses, name, *served) ||
            std::find(names.begin(), names.end(), name) != names.end())
            continue;
        names.push_back(name);
        lists.push_back(*served);
    }
    if (names.empty()) return;
    const std::vector<long long> lines = to_ansi::definition_lines(text, names);
    for (std::size_t k = 0; k < names.size(); ++k) {
        bool variadic = false;
        int called = 0;
        to_ansi::calls_fit(uses, names[k], lists[k], &called);
        note(calls_differ_text(settings.texts, reader.input_name, lines[k], names[k],
                               to_ansi::parameter_count(lists[k], &variadic), called));
    }
}

}  // namespace zade::convert
