// The husky fidoconfig configuration (hpt's) as the source of the areas:
// FIDOCONFIG names its main file.
//
// The file is read the way hpt reads it. Line by line:
//
//   - A line that ends in a blank and a backslash goes on in the next line;
//     the backslash is dropped. CRs are dropped, a NUL ends its line.
//   - The comment character ("#", changed by "commentChar C" to one of
//     !#$%;) starts a comment as the first character of a line, or with a
//     blank before it and a blank or the line end after it, even inside
//     quotes.
//   - "if", "elseif"/"elif", "else", "endif", "ifdef NAME" and
//     "ifndef NAME" choose the lines that count; a condition compares two
//     texts without regard to case: == and != as they are, =~ and !~ by a
//     wildcard (* ? # [...] \). As in hpt, "A =~ P" holds when A does NOT
//     match P, and "A !~ P" when it does; "not" in front reverses.
//   - "set NAME=VALUE" sets a variable (a value in double quotes ends at the
//     next unescaped quote; an empty value removes the variable); [NAME] is
//     replaced by it, else by the environment variable, else by nothing.
//     OS, module ("hpt"), configdir and the escapes [[], [`], ["], ['], [#]
//     are set at the start.
//   - "include FILE" reads FILE (as written: a relative name is relative to
//     the current directory) in place of the line.
//   - A `command` in backquotes is never run: hpt would run it on the lines
//     whose variables it fills in (conditions, set, include and every other
//     line that counts), and there the file is refused instead.
//
// Of the keywords (in any case) only these are read; the others are passed
// by:
//
//   EchoArea <tag> <path>|Passthrough [options] [links]
//   EchoAreaDefaults [Passthrough] [options] | OFF
//   grpDesc <group> <description>
//
// The options read are -g <group> and -pass; the others are passed by with
// their values. An echo area takes the group and passthru of the
// EchoAreaDefaults line before it; its own -g replaces the group, and
// Passthrough or -pass makes it passthru (a passthru default cannot be
// undone). LocalArea, BadArea, DupeArea and NetmailArea are not echo areas.
#ifndef TORV_COMMON_SOURCES_FIDOCONFIG_H_
#define TORV_COMMON_SOURCES_FIDOCONFIG_H_

#include <string>
#include <string_view>

#include "common/host/platform.h"
#include "common/sources/tosser_file.h"

namespace torv {

// True when the text matches fidoconfig's wildcard pattern: "*" any run of
// characters, "?" one, "#" one digit, "[...]" one of a set ("[!...]" one
// not in it, "a-z" a range, matched with case), "\" the next character as
// it is; any other character matches itself without regard to case.
bool FidoConfigWildcardMatch(std::string_view text, std::string_view pattern);

// Reads what the text of the main file gives; file_name names it in the
// lines of a failure and in [configdir]. Included files are read through
// files. Throws SourceFailure (logged) for a malformed line of any file, an
// include that cannot be read, an include loop, a file included twice and
// an if without its endif.
TosserFile ParseFidoConfig(std::string_view text, const std::string& file_name,
                           FileSystem& files, Environment& environment);

// A TosserReader: the main file read whole, then parsed with what it
// includes.
TosserFile ReadFidoConfig(FileSystem& files, Environment& environment,
                          const std::string& file_name);

}  // namespace torv

#endif  // TORV_COMMON_SOURCES_FIDOCONFIG_H_
