# The layer check against a small tree with one fault of each kind: every one is reported.
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${FIXTURE}/src -DTABLE=${FIXTURE}/layers.cmake -P ${CHECK}
                RESULT_VARIABLE rc ERROR_VARIABLE out OUTPUT_VARIABLE out2)
string(REGEX REPLACE "\n *" " " out "${out}")
if(rc EQUAL 0)
  message(FATAL_ERROR "The layer check passed a tree with faults")
endif()
set(expected
  "src/low/LowScreen.h includes high/: the low layer may use only: low"
  "src/low/LowScreen.cpp opens TFormNowhere by name, a screen no layer declares"
  "the mid layer declares a use of low that no include has"
  "src/low/LowRules.cpp names the table SHELF: only mid may name a table"
  "src/low/LowRules.cpp names the table BIN: only mid may name a table"
  "src/low/LowRules.cpp includes <QDialog>: the low layer links no Qt Widgets"
  "src/low/LowRules.cpp includes <QtWidgets/QLabel>: the low layer links no Qt Widgets"
  "src/low/LowRules.cpp runs the event loop (processEvents): the low layer reports progress through a callback")
foreach(e ${expected})
  string(FIND "${out}" "${e}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Not reported: ${e}\nThe check said: ${out}")
  endif()
endforeach()
# A screen opened by name, up or down, comes through the registry; a layer with widgets may
# include them and run the loop.
foreach(e "TFormLow (" "TFormHigh (" "the high layer declares" "src/mid/Mid.cpp names" "table SHELVES" "table RDB"
          "<QString>" "src/mid/Mid.cpp includes" "src/mid/Mid.cpp runs")
  string(FIND "${out}" "${e}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "Reported without a fault: ${e}\nThe check said: ${out}")
  endif()
endforeach()
