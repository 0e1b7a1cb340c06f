// The prototyped to old-style rewrite, prototypes inside bodies, void words.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lists/param_list.h"
#include "lists/param_names.h"
#include "scan/line.h"
#include "scan/report.h"
#include "scan/scanner.h"
#include "to_kr/settings.h"

namespace zade::to_kr {

// Where the converter writes the lines it adds after a header's line.
class TextOut {
public:
    virtual void write(std::string_view text) = 0;

protected:
    ~TextOut() = default;
};

// The converter to old style (-a) of one conversion. It reads a header's
// further lines, lifts its comments and reports through the HeaderInput it
// is given, and writes the declarations of a rewritten header to `out`;
// the settings, the input and the output outlive it.
class KrConverter {
public:
    KrConverter(const KrSettings& settings, HeaderInput& in, TextOut& out)
        : settings_(settings), in_(in), out_(out) {}
    KrConverter(const KrConverter&) = delete;
    KrConverter& operator=(const KrConverter&) = delete;

    // Forgets what the last input left: the next converts as if alone.
    void reset();

    // Called at a "(" with -a or inside braces (hint: what the scan that met
    // it knows); returns where the scan goes on, or none when the rest of the
    // line has been queued.
    Pos convert_to_kr(const scan::ParenHint& hint, std::string& out_line, Pos paren);

    // At a "v": replaces the word void by int or char; true when it did.
    // in_define: the line belongs to a directive.
    bool replace_void_word(bool in_define, Pos text, std::string& out_line, bool at_line_start) const;

    // After a converted line went out, ending with eol: the declarations
    // of the parameters of the header rewritten in it go out, one a line,
    // and are forgotten. Nothing when none was rewritten.
    void write_declarations(std::string_view eol);

    // list: the parameters without parentheses, ending with ",". Stores
    // their declarations and returns the name list and ")".
    std::string& build_kr_header(std::string_view list);

    // list ending with ","; returns the types and ")".
    std::string& strip_param_names(std::string_view list);

    // The declarations stored for the header just rewritten, as written
    // before the word const goes.
    std::span<const std::string> declarations() const {
        return {out_decls_.data(), static_cast<std::size_t>(out_decl_count_)};
    }

private:
    struct FileScopeList;

    Pos convert_in_body(const scan::ParenHint& hint, std::string& out_line, Pos paren);
    void append_types(std::string& out_line, std::string_view list);

    // At file scope the rules are tried in this order; the first that
    // applies gives where the scan goes on.
    Pos convert_at_file_scope(std::string& out_line, Pos paren);
    std::optional<Pos> keep_definition_returning_function(std::string& out_line,
                                                          const FileScopeList& l);
    std::optional<Pos> drop_list_before_attributes(std::string& out_line, FileScopeList& l);
    std::optional<Pos> keep_name_of_prototype_macro(std::string& out_line, FileScopeList& l);
    Pos drop_prototype_list(std::string& out_line, const FileScopeList& l);
    Pos convert_definition(std::string& out_line, FileScopeList& l);
    void write_name_list(std::string& out_line, Pos paren);

    // What those rules share: the list read, and what they do with it.
    bool read_file_scope_list(FileScopeList& l, Pos paren, Pos from);
    bool is_names_only(FileScopeList& l);
    void withdraw_comments(const FileScopeList& l);
    Pos keep(const FileScopeList& l);
    void take_list_lines(const FileScopeList& l);

    const KrSettings& settings_;
    HeaderInput& in_;
    TextOut& out_;
    std::string param_text_;  // a rebuilt parameter list ending with ")"
    // The declarations of a rebuilt header, written after its line.
    std::array<std::string, MAX_PARAMS> out_decls_;
    int out_decl_count_ = 0;
    ParamNames names_;         // a list read for plain names
    std::string list_, rest_;  // work buffers
    std::string bare_list_;    // the list with its comments blanked
};

// Rewrites one declaration for compilers without void and prototypes.
void fix_kr_decl(const KrSettings& settings, std::string& decl);

// Index after the leading blanks and a leading const_word with its blanks.
std::size_t skip_const_word(std::string_view const_word, std::string_view text);

// True when the first ")" after paren is followed, after blanks, by "(".
bool is_group_before_list(Pos paren);

}  // namespace zade::to_kr
