# The real binary against a table of runs: {exit code, stderr pattern, environment, program and
# arguments}, each checked by ExpectRun.cmake. SK is the binary, SOURCE the source tree, WORK a
# scratch folder. Every row runs; the failures are listed together at the end.
set(W "${WORK}")
file(REMOVE_RECURSE "${W}")
file(MAKE_DIRECTORY "${W}")

# Fixtures.
file(WRITE "${W}/pass.lua" "test.frames(3)\ntest.seconds(1)\ntest.check(test.frame() == 34, 'frame ' .. test.frame())\n")
file(WRITE "${W}/fail.lua" "test.frames(2)\n\ntest.check(1 == 2, 'one is two')\n")
file(WRITE "${W}/error.lua" "local t = nil\nprint(t.x)\n")
file(WRITE "${W}/input.lua" "test.key('down', 'F')\ntest.pointer('down', 0, 10, 10, 5)\ntest.frames(5)\ntest.key('down', 'Nope')\n")
file(WRITE "${W}/plain" "not a folder")
file(CREATE_LINK "${W}/gone" "${W}/dangling" SYMBOLIC)
file(COPY "${SOURCE}/content/settings" DESTINATION "${W}/content")
file(WRITE "${W}/content/scenes/Broken.json" "{\"objects\": [")
file(WRITE "${W}/content/scenes/Wrong.json" "{\"objects\": [{\"name\": \"a\", \"layer\": \"front\"}]}")
file(COPY "${SOURCE}/content/settings/GameConfig.json" DESTINATION "${W}/layers-folder/settings")
file(MAKE_DIRECTORY "${W}/layers-folder/settings/physics_layers.json")

set(failures "")
set(rows 0)
# expect(CODE STDERR ENV PROGRAM ARGS...): ENV is "" or changes separated by "|".
function(expect code pattern env program)
  string(REPLACE ";" "|" args "${ARGN}")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DEXE=${program}" "-DCODE=${code}" "-DSTDERR=${pattern}"
      "-DENV=${env}" "-DARGS=${args}" -P "${CMAKE_CURRENT_LIST_DIR}/ExpectRun.cmake"
    RESULT_VARIABLE r OUTPUT_VARIABLE out ERROR_VARIABLE err)
  math(EXPR n "${rows} + 1")
  set(rows ${n} PARENT_SCOPE)
  if(NOT r EQUAL 0)
    set(failures "${failures}\n--- ${ARGN}\n${out}${err}" PARENT_SCOPE)
  endif()
endfunction()

set(U --user-dir "${W}/user")
set(NODISPLAY "--unset=SDL_VIDEODRIVER|DISPLAY=|WAYLAND_DISPLAY=")
# A long-running headless run that a signal ends; "$1" is the user folder.
set(SIGNAL_RUN "\"$0\" --headless --user-dir \"$1\" & sleep 1 && kill -SIG $! && wait $!")
string(REPLACE "SIG" "INT" INT_RUN "${SIGNAL_RUN}")
string(REPLACE "SIG" "TERM" TERM_RUN "${SIGNAL_RUN}")

# Test scripts.
expect(0 "" "" "${SK}" --headless --script "${W}/pass.lua" ${U})
expect(1 "script failed: .*fail.lua:3: check failed: one is two" "" "${SK}" --headless --script "${W}/fail.lua" ${U})
expect(1 "script failed: .*error.lua:2: attempt to index a nil value" "" "${SK}" --headless --script "${W}/error.lua" ${U})
expect(1 "script failed: .*input.lua:4: test.key: no key is called \"Nope\"" "" "${SK}" --headless --script "${W}/input.lua" ${U})
expect(2 "--script: .*missing.lua: No such file or directory" "" "${SK}" --headless --script "${W}/missing.lua" ${U})
expect(2 "--script: .*: is a folder, not a file" "" "${SK}" --headless --script "${W}" ${U})
# Windowed runs without a real display.
expect(1 "DISPLAY and WAYLAND_DISPLAY are not set.*use --headless without a display" "${NODISPLAY}" "${SK}" --frames 1 ${U})
expect(1 "chose its 'offscreen' driver.*use --headless without a display" "--unset=SDL_VIDEODRIVER|DISPLAY=:4242|WAYLAND_DISPLAY="
  "${SK}" --frames 1 ${U})
# Screenshots.
expect(0 "" "${NODISPLAY}" "${SK}" --screenshot "${W}/one.png" ${U})
expect(1 "could not write the screenshot /dev/full: No space left on device" "" "${SK}" --screenshot /dev/full ${U})
expect(1 "could not write the screenshot .*/plain/x.png: Not a directory" "" "${SK}" --screenshot "${W}/plain/x.png" ${U})
expect(2 "--screenshot needs at least one frame" "" "${SK}" --frames 0 --screenshot "${W}/zero.png" ${U})
# First scenes and settings that cannot be read.
expect(1 "scene 'Broken' cannot be built:.*Broken.json: not valid JSON" "" "${SK}" --headless --content "${W}/content" --scene Broken ${U})
expect(1 "Wrong.json: /objects/0/layer: expected a layer number" "" "${SK}" --headless --content "${W}/content" --scene Wrong ${U})
expect(1 "no scene named 'Nowhere'" "" "${SK}" --headless --frames 1 --scene Nowhere ${U})
expect(1 "could not start: .*physics_layers.json: is a folder, not a file" "" "${SK}" --headless --frames 1 --content "${W}/layers-folder" ${U})
expect(1 "could not start: cannot read the data package .*/missing.zip" "" "${SK}" --headless --frames 1 --datapack "${W}/missing.zip" ${U})
# User folders that cannot be used: said, and the run goes on.
expect(0 "user folder '.*/plain/user' cannot be used: '.*/plain' is a file, not a folder" "" "${SK}" --headless --frames 2 --user-dir "${W}/plain/user")
expect(0 "user folder '.*/dangling' cannot be used: it is a symbolic link to '.*/gone', which does not exist" ""
  "${SK}" --headless --frames 2 --user-dir "${W}/dangling")
# Values left out or empty.
expect(2 "--user-dir needs a value" "" "${SK}" --user-dir --frames 1)
expect(2 "--datapack needs a value" "" "${SK}" --headless --datapack)
expect(2 "--scene needs a value, got an empty one" "" /bin/sh -c "exec \"$0\" --headless --scene \"\"" "${SK}")
# Runs without an end, ended by a signal.
expect(130 "running headless until the game quits.*stopped by SIGINT" "" /bin/sh -c "${INT_RUN}" "${SK}" "${W}/user")
expect(143 "running headless until the game quits.*stopped by SIGTERM" "" /bin/sh -c "${TERM_RUN}" "${SK}" "${W}/user")

if(failures)
  message(FATAL_ERROR "runs that did not go as expected:${failures}")
endif()
message(STATUS "${rows} runs as expected")
