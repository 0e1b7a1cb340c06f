// The program's own texts. Messages and usage are written in Japanese,
// as Shift-JIS (code page 932) bytes or as UTF-8 where the locale's
// character set is UTF-8 or with -u, or in English where the locale names
// another language; each entry carries the three forms (the Japanese ones
// in escapes, so the source stays ASCII), and the tests check the
// Shift-JIS bytes against the UTF-8 text so the two cannot drift. The
// listing banner is part of the converted output, not a message: it has
// only the Japanese forms. Below them, the functions that fill a text in.
#pragma once

#include <string>
#include <string_view>

namespace zade::convert {

// Which form of its own texts the run writes, as the locale and -u decide.
struct MessageTexts {
    bool english = false;  // the locale names a language other than Japanese
    bool utf8 = false;     // the locale's character set is UTF-8, or -u
};

struct SjisText {
    const char* sjis;      // the bytes written by default
    const char8_t* utf8;   // the same text in UTF-8, written with -u
    // The text in English (ASCII), with the same conversions in the same
    // order, so that what reads the messages reads either language.
    const char* english = nullptr;

    const char* form(bool as_utf8) const {
        return as_utf8 ? reinterpret_cast<const char*>(utf8) : sjis;
    }
};

// Message formats by code. Code 0 takes a file name; codes 1 to 6 take
// the input name and the line number; code 7 takes nothing; code 14 takes
// the input name, the line number, a function's name and two counts.
inline constexpr SjisText MESSAGES[] = {
    // cannot open file
    {"\x83t\x83@\x83\x43\x83\x8B '%s' \x82\xAA\x83I\x81[\x83v\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\n",
     u8"\u30D5\u30A1\u30A4\u30EB '%s' \u304C\u30AA\u30FC\u30D7\u30F3\u3067\u304D\u307E\u305B\u3093\n",
     "cannot open file '%s'\n"},
    // cannot check whether this is a function header
    {"%s %d : \x8A\xD6\x90\x94\x90\xE9\x8C\xBE\x95\x94\x82\xA9\x82\xC7\x82\xA4\x82\xA9\x82\xCC\x83`\x83\x46\x83\x62\x83N\x82\xAA\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\n",
     u8"%s %d : \u95A2\u6570\u5BA3\u8A00\u90E8\u304B\u3069\u3046\u304B\u306E\u30C1\u30A7\u30C3\u30AF\u304C\u3067\u304D\u307E\u305B\u3093\n",
     "%s %d : cannot check whether this is a function header\n"},
    // not enough memory
    {"%s %d : \x83\x81\x83\x82\x83\x8A\x82\xAA\x82\xBD\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n",
     u8"%s %d : \u30E1\u30E2\u30EA\u304C\u305F\u308A\u307E\u305B\u3093\n",
     "%s %d : not enough memory\n"},
    // too many parameters in a function header
    {"%s %d : \x8A\xD6\x90\x94\x90\xE9\x8C\xBE\x95\x94\x82\xCC\x89\xBC\x88\xF8\x90\x94\x82\xAA\x91\xBD\x82\xB7\x82\xAC\x82\xDC\x82\xB7\n",
     u8"%s %d : \u95A2\u6570\u5BA3\u8A00\u90E8\u306E\u4EEE\u5F15\u6570\u304C\u591A\u3059\u304E\u307E\u3059\n",
     "%s %d : too many parameters in a function header\n"},
    // preprocessor directives nested too deeply
    {"%s %d : \x83v\x83\x8A\x83v\x83\x8D\x83Z\x83\x62\x83T\x96\xBD\x97\xDF\x82\xCC\x83l\x83X\x83g\x82\xAA\x90[\x82\xB7\x82\xAC\x82\xDC\x82\xB7\n",
     u8"%s %d : \u30D7\u30EA\u30D7\u30ED\u30BB\u30C3\u30B5\u547D\u4EE4\u306E\u30CD\u30B9\u30C8\u304C\u6DF1\u3059\u304E\u307E\u3059\n",
     "%s %d : preprocessor directives nested too deeply\n"},
    // comment too long
    {"%s %d : \x83R\x83\x81\x83\x93\x83g\x82\xAA\x92\xB7\x82\xB7\x82\xAC\x82\xDC\x82\xB7\n",
     u8"%s %d : \u30B3\u30E1\u30F3\u30C8\u304C\u9577\u3059\u304E\u307E\u3059\n",
     "%s %d : comment too long\n"},
    // a line is too long (full-width digit one)
    {"%s %d : \x82P\x8Ds\x82\xAA\x92\xB7\x82\xB7\x82\xAC\x82\xDC\x82\xB7\n",
     u8"%s %d : \uFF11\u884C\u304C\u9577\u3059\u304E\u307E\u3059\n",
     "%s %d : a line is too long\n"},
    // no file is given (for -i)
    {"\x83t\x83\x40\x83\x43\x83\x8B\x82\xAA\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\n",
     u8"\u30D5\u30A1\u30A4\u30EB\u304C\u6307\u5B9A\u3055\u308C\u3066\u3044\u307E\u305B\u3093\n",
     "no file is given\n"},
    // unknown option
    {"\x83I\x83v\x83V\x83\x87\x83\x93 '%s' \x82\xCD\x95s\x96\xBE\x82\xC5\x82\xB7\n",
     u8"\u30AA\u30D7\u30B7\u30E7\u30F3 '%s' \u306F\u4E0D\u660E\u3067\u3059\n",
     "unknown option '%s'\n"},
    // the value of an option is missing or not valid
    {"\x83I\x83v\x83V\x83\x87\x83\x93 '%s' \x82\xCC\x92l\x82\xAA\x82\xC8\x82\xA2\x82\xA9\x90\xB3\x82\xB5\x82\xAD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n",
     u8"\u30AA\u30D7\u30B7\u30E7\u30F3 '%s' \u306E\u5024\u304C\u306A\u3044\u304B\u6B63\u3057\u304F\u3042\u308A\u307E\u305B\u3093\n",
     "the value of option '%s' is missing or not valid\n"},
    // an argument too many
    {"\x88\xF8\x90\x94 '%s' \x82\xCD\x97]\x95\xAA\x82\xC5\x82\xB7\n",
     u8"\u5F15\u6570 '%s' \u306F\u4F59\u5206\u3067\u3059\n",
     "argument '%s' is one too many\n"},
    // a binary file: left as it is
    {"\x83t\x83@\x83\x43\x83\x8B '%s' \x82\xCD\x83o\x83\x43\x83i\x83\x8A\x83t\x83@\x83\x43\x83\x8B\x82\xC8\x82\xCC\x82\xC5\x82\xBB\x82\xCC\x82\xDC\x82\xDC\x82\xC9\x82\xB5\x82\xDC\x82\xB7\n",
     u8"\u30D5\u30A1\u30A4\u30EB '%s' \u306F\u30D0\u30A4\u30CA\u30EA\u30D5\u30A1\u30A4\u30EB\u306A\u306E\u3067\u305D\u306E\u307E\u307E\u306B\u3057\u307E\u3059\n",
     "file '%s' is a binary file and is left as it is\n"},
    // changed after it was read: left as it is
    {"\x83t\x83@\x83\x43\x83\x8B '%s' \x82\xCD\x93\xC7\x82\xDD\x8D\x9E\x82\xF1\x82\xBE\x8C\xE3\x82\xC5\x95\xCF\x8DX\x82\xB3\x82\xEA\x82\xBD\x82\xCC\x82\xC5\x82\xBB\x82\xCC\x82\xDC\x82\xDC\x82\xC9\x82\xB5\x82\xDC\x82\xB7\n",
     u8"\u30D5\u30A1\u30A4\u30EB '%s' \u306F\u8AAD\u307F\u8FBC\u3093\u3060\u5F8C\u3067\u5909\u66F4\u3055\u308C\u305F\u306E\u3067\u305D\u306E\u307E\u307E\u306B\u3057\u307E\u3059\n",
     "file '%s' was changed after it was read and is left as it is\n"},
    // interrupted
    {"\x92\x86\x92\x66\x82\xB5\x82\xDC\x82\xB5\x82\xBD\n",
     u8"\u4E2D\u65AD\u3057\u307E\u3057\u305F\n",
     "interrupted\n"},
    // function '%s' is defined with %d parameters but called with %d
    // arguments, so its declarations get no parameters (a note)
    {"%s %d : \x8A\xD6\x90\x94 '%s' \x82\xCD\x89\xBC\x88\xF8\x90\x94 %d \x8C\xC2\x82\xC5\x92\xE8\x8B`\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x82\xAA\x81\x41\x88\xF8\x90\x94 %d \x8C\xC2\x82\xC5\x8C\xC4\x82\xCE\x82\xEA\x82\xC4\x82\xA2\x82\xE9\x82\xCC\x82\xC5\x90\xE9\x8C\xBE\x82\xC9\x89\xBC\x88\xF8\x90\x94\x82\xF0\x95\xE2\x82\xA2\x82\xDC\x82\xB9\x82\xF1\n",
     u8"%s %d : \u95A2\u6570 '%s' \u306F\u4EEE\u5F15\u6570 %d \u500B\u3067\u5B9A\u7FA9\u3055\u308C\u3066\u3044\u307E\u3059\u304C\u3001\u5F15\u6570 %d \u500B\u3067\u547C\u3070\u308C\u3066\u3044\u308B\u306E\u3067\u5BA3\u8A00\u306B\u4EEE\u5F15\u6570\u3092\u88DC\u3044\u307E\u305B\u3093\n",
     "%s %d : function '%s' is defined with %d parameters but called with %d arguments: its declarations get no list\n"},
};
inline constexpr int MESSAGE_COUNT = sizeof MESSAGES / sizeof MESSAGES[0];

// The line -i ends with on a terminal: files converted, left unchanged,
// and left alone with a message.
inline constexpr SjisText SUMMARY =
    {"%zu \x8C\xC2\x82\xCC\x83t\x83@\x83\x43\x83\x8B\x82\xF0\x95\xCF\x8A\xB7\x82\xB5\x81\x41%zu \x8C\xC2\x82\xCD\x95\xCF\x8DX\x82\xC8\x82\xB5\x81\x41%zu \x8C\xC2\x82\xCD\x83\x81\x83\x62\x83Z\x81[\x83W\x82\xF0\x8Fo\x82\xB5\x82\xC4\x82\xBB\x82\xCC\x82\xDC\x82\xDC\x82\xC9\x82\xB5\x82\xDC\x82\xB5\x82\xBD\n",
     u8"%zu \u500B\u306E\u30D5\u30A1\u30A4\u30EB\u3092\u5909\u63DB\u3057\u3001%zu \u500B\u306F\u5909\u66F4\u306A\u3057\u3001%zu \u500B\u306F\u30E1\u30C3\u30BB\u30FC\u30B8\u3092\u51FA\u3057\u3066\u305D\u306E\u307E\u307E\u306B\u3057\u307E\u3057\u305F\n",
     "files: %zu converted, %zu unchanged, %zu left with a message\n"};

// Any code outside the table (never reported by the program itself).
inline constexpr const char* UNKNOWN_ERROR = "unkown error\n";

// The lines of the usage text: the letters, then their long names.
inline constexpr SjisText USAGE_LINES[] = {
    // banner: version 1.4
    {"K&R C to ANSI C  Version 1.4               By zade\n",
     u8"K&R C to ANSI C  Version 1.4               By zade\n",
     "K&R C to ANSI C  Version 1.4               By zade\n"},
    // banner: modification 0.2
    {"                        + Version 0.2        modified\n",
     u8"                        + Version 0.2        modified\n",
     "                        + Version 0.2        modified\n"},
    // usage:
    {"\x8Eg\x82\xA2\x95\xFB: zade [-oepdaxcv] inpfile outfile \n",
     u8"\u4F7F\u3044\u65B9: zade [-oepdaxcv] inpfile outfile \n",
     "usage: zade [-oepdaxcv] inpfile outfile \n"},
    // options:
    {"  \x83I\x83v\x83V\x83\x87\x83\x93:\n",
     u8"  \u30AA\u30D7\u30B7\u30E7\u30F3:\n",
     "  options:\n"},
    // write the prototype declarations to file
    {"    -oFILE    : \x83v\x83\x8D\x83g\x83^\x83\x43\x83v\x90\xE9\x8C\xBE\x82\xF0 file \x82\xC9\x8Fo\x97\xCD\n",
     u8"    -oFILE    : \u30D7\u30ED\u30C8\u30BF\u30A4\u30D7\u5BA3\u8A00\u3092 file \u306B\u51FA\u529B\n",
     "    -oFILE    : write the prototype declarations to FILE\n"},
    // write the prototype declarations other than static ones to file
    {"    -qFILE    : static\x88\xC8\x8AO\x82\xCC\x83v\x83\x8D\x83g\x83^\x83\x43\x83v\x90\xE9\x8C\xBE\x82\xF0 file \x82\xC9\x8Fo\x97\xCD\n",
     u8"    -qFILE    : static\u4EE5\u5916\u306E\u30D7\u30ED\u30C8\u30BF\u30A4\u30D7\u5BA3\u8A00\u3092 file \u306B\u51FA\u529B\n",
     "    -qFILE    : write the non-static prototype declarations to FILE\n"},
    // append the prototype declarations at the end
    {"    -e        : \x83v\x83\x8D\x83g\x83^\x83\x43\x83v\x90\xE9\x8C\xBE\x82\xF0\x96\x96\x94\xF6\x82\xC9\x92\xC7\x89\xC1\n",
     u8"    -e        : \u30D7\u30ED\u30C8\u30BF\u30A4\u30D7\u5BA3\u8A00\u3092\u672B\u5C3E\u306B\u8FFD\u52A0\n",
     "    -e        : append the prototype declarations at the end\n"},
    // check preprocessor directives
    {"    -p        : \x83v\x83\x8A\x83v\x83\x8D\x83Z\x83\x62\x83T\x96\xBD\x97\xDF\x82\xF0\x83`\x83\x46\x83\x62\x83N\x82\xB7\x82\xE9\n",
     u8"    -p        : \u30D7\u30EA\u30D7\u30ED\u30BB\u30C3\u30B5\u547D\u4EE4\u3092\u30C1\u30A7\u30C3\u30AF\u3059\u308B\n",
     "    -p        : check preprocessor directives\n"},
    // same as #define NAME 1, for #if and the like
    {"    -dNAME=1  : #define NAME 1\x82\xC6\x93\xAF\x82\xB6 #if\x93\x99\x91\xCE\x89\x9E\x97p\n",
     u8"    -dNAME=1  : #define NAME 1\u3068\u540C\u3058 #if\u7B49\u5BFE\u5FDC\u7528\n",
     "    -dNAME=1  : as #define NAME 1, for #if and the like\n"},
    // ANSI C to K&R C
    {"    -a        : ANSI C to K&R C\n",
     u8"    -a        : ANSI C to K&R C\n",
     "    -a        : ANSI C to K&R C\n"},
    // convert for XC Ver1.0 (full-width XC)
    {"    -x        : \x82w\x82\x62 Ver1.0 \x8C\xFC\x82\xAF\x82\xC9\x95\xCF\x8A\xB7\n",
     u8"    -x        : \uFF38\uFF23 Ver1.0 \u5411\u3051\u306B\u5909\u63DB\n",
     "    -x        : convert for XC Ver1.0\n"},
    // do not convert void
    {"    -v        : void \x82\xCC\x95\xCF\x8A\xB7\x82\xF0\x82\xB5\x82\xC8\x82\xA2\n",
     u8"    -v        : void \u306E\u5909\u63DB\u3092\u3057\u306A\u3044\n",
     "    -v        : do not convert void\n"},
    // do not convert const
    {"    -c        : const \x82\xCC\x95\xCF\x8A\xB7\x82\xF0\x82\xB5\x82\xC8\x82\xA2\n",
     u8"    -c        : const \u306E\u5909\u63DB\u3092\u3057\u306A\u3044\n",
     "    -c        : do not convert const\n"},
    // -j1 if the source is Shift-JIS text, otherwise -j0 (default: Shift-JIS
    // but for lines in UTF-8)
    {"    -jN       : \x83\x5C\x81[\x83X\x82\xAA\x83V\x83t\x83gJIS\x83\x65\x83L\x83X\x83g\x82\xC8\x82\xE7-j1, \x88\xE1\x82\xA6\x82\xCE -j0 (\x8A\xF9\x92\xE8: UTF-8 \x82\xCC\x8Ds\x88\xC8\x8AO\x82\xCD\x83V\x83t\x83gJIS)\n",
     u8"    -jN       : \u30BD\u30FC\u30B9\u304C\u30B7\u30D5\u30C8JIS\u30C6\u30AD\u30B9\u30C8\u306A\u3089-j1, \u9055\u3048\u3070 -j0 (\u65E2\u5B9A: UTF-8 \u306E\u884C\u4EE5\u5916\u306F\u30B7\u30D5\u30C8JIS)\n",
     "    -jN       : -j1 if the source is Shift-JIS text, else -j0 (default: Shift-JIS but for UTF-8 lines)\n"},
    // write error messages to FILE
    {"    -yFILE    : \x83G\x83\x89\x81[\x83\x81\x83\x62\x83Z\x81[\x83W\x82\xF0 FILE \x82\xC9\x8Fo\x97\xCD\n",
     u8"    -yFILE    : \u30A8\u30E9\u30FC\u30E1\u30C3\u30BB\u30FC\u30B8\u3092 FILE \u306B\u51FA\u529B\n",
     "    -yFILE    : write error messages to FILE\n"},
    // write messages in UTF-8
    {"    -u        : \x83\x81\x83\x62\x83Z\x81[\x83W\x82\xF0UTF-8\x82\xC5\x8Fo\x97\xCD\n",
     u8"    -u        : \u30E1\u30C3\u30BB\u30FC\u30B8\u3092UTF-8\u3067\u51FA\u529B\n",
     "    -u        : write messages in UTF-8\n"},
    // promote the old-style parameters char, short, float (and NAMES) to
    // int, double (the literal is split so that the "c" of char is not read
    // as part of the escape before it)
    {"    -w[NAMES] : \x8B\x8C\x8C`\x8E\xAE\x82\xCC\x89\xBC\x88\xF8\x90\x94" "char,short,float(\x82\xC6NAMES)\x82\xF0int,double\x82\xC9\x8F\xB8\x8Ai\n",
     u8"    -w[NAMES] : \u65E7\u5F62\u5F0F\u306E\u4EEE\u5F15\u6570char,short,float(\u3068NAMES)\u3092int,double\u306B\u6607\u683C\n",
     "    -w[NAMES] : promote old-style parameters char, short, float (and NAMES) to int, double\n"},
    // put a blank after the commas of lists
    {"    -s        : \x83\x8A\x83X\x83g\x82\xCC\x83J\x83\x93\x83}\x82\xCC\x8C\xE3\x82\xC9\x8B\xF3\x94\x92\x82\xF0\x93\xFC\x82\xEA\x82\xE9\n",
     u8"    -s        : \u30EA\u30B9\u30C8\u306E\u30AB\u30F3\u30DE\u306E\u5F8C\u306B\u7A7A\u767D\u3092\u5165\u308C\u308B\n",
     "    -s        : put a blank after the commas of lists\n"},
    // convert files, and the *.c and *.h below folders, in place
    {"    -i        : \x83t\x83\x40\x83\x43\x83\x8B\x82\xC6\x83\x66\x83\x42\x83\x8C\x83N\x83g\x83\x8A\x89\xBA\x82\xCC*.c,*.h\x82\xF0\x82\xBB\x82\xCC\x8F\xEA\x82\xC5\x95\xCF\x8A\xB7\n",
     u8"    -i        : \u30D5\u30A1\u30A4\u30EB\u3068\u30C7\u30A3\u30EC\u30AF\u30C8\u30EA\u4E0B\u306E*.c,*.h\u3092\u305D\u306E\u5834\u3067\u5909\u63DB\n",
     "    -i        : convert files, and the *.c and *.h below folders, in place\n"},
    // only print the names of the files the conversion would change; write nothing
    {"    -n        : \x95\xCF\x8A\xB7\x82\xC5\x95\xCF\x82\xED\x82\xE9\x83t\x83\x40\x83\x43\x83\x8B\x82\xCC\x96\xBC\x91O\x82\xF0\x8Fo\x97\xCD\x82\xB7\x82\xE9\x82\xBE\x82\xAF\x82\xC5\x8F\x91\x82\xAB\x8D\x9E\x82\xDC\x82\xC8\x82\xA2\n",
     u8"    -n        : \u5909\u63DB\u3067\u5909\u308F\u308B\u30D5\u30A1\u30A4\u30EB\u306E\u540D\u524D\u3092\u51FA\u529B\u3059\u308B\u3060\u3051\u3067\u66F8\u304D\u8FBC\u307E\u306A\u3044\n",
     "    -n        : only print the names of the files the conversion would change; write nothing\n"},
    // -i, -n and --diff use N threads (default: the number of cores)
    {"    -tN       : -i -n --diff\x82\xC5N\x8C\xC2\x82\xCC\x83X\x83\x8C\x83\x62\x83h\x82\xF0\x8Eg\x82\xA4(\x8A\xF9\x92\xE8: \x83R\x83\x41\x90\x94)\n",
     u8"    -tN       : -i -n --diff\u3067N\u500B\u306E\u30B9\u30EC\u30C3\u30C9\u3092\u4F7F\u3046(\u65E2\u5B9A: \u30B3\u30A2\u6570)\n",
     "    -tN       : -i -n --diff use N threads (default: the number of cores)\n"},
    // put the definition's parameter list into function declarations without one
    {"    -r        : \x88\xF8\x90\x94\x82\xCC\x82\xC8\x82\xA2\x8A\xD6\x90\x94\x90\xE9\x8C\xBE\x82\xC9\x92\xE8\x8B`\x82\xCC\x88\xF8\x90\x94\x83\x8A\x83X\x83g\x82\xF0\x93\xFC\x82\xEA\x82\xE9\n",
     u8"    -r        : \u5F15\u6570\u306E\u306A\u3044\u95A2\u6570\u5BA3\u8A00\u306B\u5B9A\u7FA9\u306E\u5F15\u6570\u30EA\u30B9\u30C8\u3092\u5165\u308C\u308B\n",
     "    -r        : put the definition's parameter list into declarations without one\n"},
    // rewrite only the converted definitions, fit them in N columns (default 79)
    {"    -l[N]     : \x95\xCF\x8A\xB7\x82\xB5\x82\xBD\x92\xE8\x8B`\x82\xBE\x82\xAF\x82\xF0\x8F\x91\x82\xAB\x8A\xB7\x82\xA6\x81\x41N\x8C\x85(\x8A\xF9\x92\xE8\x37\x39)\x82\xC9\x8E\xFB\x82\xDF\x82\xE9\n",
     u8"    -l[N]     : \u5909\u63DB\u3057\u305F\u5B9A\u7FA9\u3060\u3051\u3092\u66F8\u304D\u63DB\u3048\u3001N\u6841(\u65E2\u5B9A79)\u306B\u53CE\u3081\u308B\n",
     "    -l[N]     : rewrite only the converted definitions, within N columns (default 79)\n"},
    // use the prototypes of FILE (gcc -aux-info output and the like) for -r and -w
    {"    -fFILE    : FILE(gcc -aux-info\x93\x99)\x82\xCC\x83v\x83\x8D\x83g\x83^\x83\x43\x83v\x82\xF0-r\x82\xC6-w\x82\xC9\x8Eg\x82\xA4\n",
     u8"    -fFILE    : FILE(gcc -aux-info\u7B49)\u306E\u30D7\u30ED\u30C8\u30BF\u30A4\u30D7\u3092-r\u3068-w\u306B\u4F7F\u3046\n",
     "    -fFILE    : use the prototypes of FILE (gcc -aux-info output and the like) for -r and -w\n"},
    // the FILE of -f -o -q -y may be attached or the next argument; the
    // values of -d -j -l -t -w are attached
    {"  -f -o -q -y \x82\xCC FILE \x82\xCD\x91\xB1\x82\xAF\x82\xC4\x82\xE0\x8E\x9F\x82\xCC\x88\xF8\x90\x94\x82\xC5\x82\xE0\x82\xE6\x82\xA2\x81\x42-d -j -l -t -w \x82\xCC\x92l\x82\xCD\x91\xB1\x82\xAF\x82\xC4\x8F\x91\x82\xAD\n",
     u8"  -f -o -q -y \u306E FILE \u306F\u7D9A\u3051\u3066\u3082\u6B21\u306E\u5F15\u6570\u3067\u3082\u3088\u3044\u3002-d -j -l -t -w \u306E\u5024\u306F\u7D9A\u3051\u3066\u66F8\u304F\n",
     "  -f -o -q -y take FILE attached or as the next argument; -d -j -l -t -w take their values attached\n"},
    // -i -n --diff take any number of FILE and DIR
    {"  -i -n --diff \x82\xCD FILE \x82\xC6 DIR \x82\xF0\x82\xA2\x82\xAD\x82\xC2\x82\xC5\x82\xE0\x8E\xE6\x82\xE9\n",
     u8"  -i -n --diff \u306F FILE \u3068 DIR \u3092\u3044\u304F\u3064\u3067\u3082\u53D6\u308B\n",
     "  -i -n --diff take any number of FILE and DIR\n"},
    // long names (--NAME=VALUE or --NAME VALUE)
    {"  \x92\xB7\x82\xA2\x96\xBC\x91O (--NAME=VALUE \x82\xA9 --NAME VALUE):\n",
     u8"  \u9577\u3044\u540D\u524D (--NAME=VALUE \u304B --NAME VALUE):\n",
     "  long names (--NAME=VALUE or --NAME VALUE):\n"},
    {"    --to-kr                  : -a\n", u8"    --to-kr                  : -a\n", "    --to-kr                  : -a\n"},
    {"    --keep-const             : -c\n", u8"    --keep-const             : -c\n", "    --keep-const             : -c\n"},
    {"    --define=NAME[=VALUE]    : -d\n", u8"    --define=NAME[=VALUE]    : -d\n", "    --define=NAME[=VALUE]    : -d\n"},
    {"    --append-listing         : -e\n", u8"    --append-listing         : -e\n", "    --append-listing         : -e\n"},
    {"    --prototypes=FILE        : -f\n", u8"    --prototypes=FILE        : -f\n", "    --prototypes=FILE        : -f\n"},
    {"    --help                   : -h\n", u8"    --help                   : -h\n", "    --help                   : -h\n"},
    {"    --in-place               : -i\n", u8"    --in-place               : -i\n", "    --in-place               : -i\n"},
    {"    --sjis, --no-sjis        : -j1, -j0\n", u8"    --sjis, --no-sjis        : -j1, -j0\n", "    --sjis, --no-sjis        : -j1, -j0\n"},
    {"    --check, --dry-run       : -n\n", u8"    --check, --dry-run       : -n\n", "    --check, --dry-run       : -n\n"},
    {"    --listing=FILE           : -o\n", u8"    --listing=FILE           : -o\n", "    --listing=FILE           : -o\n"},
    {"    --preprocess             : -p\n", u8"    --preprocess             : -p\n", "    --preprocess             : -p\n"},
    {"    --nonstatic-listing=FILE : -q\n", u8"    --nonstatic-listing=FILE : -q\n", "    --nonstatic-listing=FILE : -q\n"},
    {"    --fill-declarations      : -r\n", u8"    --fill-declarations      : -r\n", "    --fill-declarations      : -r\n"},
    {"    --space-commas           : -s\n", u8"    --space-commas           : -s\n", "    --space-commas           : -s\n"},
    {"    --jobs=N                 : -tN\n", u8"    --jobs=N                 : -tN\n", "    --jobs=N                 : -tN\n"},
    {"    --layout[=N]             : -lN\n", u8"    --layout[=N]             : -lN\n", "    --layout[=N]             : -lN\n"},
    {"    --utf8                   : -u\n", u8"    --utf8                   : -u\n", "    --utf8                   : -u\n"},
    {"    --keep-void              : -v\n", u8"    --keep-void              : -v\n", "    --keep-void              : -v\n"},
    {"    --promote[=NAMES]        : -w\n", u8"    --promote[=NAMES]        : -w\n", "    --promote[=NAMES]        : -w\n"},
    {"    --xc                     : -x\n", u8"    --xc                     : -x\n", "    --xc                     : -x\n"},
    {"    --messages=FILE          : -y\n", u8"    --messages=FILE          : -y\n", "    --messages=FILE          : -y\n"},
    // write the changes as a unified diff to standard output, change no file
    {"    --diff                   : \x95\xCF\x8DX\x82\xF0 unified diff \x82\xC5\x95W\x8F\x80\x8Fo\x97\xCD\x82\xC9\x8F\x91\x82\xAB\x81\x41\x83t\x83@\x83\x43\x83\x8B\x82\xCD\x95\xCF\x82\xA6\x82\xC8\x82\xA2\n",
     u8"    --diff                   : \u5909\u66F4\u3092 unified diff \u3067\u6A19\u6E96\u51FA\u529B\u306B\u66F8\u304D\u3001\u30D5\u30A1\u30A4\u30EB\u306F\u5909\u3048\u306A\u3044\n",
     "    --diff                   : write the changes as a unified diff to standard output, change no file\n"},
    // with -i -n --diff, leave out the files and folders that match PATTERN
    {"    --exclude=PATTERN        : -i -n --diff\x82\xC5PATTERN\x82\xC9\x8D\x87\x82\xA4\x83t\x83@\x83\x43\x83\x8B\x82\xC6\x83\x66\x83\x42\x83\x8C\x83N\x83g\x83\x8A\x82\xF0\x8F\x9C\x82\xAD\n",
     u8"    --exclude=PATTERN        : -i -n --diff\u3067PATTERN\u306B\u5408\u3046\u30D5\u30A1\u30A4\u30EB\u3068\u30C7\u30A3\u30EC\u30AF\u30C8\u30EA\u3092\u9664\u304F\n",
     "    --exclude=PATTERN        : with -i -n --diff, leave out the files and folders that match PATTERN\n"},
    // print the version and end
    {"    --version                : \x94\xC5\x82\xF0\x8Fo\x97\xCD\x82\xB5\x82\xC4\x8FI\x82\xED\x82\xE9\n",
     u8"    --version                : \u7248\u3092\u51FA\u529B\u3057\u3066\u7D42\u308F\u308B\n",
     "    --version                : print the version and end\n"},
    // from here on every argument names a file
    {"    --                       : \x82\xB1\x82\xB1\x82\xA9\x82\xE7\x82\xCD\x82\xB7\x82\xD7\x82\xC4\x83t\x83@\x83\x43\x83\x8B\x96\xBC\n",
     u8"    --                       : \u3053\u3053\u304B\u3089\u306F\u3059\u3079\u3066\u30D5\u30A1\u30A4\u30EB\u540D\n",
     "    --                       : every argument after it names a file\n"},
};
// The lines of the option letters, which share one layout.
inline constexpr int LETTER_LINE_END = 24;
inline constexpr int USAGE_LINE_COUNT = sizeof USAGE_LINES / sizeof USAGE_LINES[0];

// --version writes the usage text's banner: its first two lines.
inline constexpr int VERSION_LINE_COUNT = 2;

// The banner that opens the listing, formatted with the input name. It is
// part of the output, so it stays Japanese in every language.
inline constexpr SjisText LIST_BANNER =
    // listing banner: prototype declarations
    {"\n/***  %s \x83v\x83\x8D\x83g\x83^\x83\x43\x83v\x90\xE9\x8C\xBE  ***/\n",
     u8"\n/***  %s \u30D7\u30ED\u30C8\u30BF\u30A4\u30D7\u5BA3\u8A00  ***/\n"};

// The form of one of the program's own texts that this run writes:
// English where the locale's language is not Japanese, else UTF-8 once -u
// has been read, Shift-JIS otherwise.
const char* text_of(const MessageTexts& texts, const SjisText& t);

// The Japanese form this run writes, whatever the language: for the
// listing banner.
const char* japanese_text_of(const MessageTexts& texts, const SjisText& t);

// One of the program's formats with its %s (and %d, if it has one) filled
// in, whatever their length.
std::string format_message(const char* format, const char* name, long long number);

// The text of message `code`: `text` is the file name of message 0, the
// others name the input and its line.
std::string message_text(const MessageTexts& texts, int code, std::string_view text,
                         const std::string& input_name, long long line_number);

// Message 14 (a note) for `function`, defined with `defined` parameters and
// called with `called` arguments, at line `line_number` of the input.
std::string calls_differ_text(const MessageTexts& texts, const std::string& input_name, long long line_number,
                              std::string_view function, int defined, int called);

// Message 0 for `name`, with the reason the system gives (empty: none).
std::string open_failed_text(const MessageTexts& texts, std::string_view name, std::string_view reason);

// The reason for an errno value, as the system states it (empty for 0).
std::string reason_of(int error);

}  // namespace zade::convert
