# Counts the lines of a header preprocessed with its library's flags and fails when they pass the
# header's budget. Run: cmake -DFILE=<preprocessed> -DHEADER=<name> -DBUDGET=<lines> -P this.
file(READ "${FILE}" text)
string(REGEX REPLACE "[^\n]" "" newlines "${text}")
string(LENGTH "${newlines}" lines)
if(lines GREATER BUDGET)
  message(STATUS "${HEADER}: ${lines} preprocessed lines, over its budget of ${BUDGET}")
  message(FATAL_ERROR "A heavy include came back (the JSON library, say): declare instead of including, "
                      "or move the code that needs it into a .cpp.")
endif()
message(STATUS "${HEADER}: ${lines} preprocessed lines, budget ${BUDGET}")
