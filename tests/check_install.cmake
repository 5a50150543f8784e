# Installs into a fresh prefix, checks what lands there, then removes it
# again from the install's manifest.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} --strip
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(file bin/morv share/man/man1/morv.1)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "${file} was not installed")
  endif()
endforeach()
execute_process(COMMAND ${PREFIX}/bin/morv --version OUTPUT_VARIABLE version RESULT_VARIABLE rc)
if(rc OR NOT version STREQUAL "MORV 1.1\n")
  message(FATAL_ERROR "the installed morv answers '${version}' (${rc})")
endif()
# A stripped binary keeps no symbol table and no debugging sections.
file(STRINGS ${PREFIX}/bin/morv sections REGEX "^\\.(symtab|debug_info)$")
if(sections)
  message(FATAL_ERROR "the installed morv is not stripped: ${sections}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${BUILD}/install_manifest.txt
                        -P ${SCRIPTS}/uninstall.cmake
                RESULT_VARIABLE rc OUTPUT_QUIET)
foreach(file bin/morv share/man/man1/morv.1)
  if(rc OR EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "uninstall left ${file} in place (${rc})")
  endif()
endforeach()
