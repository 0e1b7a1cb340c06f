// The old-style to prototyped rewrite of function headers.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "lists/param_list.h"
#include "lists/param_names.h"
#include "scan/line.h"
#include "to_ansi/prototypes.h"
#include "to_ansi/settings.h"

namespace zade::to_ansi {

// One record of the listing: a header, or a directive line.
struct ProtoNode {
    std::string text;
    bool joined = false;  // text begins with the type-only line before the header
    bool directive = false;  // a directive line around alternative headers
};

// What became of a "(" that the converter was handed.
enum class Outcome {
    // No header: the source line now holds after the "(" the text that
    // followed the list (with -l it is left as it was, and so is a
    // prototyped definition, which is recorded).
    no_header,
    // The header was rewritten; the rest of its line from the "{" is queued.
    converted,
    // Alternative headers were rewritten up to the "#endif" of a group
    // that opened before the header: the caller closes that conditional.
    converted_closing_group,
};

// One old-style declaration (or one declarator of a grouped one) and
// where it stood.
struct Declaration {
    std::string text;
    // Its first character and the position after its ";" or ","; none for
    // the later declarators of a grouped declaration.
    Pos from{};
    Pos after{};
    // The comments lifted after it, as offsets into the pending comments:
    // [comment_from, comment_to) after the last entry of a declaration,
    // those from own_from on were on lines of their own (own_from ==
    // comment_to when none); for another entry of a grouped declaration,
    // those after its comma (its line's first); else empty.
    std::size_t comment_from = 0;
    std::size_t own_from = 0;
    std::size_t comment_to = 0;
    // The name it declares, read once per header.
    std::string name;
    bool named = false;
};

// The old-style declarations gathered after a list, and where they stood.
struct KrDecls {
    // The first `count` are this header's; the storage of the others is
    // kept for the next header.
    std::array<Declaration, MAX_PARAMS> entries;
    int count = 0;
    // Whether some declared several names.
    bool grouped = false;
    // The comments before the first declaration end at lead_to.
    std::size_t lead_to = 0;
    // The directive line that the declarations ran into, if any.
    Pos directive_at{};

    Declaration& operator[](int k) { return entries[static_cast<std::size_t>(k)]; }
    const Declaration& operator[](int k) const { return entries[static_cast<std::size_t>(k)]; }
};

// Rewrites old-style definitions as prototyped ones, one "(" at a time,
// and records the headers for the listing and -r.
class AnsiConverter {
public:
    // `in` gives the lines, takes the lifted comments and the messages;
    // `prototypes` (-f, may be null) are owned by the run and shared by its
    // conversions: -w follows them.
    AnsiConverter(const AnsiSettings& settings, HeaderInput& in, const Prototypes* prototypes = nullptr);
    AnsiConverter(const AnsiConverter&) = delete;
    AnsiConverter& operator=(const AnsiConverter&) = delete;

    // Called at a "(" at brace depth 0 (out ends with it); type_line is the
    // previous output line when it held a type alone.
    Outcome convert_to_ansi(std::string_view type_line, std::string& out, Pos paren);

    // What the listing and -r read, in the order of the input. Recorded
    // only with them: without, memory stays the same whatever the size of
    // the input.
    const std::vector<ProtoNode>& records() const { return records_; }
    const Prototypes* prototypes() const { return prototypes_; }

    // Drops the records and empties the tables; the prototypes stay.
    void reset();

private:
    // One alternative of a group under "#if", converted as if it stood
    // alone: no alternatives are looked for inside it.
    struct Alone {};
    AnsiConverter(const AnsiSettings& settings, HeaderInput& in, const Prototypes* prototypes, Alone);

    // The header being converted: where its parts stand.
    struct Header {
        std::string_view type_line;  // the type alone on the line before, if any
        Pos paren;                   // its "("
        Pos end;                     // after its ")"
        Pos brace;                   // its "{", none while not found
        std::size_t noted;           // the comments lifted before its list
    };

    // The "{" after the list: after the old-style declarations, or right
    // after the list of a prototyped definition; none when other text
    // comes first.
    Pos find_brace(Pos end, bool names_only);
    // Gathers the old-style declarations after a list into decls_; returns
    // the "{" that ends them, or none when the text is no header.
    Pos gather_kr_decls(Pos text);
    // Reads the declaration at p into decls_, each declarator of a grouped
    // one an entry of its own, and returns the position after its ";".
    // None when the gathering ends there: it returns *stop then.
    Pos read_declaration(Pos p, Pos* stop);
    Pos read_grouped_declarators(Pos r, Pos* stop);
    void note_shared_type();
    void add_entry(std::string_view text, Pos from, Pos after);
    void close_comments(int& open);

    // A list that is no header's.
    Outcome leave_list(const Header& h, std::string& out);
    // With -l, a prototyped definition: recorded, and left as it stands.
    Outcome keep_header(const Header& h, const std::string& out);
    Outcome convert_old_style(const Header& h, std::string& out);
    void name_declarations();
    // Every declaration names a parameter of the list, none twice.
    bool declarations_name_params();
    // The declaration that declares param, -1 for none.
    int declaration_of(const std::string& param) const;
    bool is_macro_list() const;
    void build_list(const Prototype* proto);
    Outcome lay_out_header(const Header& h, const Prototype* proto, std::string& out);
    void wrap_list(const Header& h, const std::string& out, std::string_view eol);
    // The header is written: the rest of its line from the "{" is queued.
    Outcome finish(const Header& h, const std::string& out);
    // The comments lifted after `noted` stay where they stood.
    void withdraw_comments(std::size_t noted);

    // Alternative headers under "#if" (alternatives.cpp): called when the
    // declarations after the list ran into the directive at
    // decls_.directive_at. Converted when the conditional group there
    // holds alternatives, each complete: out then holds the converted
    // lines up to the group's "#endif" (and the comment lines after it),
    // the rest from the "{" is queued, and the listing records each
    // alternative under its directives. no_header, with nothing changed
    // but lines read ahead, otherwise.
    Outcome convert_alternatives(const Header& h, std::string& out);
    // Each prototype of `sub` under its own directives.
    void record_alternatives(AnsiConverter& sub, const std::vector<Line>& directives,
                             bool headers_in_branches);

    void record_header(std::string_view type_line, const std::string& out);
    // Records a directive line at index `at` of the records.
    void record_directive(std::string_view text, std::size_t at);

    const AnsiSettings& settings_;
    HeaderInput& in_;
    const Prototypes* prototypes_;
    const bool alone_ = false;
    ParamNames names_;
    KrDecls decls_;
    std::vector<ProtoNode> records_;

    // Work buffers, kept so that their room is reused from header to header.
    std::string list_, rest_, built_, before_, named_param_, laid_out_, decl_, base_, more_;
    std::vector<std::string> params_;  // the entries of the list being built
    std::vector<int> declared_by_;     // the declaration of each, -1 for none
};

// The name a declaration declares into *name; false when it declares none
// (no "*", blank or tab follows its first character).
bool declared_name(std::string_view decl, std::string* name);

}  // namespace zade::to_ansi
