# Fails when the program named by PROGRAM asks the dynamic loader for a
# window-system library (Qt Gui or Widgets, OpenGL, X11, xcb, Wayland):
# norel-check must start without them. Run with -DPROGRAM=... -DOBJDUMP=...
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM}
  OUTPUT_VARIABLE _headers RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "NEEDED[ \t]+[^\n]+" _needed "${_headers}")
if(NOT _needed)
  message(FATAL_ERROR "no NEEDED entries found in ${PROGRAM}")
endif()
set(_refused "")
foreach(_entry IN LISTS _needed)
  if(_entry MATCHES "Qt6(Gui|Widgets|OpenGL)|libGL|libEGL|libX11|libxcb|wayland")
    string(APPEND _refused "  ${_entry}\n")
  endif()
endforeach()
if(_refused)
  message(FATAL_ERROR "${PROGRAM} loads window-system libraries:\n${_refused}")
endif()
message(STATUS "${PROGRAM}: ${_needed}")
