// The command line resolves once into the settings of each part: what
// each part is told, for the option combinations where one option changes
// what another means.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/arguments.h"
#include "driver/run.h"

namespace {

// Appends the name with a space before it, so a part with nothing to report stays a bare "scan:".
// The caller builds the name even when `on` is false; the c_str() of a temporary string lasts
// until the call returns, and the text is copied into out by then.
void add(std::string& out, bool on, const char* name) {
    if (on) out += std::string(" ") + name;
}

// Joins the list with commas: {"X", "Y=2"} gives "X,Y=2", and an empty list gives an empty string.
std::string names(const std::vector<std::string>& list) {
    std::string out;
    // A comma is written only once out holds text, so none leads or trails the list.
    for (const std::string& n : list) out += (out.empty() ? "" : ",") + n;
    return out;
}

// Every setting that differs from a run without options, part by part.
std::string describe(const zade::driver::Run& run) {
    const zade::driver::DriverSettings& d = run.driver_settings;
    const zade::convert::ConversionSettings& c = run.conversion_settings;
    // The rows compare this text as a whole, so the order of the parts and of the words within
    // them is fixed. A word added, renamed or moved here must change in the same way in every row
    // that shows it.
    std::string out = "driver:";
    add(out, d.in_place, "in_place");
    add(out, d.check, "check");
    add(out, d.diff, "diff");
    add(out, d.listing_to_file, "listing_to_file");
    out += " | conversion:";
    add(out, c.direction == zade::convert::Direction::to_old_style, "to_old_style");
    add(out, c.preprocess, "preprocess");
    add(out, c.records_headers, "records");
    add(out, c.listing_in_output, "listing_in_output");
    add(out, c.only_nonstatic, "only_nonstatic");
    add(out, c.fill_declarations, "fill");
    // The column count shows only while layout is on; a count changed with layout off would go
    // unseen.
    add(out, c.layout, ("layout=" + std::to_string(c.layout_columns)).c_str());
    add(out, c.space_commas, "space");
    // 2 is the value without -j, so it prints nothing; -j0 gives "sjis=0".
    add(out, c.sjis_source != 2, ("sjis=" + std::to_string(c.sjis_source)).c_str());
    // Settings that several parts hold are printed again for each one, so an option that reaches
    // one part but not another changes the text.
    out += " | scan:";
    add(out, c.scan.to_old_style, "to_old_style");
    // Kept apart from to_old_style because -x turns on this one alone, while -a turns on both.
    add(out, c.scan.parens_in_bodies, "parens_in_bodies");
    add(out, c.scan.sjis_source != 2, ("sjis=" + std::to_string(c.scan.sjis_source)).c_str());
    out += " | to_ansi:";
    add(out, c.to_ansi.records_headers, "records");
    add(out, c.to_ansi.preprocess, "preprocess");
    add(out, c.to_ansi.promote, ("promote=" + names(c.to_ansi.promoted_names)).c_str());
    add(out, c.to_ansi.layout, ("layout=" + std::to_string(c.to_ansi.layout_columns)).c_str());
    add(out, c.to_ansi.space_commas, "space");
    add(out, c.to_ansi.sjis_source != 2, ("sjis=" + std::to_string(c.to_ansi.sjis_source)).c_str());
    out += " | to_kr:";
    add(out, c.to_kr.to_old_style, "to_old_style");
    add(out, c.to_kr.xc, "xc");
    add(out, c.to_kr.keep_void, "keep_void");
    // The quotes make an empty word visible: -x and -c leave const_word empty, which prints as
    // const=''.
    add(out, c.to_kr.const_word != "const", ("const='" + c.to_kr.const_word + "'").c_str());
    add(out, c.to_kr.layout, ("layout=" + std::to_string(c.to_kr.layout_columns)).c_str());
    add(out, c.to_kr.space_commas, "space");
    out += " | cond:";
    // No flag goes with this list; holding at least one name is what makes it print.
    add(out, !c.cond.defined_names.empty(), ("defined=" + names(c.cond.defined_names)).c_str());
    add(out, c.cond.sjis_source != 2, ("sjis=" + std::to_string(c.cond.sjis_source)).c_str());
    return out;
}

TEST(Settings, OptionsResolveIntoWhatEachPartIsTold) {
    const struct {
        std::vector<std::string> args;
        // The complete text expected from describe(), so a row also checks that no other printed
        // setting moved from its default.
        const char* want;
    } rows[] = {
        {{}, "driver: | conversion: | scan: | to_ansi: | to_kr: | cond:"},
        // -x: the converter to old style works on prototypes in bodies in
        // the default direction, keeping void and const.
        {{"-x"}, "driver: | conversion: | scan: parens_in_bodies | to_ansi: | to_kr: xc keep_void const='' | cond:"},
        {{"-v"}, "driver: | conversion: | scan: | to_ansi: | to_kr: keep_void | cond:"},
        {{"-a", "-c"},
         "driver: | conversion: to_old_style | scan: to_old_style parens_in_bodies | to_ansi: | "
         "to_kr: to_old_style const='' | cond:"},
        // The listing follows the text only without a listing file; -q
        // also leaves out the static prototypes.
        {{"-e"}, "driver: | conversion: records listing_in_output | scan: | to_ansi: records | to_kr: | cond:"},
        {{"-e", "-qlist.h"},
         "driver: listing_to_file | conversion: records only_nonstatic | scan: | to_ansi: records | to_kr: | cond:"},
        {{"-olist.h"}, "driver: listing_to_file | conversion: records | scan: | to_ansi: records | to_kr: | cond:"},
        // -r fills in the default direction only, but records either way.
        {{"-r"}, "driver: | conversion: records fill | scan: | to_ansi: records | to_kr: | cond:"},
        {{"-a", "-r"},
         "driver: | conversion: to_old_style records | scan: to_old_style parens_in_bodies | to_ansi: records | "
         "to_kr: to_old_style | cond:"},
        {{"-p", "-dX", "-dY=2"},
         "driver: | conversion: preprocess | scan: | to_ansi: preprocess | to_kr: | cond: defined=X,Y=2"},
        {{"-l60", "-s", "-wT,U"},
         "driver: | conversion: layout=60 space | scan: | to_ansi: promote=T,U layout=60 space | "
         "to_kr: layout=60 space | cond:"},
        {{"-j0"}, "driver: | conversion: sjis=0 | scan: sjis=0 | to_ansi: sjis=0 | to_kr: | cond: sjis=0"},
        {{"-in"}, "driver: in_place check | conversion: | scan: | to_ansi: | to_kr: | cond:"},
        {{"--diff"}, "driver: diff | conversion: | scan: | to_ansi: | to_kr: | cond:"},
    };
    for (const auto& row : rows) {
        // A new Run for each row keeps the options of one row out of the next.
        zade::driver::Run run;
        zade::driver::examine_arguments(run, row.args);
        // The row without options has no args[0] to read, hence the "(none)". Rows that begin with
        // the same option, such as the two for -e, share this label and are told apart by the
        // compared texts.
        EXPECT_EQ(describe(run), row.want) << (row.args.empty() ? "(none)" : row.args[0]);
    }
}

}  // namespace
