# The Debian package, built with `cpack` from a release build (see
# tools/package.sh): everything cmake/install.cmake installs, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torv)
# The programs call themselves 1.10.Γ1; the package counts the Γ1 as .1.
set(CPACK_PACKAGE_VERSION 1.10.1)
set(CPACK_PACKAGE_VENDOR "The TORV developers")
set(CPACK_PACKAGE_CONTACT "The TORV developers <torv@torv.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "echomail statistics bulletins for FidoNet-style BBSes")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "TORV keeps a database of the echomail that a FidoNet-style bulletin
board system processes with CrashMail, hpt or GEcho: for every echo area,
and for the whole system, the messages and duplicate messages of all time,
today, yesterday, this week, month and year, and the latest counting run.

 - torvcount counts the echomail of inbound FidoNet packets, messages
   and dupes of every area, into TORV.DAT before the tosser processes
   them, and remembers dupes and counted packets in TORV.DUP.
 - torvtext keeps TORV.DAT in step with the calendar and writes the
   statistics bulletins for callers to read: per area and per group, with
   totals and daily averages, in ANSI colour, Avatar colour and plain
   ASCII (code page 437), with optional page pausing; and the same as
   ANSI in UTF-8, as standalone web pages and as JSON documents.
 - torvutil brings the groups and the passthru flags of TORV.DAT back in
   line with the tosser's areas: CrashMail's crashmail.prefs, hpt's
   fidoconfig or GEcho's AREAFILE.GE.
 - torvpost posts the statistics of a period into an echo: the ASCII
   bulletin as echomail, in one packet for the tosser's inbound.

The programs run unattended from cron, report through their exit status,
log in the style chosen, and never leave a half-written database
or bulletin behind. A sample BBS to try them on is included.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
