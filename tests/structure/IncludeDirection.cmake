# Reads every #include "engine/..." and #include "game/..." line under engine/ and game/ and checks it
# against the allowed directions (game/README.md explains them). Run: cmake -DROOT=<tree> -P this.
# Each rule: the area a file lives in (a path prefix, longest first) and the areas it may include.
set(rules
  "engine/|engine/"
  "game/core/|engine/ game/core/"
  "game/data/|engine/ game/core/ game/data/"
  "game/ui/|engine/ game/core/ game/data/ game/ui/"
  "game/battle/hud/|engine/ game/core/ game/data/ game/ui/ game/battle/"
  "game/battle/port/|engine/ game/core/ game/data/ game/battle/port/"
  "game/battle/state/|engine/ game/core/ game/data/ game/battle/port/ game/battle/state/"
  "game/battle/units/|engine/ game/core/ game/data/ game/battle/port/ game/battle/state/ game/battle/units/"
  "game/battle/|engine/ game/core/ game/data/ game/battle/"
  "game/online/|engine/ game/core/ game/data/ game/online/"
  "game/online/accountpages/|engine/ game/core/ game/data/ game/ui/ game/online/"
  "game/pages/|engine/ game/core/ game/data/ game/ui/ game/battle/ game/online/ game/pages/"
  "game/frontend/|engine/ game/core/ game/data/ game/ui/ game/battle/ game/online/ game/pages/ game/frontend/"
  "game/main.cpp|engine/ game/")
# What a battle file may not reach even through a wider rule.
set(never "game/battle/|game/battle/hud/")

file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/game/*.h ${ROOT}/game/*.cpp)
set(problems 0)
set(checked 0)
foreach(f ${files})
  set(allowed "")
  set(best 0)
  foreach(r ${rules})
    string(REPLACE "|" ";" parts "${r}")
    list(GET parts 0 area)
    list(GET parts 1 may)
    string(LENGTH "${area}" n)
    string(FIND "${f}" "${area}" at)
    if(at EQUAL 0 AND n GREATER best)
      set(best ${n})
      set(allowed "${may}")
      set(own "${area}")
    endif()
  endforeach()
  if(best EQUAL 0)
    message(STATUS "wrong: ${f}: lies in no known area; add a rule to tests/structure/IncludeDirection.cmake")
    math(EXPR problems "${problems} + 1")
    continue()
  endif()
  string(REPLACE " " ";" allowed "${allowed}")
  file(STRINGS ${ROOT}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(engine|game)/")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" target "${line}")
    math(EXPR checked "${checked} + 1")
    set(ok FALSE)
    foreach(a ${allowed})
      string(FIND "${target}" "${a}" at)
      if(at EQUAL 0)
        set(ok TRUE)
      endif()
    endforeach()
    foreach(n ${never})
      string(REPLACE "|" ";" parts "${n}")
      list(GET parts 0 from)
      list(GET parts 1 to)
      string(FIND "${f}" "${from}" a1)
      string(FIND "${f}" "${to}" a2)
      string(FIND "${target}" "${to}" a3)
      if(a1 EQUAL 0 AND NOT a2 EQUAL 0 AND a3 EQUAL 0)
        set(ok FALSE)
      endif()
    endforeach()
    if(NOT ok)
      message(STATUS "wrong: ${f}: includes ${target}, which ${own} may not include")
      math(EXPR problems "${problems} + 1")
    endif()
  endforeach()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no include line was read under ${ROOT}")
endif()
if(problems GREATER 0)
  message(FATAL_ERROR "${problems} include(s) point the wrong way")
endif()
message(STATUS "include_direction: ${checked} includes checked")
