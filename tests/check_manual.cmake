# Renders the manual page with every groff warning on, and lints it with
# mandoc; any warning fails.
if(NOT GROFF)
  message(FATAL_ERROR "groff is missing: make test installs it (groff-base)")
endif()
if(NOT MANDOC)
  message(FATAL_ERROR "mandoc is missing: make test installs it (mandoc)")
endif()
execute_process(COMMAND ${MANDOC} -T lint ${PAGE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE lint ERROR_VARIABLE lint)
if(rc OR NOT lint STREQUAL "")
  message(FATAL_ERROR "mandoc finds fault with the manual page (${rc}):\n${lint}")
endif()
execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${PAGE}
                RESULT_VARIABLE rc ERROR_VARIABLE warnings)
if(rc OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "the manual page does not render cleanly (${rc}):\n${warnings}")
endif()
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${PAGE} OUTPUT_VARIABLE text)
foreach(section NAME SYNOPSIS DESCRIPTION OPTIONS "FILE NAMES" "EXIT STATUS" EXAMPLE "SEE ALSO")
  if(NOT text MATCHES "${section}")
    message(FATAL_ERROR "the manual page has no ${section} section")
  endif()
endforeach()
