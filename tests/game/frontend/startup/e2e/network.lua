-- The network down from the start: the first scene shows its blocking retry dialog, each "Ok"
-- runs the start again (the bar stays within 1 however often); with the network back the sign-in
-- scene asks a server that refuses, shows the transport's retry dialog, and gets through once the
-- server is back.
local function state() return startup.State() end
local function waitFor(what, done, limit)
  local start = test.frame()
  while not done(state()) do
    test.check(test.frame() - start < limit, what .. " within " .. limit .. " frames")
    test.frames(1)
  end
  return state()
end

platform.SetNetworkReachable(false)
server.Down()

local s = waitFor("the no-network dialog", function(x) return x.dialog end, 30)
test.check(s.level == "Level0", "shown by the first scene")
test.check(s.dialog.title == "Error" and s.dialog.button == "OK", "its title and button: " .. s.dialog.title .. " / " .. s.dialog.button)
test.check(s.dialog.message:find("No network", 1, true), "its message: " .. s.dialog.message)
test.check(math.abs(s.bar.progress - 0.3) < 1e-5, "one step on the bar: " .. s.bar.progress)

-- Each retry adds its own 0.3 from where the bar stands, never past a full bar.
for retry = 1, 4 do
  test.check(startup.TapDialog(), "retry " .. retry)
  waitFor("the dialog to close", function(x) return not x.dialog end, 30)
  s = waitFor("the dialog again", function(x) return x.dialog end, 30)
  test.check(s.bar.progress <= 1, "the bar within 1 after retry " .. retry .. ": " .. s.bar.progress)
end
test.check(s.bar.progress == 1, "full after four retries: " .. s.bar.progress)

platform.SetNetworkReachable(true)
test.check(startup.TapDialog(), "the last retry")
s = waitFor("the sign-in scene", function(x) return x.level == "Level1" end, 60)
test.check(s.bar.progress == 1, "the full bar is handed over: " .. s.bar.progress)

-- The server refuses "LoginWithChannel": the transport's retry dialog.
s = waitFor("the connection dialog", function(x) return x.dialog end, 600)
test.check(s.level == "Level1" and s.scene == "Level1", "over the sign-in scene")
test.check(s.dialog.button ~= "", "with a retry button")

server.Up()
test.check(startup.TapDialog(), "retry the connection")
waitFor("the dialog to close", function(x) return not x.dialog end, 30)
s = waitFor("the next scene", function(x) return x.scene ~= "Level1" end, 900)
test.check(s.scene == "Train", "sign-in ends in the new player's training battle: " .. s.scene)
test.check(not s.dialog, "no dialog left")
