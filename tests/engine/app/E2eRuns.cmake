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
file(WRITE "${W}/loop.lua" "while true do end\n")
file(WRITE "${W}/table-error.lua" "test.frames(1)\nerror({})\n")
file(CREATE_LINK "${W}/nowhere/x.png" "${W}/shot-link.png" SYMBOLIC)
execute_process(COMMAND mkfifo "${W}/fifo")
file(WRITE "${W}/big.lua" "")
execute_process(COMMAND truncate -s 5M "${W}/big.lua")
execute_process(COMMAND truncate -s 300M "${W}/big.zip")
# Packages from outside named like the player's files: a good one and one that does not load.
file(MAKE_DIRECTORY "${W}/outside")
file(COPY_FILE "${PACK}" "${W}/outside/prefs.db")
file(WRITE "${W}/outside/skirmish.log" "not a package")
# Packages of the shipped sources with hostile code after the main script.
file(READ "${SOURCE}/content/datapack/scripts/luaScript_main.lua" shipped_main)
function(package name code)
  file(COPY "${SOURCE}/content/datapack/" DESTINATION "${W}/pkg-${name}")
  file(WRITE "${W}/pkg-${name}/scripts/luaScript_main.lua" "${shipped_main}\n${code}\n")
  execute_process(COMMAND "${PACKDATA}" --source "${W}/pkg-${name}" --settings "${SOURCE}/content/settings/GameConfig.json"
    --out "${W}/${name}.zip" RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "packdata failed for ${name}")
  endif()
endfunction()
package(loop "while true do end")
package(hog "collectgarbage('stop') local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 1000) .. i end")
package(raises "local function deep() error('broken on purpose') end deep()")
package(forge "coroutine.status = function() return 'dead' end
coroutine.resume = function() return true end
getmetatable('').__index = function() return function() return 'dead' end end
test = setmetatable({}, {__newindex = function(t, k) rawset(t, k, function() end) end})")

set(failures "")
set(rows 0)
# check(FILE HEX): the first bytes of FILE, as hex, match HEX; with HEX "missing" FILE must not exist.
function(check path hex)
  if(hex STREQUAL "missing")
    if(EXISTS "${path}")
      set(failures "${failures}\n--- ${path} should not exist" PARENT_SCOPE)
    endif()
    return()
  endif()
  file(READ "${path}" head LIMIT 16 HEX)
  if(NOT head MATCHES "^${hex}")
    set(failures "${failures}\n--- ${path} starts with ${head}, not ${hex}" PARENT_SCOPE)
  endif()
endfunction()
# expect(CODE STDERR ENV PROGRAM ARGS...): ENV is "" or changes separated by "|".
function(expect code pattern env program)
  string(REPLACE ";" "|" args "${ARGN}")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DEXE=${program}" "-DCODE=${code}" "-DSTDERR=${pattern}"
      "-DNOSTDERR=${absent}" "-DENV=${env}" "-DARGS=${args}" -P "${CMAKE_CURRENT_LIST_DIR}/ExpectRun.cmake"
    RESULT_VARIABLE r OUTPUT_VARIABLE out ERROR_VARIABLE err)
  math(EXPR n "${rows} + 1")
  set(rows ${n} PARENT_SCOPE)
  if(NOT r EQUAL 0)
    set(failures "${failures}\n--- ${ARGN}\n${out}${err}" PARENT_SCOPE)
  endif()
endfunction()
# A row whose stderr must not match ABSENT: expect_without(CODE STDERR ABSENT ENV PROGRAM ARGS...).
function(expect_without code pattern absent)
  expect(${code} "${pattern}" ${ARGN})
  set(failures "${failures}" PARENT_SCOPE)
  set(rows ${rows} PARENT_SCOPE)
endfunction()

set(U --user-dir "${W}/user")
set(NODISPLAY "--unset=SDL_VIDEODRIVER|DISPLAY=|WAYLAND_DISPLAY=")
# A long-running headless run that a signal ends; "$1" is the user folder.
set(SIGNAL_RUN "\"$0\" --headless --user-dir \"$1\" & sleep 1 && kill -SIG $! && wait $!")
string(REPLACE "SIG" "INT" INT_RUN "${SIGNAL_RUN}")
string(REPLACE "SIG" "TERM" TERM_RUN "${SIGNAL_RUN}")
# The same for a run with more arguments ("$2").
set(SIGNAL_ARGS_RUN "\"$0\" --headless --user-dir \"$1\" $2 & sleep 1 && kill -TERM $! && wait $!")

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

# Files from outside never land on the player's: a package is copied into downloads/ once it has
# loaded, and one that does not load leaves nothing.
set(KEEP --user-dir "${W}/keep")
set(SQLITE "53514c69746520666f726d6174203300")  # "SQLite format 3\0"
expect(0 "" "" "${SK}" --headless --frames 1 ${KEEP})
check("${W}/keep/prefs.db" "${SQLITE}")
expect(0 "" "" "${SK}" --headless --frames 1 --datapack "${W}/outside/prefs.db" ${KEEP})
check("${W}/keep/prefs.db" "${SQLITE}")
file(READ "${PACK}" pack_head LIMIT 16 HEX)
check("${W}/keep/downloads/prefs.db" "${pack_head}")
expect(1 "could not start: the data package .*/outside/skirmish.log did not load" ""
  "${SK}" --headless --frames 1 --datapack "${W}/outside/skirmish.log" ${KEEP})
check("${W}/keep/skirmish.log" "5b")  # "[", a line of the log
check("${W}/keep/downloads/skirmish.log" "missing")
# Package scripts: past the budget or the memory cap, or raising, they are logged and the game
# goes on; a traceback only with --verbose. A looping test script ends by a signal.
expect(0 "the package script luaScript_main failed: chunk:[0-9]+: the script ran past its budget of 100000000 instructions" ""
  "${SK}" --headless --frames 2 --datapack "${W}/loop.zip" ${U})
expect(0 "the package script luaScript_main failed: not enough memory \\(scripts may hold 256 MiB\\)" ""
  "${SK}" --headless --frames 2 --datapack "${W}/hog.zip" ${U})
expect_without(0 "the package script luaScript_main failed: chunk:[0-9]+: broken on purpose" "stack traceback" ""
  "${SK}" --headless --frames 2 --datapack "${W}/raises.zip" ${U})
expect(0 "broken on purpose.*stack traceback" "" "${SK}" --headless --frames 2 --verbose --datapack "${W}/raises.zip" ${U})
expect(143 "stopped by SIGTERM" "" /bin/sh -c "${SIGNAL_ARGS_RUN}" "${SK}" "${W}/user" "--script ${W}/loop.lua")
expect(1 "script failed: .*loop.lua:1: the script ran past its budget" "" "${SK}" --headless --frames 5 --script "${W}/loop.lua" ${U})
# A package that rewrites what the test runner uses changes no verdict.
expect(1 "script failed: .*fail.lua:3: check failed: one is two" "" "${SK}" --headless --script "${W}/fail.lua" --datapack "${W}/forge.zip" ${U})
# Only regular files, of a bounded size, are read.
expect(2 "--script: /dev/zero: is not a regular file" "" "${SK}" --headless --script /dev/zero ${U})
expect(2 "--script: .*/fifo: is not a regular file" "" "${SK}" --headless --script "${W}/fifo" ${U})
expect(2 "--script: .*/big.lua: is larger than 4 MiB" "" "${SK}" --headless --script "${W}/big.lua" ${U})
expect(2 "--datapack: /dev/zero: is not a regular file" "" "${SK}" --headless --frames 1 --datapack /dev/zero ${U})
expect(2 "--datapack: .*/fifo: is not a regular file" "" "${SK}" --headless --frames 1 --datapack "${W}/fifo" ${U})
expect(2 "--datapack: .*: is a folder, not a file" "" "${SK}" --headless --frames 1 --datapack "${W}" ${U})
expect(2 "--datapack: .*/big.zip: is larger than 256 MiB" "" "${SK}" --headless --frames 1 --datapack "${W}/big.zip" ${U})
# Messages.
expect(1 "the scene name '../../x' leaves the scenes folder" "" "${SK}" --headless --frames 1 --scene ../../x ${U})
expect(1 "script failed: .*table-error.lua:2: error object is a table value" "" "${SK}" --headless --script "${W}/table-error.lua" ${U})
expect(2 "--script: .*/dangling: is a symbolic link to '.*/gone', which does not exist" ""
  "${SK}" --headless --script "${W}/dangling" ${U})
expect(1 "could not write the screenshot .*/shot-link.png: is a symbolic link to '.*/nowhere/x.png', which does not exist" ""
  "${SK}" --screenshot "${W}/shot-link.png" ${U})
expect(2 "--frames expects a whole number from 0 to [0-9]+, got ' 3'" "" "${SK}" --headless --frames " 3" ${U})
expect(2 "--frames expects a whole number from 0 to [0-9]+, got '\\+3'" "" "${SK}" --headless --frames +3 ${U})
# The game talks to the server named, and starts none of its own.
expect_without(0 "" "is not used yet|game server: listening" "" "${SK}" --headless --frames 1 --server http://127.0.0.1:9 ${U})

if(failures)
  message(FATAL_ERROR "runs that did not go as expected:${failures}")
endif()
message(STATUS "${rows} runs as expected")
