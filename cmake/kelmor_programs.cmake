# How Kelmor's programs for players (utf_kelconf, kelconf_check,
# kelmor_tester) install.  Where they link the shared library (Linux and
# other ELF systems), the installed programs find the installed library
# through a run path relative to themselves: $ORIGIN and the way from the
# install's bindir to its libdir, which is ../lib for most prefixes but
# ../lib/x86_64-linux-gnu under /usr with GNUInstallDirs.  So a prefix that
# is moved or copied elsewhere still runs them, with no LD_LIBRARY_PATH.
# Where they link the static library (a build without KELMOR_SHARED, and
# Windows) they need no library file at all.
function(kelmor_install_program target)
  if(NOT KELMOR_INSTALL)
    return()
  endif()
  if(KELMOR_SHARED AND NOT WIN32)
    file(RELATIVE_PATH bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
