# What `cmake --install` puts where (relative to the prefix, GNU layout):
#   bin/                         every program
#   share/man/man1, man5/        the manual pages, compressed with gzip -9n
#   share/doc/torv/              copyright, changelog.gz, the JSON Schemas of
#                                the JSON reports (torv-report.schema.json)
#                                and of the trends (torv-trends.schema.json)
#   share/doc/torv/examples/     the sample BBS: torv.cfg, README and the
#                                binary files written by make_sample_bbs
#                                (TORV.DAT and its history among them)
#   share/doc/torv/examples/crashmail/  the CrashMail BBS
# Tests, fuzz targets and the generator itself are not installed.
include(GNUInstallDirs)

find_program(TORV_GZIP gzip REQUIRED)

# Installs every program that this tree builds; a new program is one more
# name in the list. A stripped install (`cmake --install --strip`, and the
# package) also drops the .comment and .note sections, as Debian's own
# packaging tools do.
foreach(program IN ITEMS torvtext torvutil torvcount torvpost)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(
          COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                  --remove-section=.note
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
          COMMAND_ERROR_IS_FATAL ANY)
      endif()")
  endif()
endforeach()

# Compresses a copy of `source` into ${compressed_dir}/<name>.gz at build
# time (-n: no name or time stamp, so the bytes depend on the text alone)
# and appends the result to the list named by `out_var`.
set(compressed_dir ${PROJECT_BINARY_DIR}/compressed)
function(torv_gzip source out_var)
  get_filename_component(name ${source} NAME)
  set(plain ${compressed_dir}/${name})
  add_custom_command(
    OUTPUT ${plain}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
    COMMAND ${TORV_GZIP} -9nf ${plain}
    DEPENDS ${source}
    VERBATIM)
  set(${out_var} ${${out_var}} ${plain}.gz PARENT_SCOPE)
endfunction()

# Manual pages: every page in docs/man, by its section suffix.
file(GLOB man_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/docs/man/*.1 ${PROJECT_SOURCE_DIR}/docs/man/*.5)
set(compressed_files)
foreach(page IN LISTS man_sources)
  torv_gzip(${page} compressed_files)
  string(REGEX MATCH "[0-9]$" section ${page})
  get_filename_component(name ${page} NAME)
  install(FILES ${compressed_dir}/${name}.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

torv_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog compressed_files)
add_custom_target(compressed_docs ALL DEPENDS ${compressed_files})

install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${compressed_dir}/changelog.gz
              ${PROJECT_SOURCE_DIR}/docs/torv-report.schema.json
              ${PROJECT_SOURCE_DIR}/docs/torv-trends.schema.json
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(FILES ${PROJECT_SOURCE_DIR}/examples/sample-bbs/torv.cfg
              ${PROJECT_SOURCE_DIR}/examples/sample-bbs/README
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(DIRECTORY ${TORV_SAMPLE_BBS_DIR}/
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/examples/crashmail-bbs/crashmail.prefs
              ${PROJECT_SOURCE_DIR}/examples/crashmail-bbs/torv.cfg
              ${PROJECT_SOURCE_DIR}/examples/crashmail-bbs/README
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/crashmail)
