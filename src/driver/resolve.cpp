/*
 * Turns the option bits into the settings that the parts of the program read. resolve_settings
 * sets the driver's own flags, then resolve_conversion fills the conversion settings, with one
 * helper for each of the scan, to_ansi and to_kr groups. Some options are copied into several
 * groups, so a changed rule must be changed in each of them.
 */
#include "driver/run.h"

namespace zade::driver {

namespace {

scan::ScanSettings scan_settings(const Options& o) {
    scan::ScanSettings s;
    s.to_old_style = o.on(OPT_TO_KR);
    // on() is true for either bit, so -a or -x alone is enough.
    s.parens_in_bodies = o.on(OPT_TO_KR | OPT_XC);
    s.sjis_source = o.sjis_source;
    return s;
}

to_ansi::AnsiSettings ansi_settings(const Options& o) {
    to_ansi::AnsiSettings s;
    // Must stay the same test as records_headers in resolve_conversion, or the two settings would
    // disagree.
    s.records_headers = o.on(OPT_LIST_PROTOS | OPT_FILL_DECLS);
    s.preprocess = o.on(OPT_PREPROCESS);
    s.promote = o.on(OPT_PROMOTE);
    s.promoted_names = o.promoted_names;
    s.layout = o.on(OPT_LAYOUT);
    s.layout_columns = o.layout_columns;
    s.space_commas = o.on(OPT_SPACE_COMMAS);
    s.sjis_source = o.sjis_source;
    return s;
}

to_kr::KrSettings kr_settings(const Options& o) {
    to_kr::KrSettings s;
    s.to_old_style = o.on(OPT_TO_KR);
    s.xc = o.on(OPT_XC);
    // -x keeps void even when -v is not given.
    s.keep_void = o.on(OPT_XC | OPT_KEEP_VOID);
    s.const_word = o.const_word;
    s.layout = o.on(OPT_LAYOUT);
    s.layout_columns = o.layout_columns;
    s.space_commas = o.on(OPT_SPACE_COMMAS);
    return s;
}

void resolve_conversion(const Options& o, convert::ConversionSettings& s) {
    const bool to_kr = o.on(OPT_TO_KR);
    s.direction = to_kr ? convert::Direction::to_old_style : convert::Direction::to_prototypes;
    s.preprocess = o.on(OPT_PREPROCESS);
    s.records_headers = o.on(OPT_LIST_PROTOS | OPT_FILL_DECLS);
    // OPT_LIST_PROTOS alone (0x20) gives true; with OPT_PROTO_FILE added (0x60) it gives false,
    // and listing_to_file is set instead.
    s.listing_in_output = o.on(OPT_LIST_PROTOS) && !o.on(OPT_PROTO_FILE);
    s.only_nonstatic = o.only_nonstatic;
    // Converting to old style writes no prototype lists to fill with.
    s.fill_declarations = o.on(OPT_FILL_DECLS) && !to_kr;
    s.layout = o.on(OPT_LAYOUT);
    s.layout_columns = o.layout_columns;
    s.space_commas = o.on(OPT_SPACE_COMMAS);
    s.sjis_source = o.sjis_source;
    s.scan = scan_settings(o);
    s.to_ansi = ansi_settings(o);
    s.to_kr = kr_settings(o);
    s.cond.defined_names = o.defined_names;
    s.cond.sjis_source = o.sjis_source;
}

}  // namespace

void resolve_settings(Run& run) {
    const Options& o = run.settings.options;
    DriverSettings& d = run.driver_settings;
    d.in_place = o.on(OPT_IN_PLACE);
    d.check = o.on(OPT_CHECK);
    d.diff = o.on(OPT_DIFF);
    d.listing_to_file = o.on(OPT_PROTO_FILE);
    resolve_conversion(o, run.conversion_settings);
}

}  // namespace zade::driver
